// The page reply parser on a 255-item reply, and a whole menu download from a virtual
// printer without latency (exchanges, inflate and file write included).
#include "comm/CommandFrames.h"
#include "platform/IniFile.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"
#include "scheme/ProcessValues.h"
#include "sim/SimSite.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ps;

// Item n has the code n in hex and 1 + n % 3 parameters, so the counts go 2, 3, 1 and round again.
// BM_PageReplyParse builds its reply by the same two formulas, so a change here needs the same
// change there.
QByteArray pageScheme(int items)
{
    QByteArray text = "[BaseSection]\nItemCount=" + QByteArray::number(items) + "\n";
    for (int n = 1; n <= items; ++n)
        text += "[BaseItem" + QByteArray::number(n).rightJustified(2, '0') + "]\nGetInstruction=" +
                QByteArray::number(n, 16).rightJustified(2, '0') + "\nParameterCount=" +
                QByteArray::number(1 + n % 3) + "\n";
    return text;
}

void BM_PageReplyParse(benchmark::State& state)
{
    Platform::setUi(std::make_unique<RecordingUiServices>());
    const IniFile ini = IniFile::fromBytes(pageScheme(255));
    TSchemeOptions2 scheme;
    if (!scheme.LoadSettings(&ini)) {
        state.SkipWithError("the scheme did not load");
        return;
    }
    // The reply is six header bytes, then for each item its code, its width and that many value
    // bytes, then three closing bytes: 6 + 510 + 510 + 3 = 1029 bytes for 255 items.
    QByteArray reply("\x1B\x1D\x1E\x05\x03\xFF", 6);
    for (int n = 1; n <= 255; ++n) {
        const int width = 1 + n % 3;
        reply += char(n);
        reply += char(width);
        reply += QByteArray(width, char(n));
    }
    reply += "\x1B\x1D\x1F";
    for (auto _ : state)
        scheme.SetAllCurrentValues_ForPage(reply.constData(), int32_t(reply.size()), 100);
}
BENCHMARK(BM_PageReplyParse);

// The largest menu the read buffers take in one reply: random-ish text that packs to about
// 32 KB.
QByteArray largestMenu()
{
    QByteArray menu = "[BaseSection]\r\nItemCount=255\r\n";
    // A fixed seed makes every call return the same text, so runs can be compared. The unsigned
    // arithmetic wraps at 32 bits by definition.
    uint32_t seed = 12345;
    // The size is tested before each entry, so the text ends less than one entry past 60000 bytes.
    // Section numbers come from the seed and may repeat.
    while (menu.size() < 60000) {
        seed = seed * 1103515245 + 12345;
        menu += "[BaseItem" + QByteArray::number(seed % 1000) + "]\r\nTitle.EN=" +
                QByteArray::number(seed, 36) + QByteArray::number(seed * 7, 36) + "\r\n";
    }
    return menu;
}

void BM_MenuDownload(benchmark::State& state)
{
    Platform::setUi(std::make_unique<RecordingUiServices>());
    QTemporaryDir work;
    // Set before QDir::tempPath() is called below, which reads TMPDIR on Unix, so the site's
    // folder is the temporary one that goes away with this function.
    qputenv("TMPDIR", work.path().toUtf8());
    sim::SiteConfig site = *sim::parseSite(
        "[Printer.Bench]\nPort=USB001\n[Device.d]\nPort=USB001\nDeviceFile=f\nDeviceId=MFG:V;MDL:B;\n",
        QDir::tempPath());
    // The menu goes in before the simulated site is made from this configuration.
    site.devices[0].config.menuText = largestMenu();
    sim::installSimulatedPlatform(std::make_shared<sim::SimSite>(site));
    // Must match the name in the [Printer.Bench] section above.
    CurrentPrinter = QStringLiteral("Bench");
    // The work folder is the user's alone, or the program refuses it.
    if (const auto folder = OwnFolder(WorkFolder()); !folder) {
        state.SkipWithError(folder.error().toStdString().c_str());
        return;
    }
    TSchemeOptions2 scheme;
    const IniFile ini = IniFile::fromBytes("[GlobalSettings]\nSleepBeforeRead=0\nClearBeforeReadMenu=0\n");
    scheme.LoadDriverSettings(&ini);
    // One scheme object serves every iteration, and each pass downloads the whole menu again.
    for (auto _ : state)
        if (!scheme.GetPrinterMenuResources())
            state.SkipWithError(scheme.MenuDownloadError().toStdString().c_str());
    // Built anew outside the timed loop; the fixed seed makes its size that of the menu
    // downloaded.
    state.counters["menu_bytes"] = double(largestMenu().size());
}
BENCHMARK(BM_MenuDownload)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
