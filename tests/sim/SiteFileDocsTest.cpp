// Every site file the documentation shows runs as it says: each printer with a USB device
// behind its port answers a mode-101 page read with all its values.

#include "SimFixture.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ps {
namespace {

struct DocExample {
    int number;
    QByteArray text;
};

// The ```ini blocks of docs/site-file.md.
std::vector<DocExample> siteFileExamples()
{
    QFile doc(QStringLiteral(PS_SOURCE_DIR "/docs/site-file.md"));
    if (!doc.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(doc.readAll());
    static const QRegularExpression block(QStringLiteral("```ini\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    std::vector<DocExample> examples;
    for (const auto& match : block.globalMatch(text))
        examples.push_back({int(examples.size()) + 1, match.captured(1).toUtf8()});
    return examples;
}

TEST(SiteFileDocs, HasExamples)
{
    EXPECT_GE(siteFileExamples().size(), 1u) << "no ```ini block found in docs/site-file.md";
}

// The examples' relative paths (driver folder, transcripts) land in a folder of the test's.
QString exampleFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

class SiteFileExample : public test::SimFixture, public testing::WithParamInterface<DocExample> {
protected:
    SiteFileExample() : SimFixture(GetParam().text, exampleFolder()) {}
};

TEST_P(SiteFileExample, EveryUsbPrinterGivesAllItsValues)
{
    const auto parsed = sim::parseSite(GetParam().text, exampleFolder());
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    int read = 0;
    for (const sim::SitePrinter& printer : site->config().printers) {
        const sim::SiteDevice* device = nullptr;
        for (int i = 0; i < site->usbCount(); ++i)
            if (site->usbDevice(i)->port.compare(printer.port, Qt::CaseInsensitive) == 0)
                device = site->usbDevice(i);
        if (!device || printer.offline || device->config.unplugged)
            continue; // mode 101 reads printers online on a USB port only
        SCOPED_TRACE(printer.name.toStdString());
        const auto scheme = Resources::find(printer.scheme);
        ASSERT_TRUE(scheme) << "the examples use built-in schemes";
        CurrentPrinter = printer.name;
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        const IniFile ini = IniFile::fromBytes(*scheme);
        SchemeOptions->LoadDriverSettings(&ini);
        (void)SchemeOptions->LoadSettings(&ini);

        const Status written = SchemeOptions->CreatePrinterValuesIni_ForPage(101);
        ASSERT_TRUE(written) << written.error().toStdString();
        const QStringList lines =
            QString::fromUtf8(readFile(CurrentValuesFilePath())).split(u"\r\n"_qs);
        const int32_t items = SchemeOptions->GetItemLength(101);
        ASSERT_GT(items, 0);
        // "[CurrentValues]", "Time = ...", one line per item, the empty rest after the last.
        ASSERT_EQ(lines.size(), items + 3);
        for (int32_t i = 0; i < items; ++i)
            EXPECT_TRUE(lines[2 + i].startsWith(QString::number(i) + u" = Current :"_qs))
                << "item " << i << " not read: " << lines[2 + i].toStdString();
        ++read;
    }
    EXPECT_GT(read, 0) << "the example has no USB printer to read";
}

INSTANTIATE_TEST_SUITE_P(Docs, SiteFileExample, testing::ValuesIn(siteFileExamples()),
                         [](const testing::TestParamInfo<DocExample>& p) {
                             return "Example" + std::to_string(p.param.number);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SiteFileExample);

} // namespace
} // namespace ps
