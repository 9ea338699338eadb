#include "ScriptedVendorUsb.h"
#include "SimFixture.h"
#include "comm/CommandFrames.h"
#include "comm/ThreadRWPrinter.h"
#include "scheme/MenuDownload.h"
#include "platform/IniFile.h"
#include "vprinter/ConfigFromScheme.h"
#include "vprinter/VirtualPrinter.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace ps {
namespace {

QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

QByteArray crcOfChallenge()
{
    const QByteArray c = TSchemeOptions2::MenuChallenge();
    return le32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(c.constData()), uInt(c.size()))));
}

// The model query answer: a frame head and class, then the CRC, two bytes, N and the name.
QByteArray modelReply(const QByteArray& name)
{
    return QByteArray("\x1B\x1D\x1E\x04\x0F", 5) + crcOfChallenge() + QByteArray(2, '\0') +
           char(name.size()) + name + QByteArray("\x1B\x1D\x1F");
}

const QByteArray kMenu = "[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nTitle.EN=Only item\r\n";

// The menu read answer: head, T, two bytes, then the data; one byte more at the end.
QByteArray menuReply(const QByteArray& data, std::optional<uint32_t> announced = {})
{
    const QByteArray all = QByteArray("\x1B\x1D\x1E\x06\x03", 5) + le32(0) + QByteArray(2, '\0') +
                           data + QByteArray("\x1F");
    QByteArray reply = all;
    qToLittleEndian<uint32_t>(announced.value_or(uint32_t(all.size())), reply.data() + 5);
    return reply;
}

// A printer on USB001 whose replies the test writes byte for byte.
class MenuStagesTest : public test::SimFixture {
protected:
    MenuStagesTest()
        : SimFixture("[Printer.Menu Printer]\nPort=USB001\nDriver=Veltrani VD-240M\n"),
          vendor(new test::ScriptedVendorUsb), scoped(std::unique_ptr<VendorUsb>(vendor))
    {
        CurrentPrinter = u"Menu Printer"_qs;
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        const IniFile ini = IniFile::fromBytes(
            "[GlobalSettings]\nClearBeforeReadMenu=0\nWriteReadDelay=200\nReadMenuDelay=700\n");
        SchemeOptions->LoadDriverSettings(&ini);
    }
    void answer(const QByteArray& bytes) { vendor->reads.push_back({bytes, 0}); }
    // The printer falls silent: the reply so far has ended.
    void pause() { vendor->reads.push_back({QByteArray(), kErrorTimeout, TRWPrinter::kIdleLimitMs}); }
    // A download that works leaves a menu file; one that fails leaves the file as it was.
    bool download()
    {
        const bool existed = QFile::exists(MenuFilePath());
        const QByteArray before = existed ? readFile(MenuFilePath()) : QByteArray();
        const bool ok = SchemeOptions->GetPrinterMenuResources();
        if (ok) {
            EXPECT_TRUE(QFile::exists(MenuFilePath()));
        } else {
            EXPECT_EQ(QFile::exists(MenuFilePath()), existed);
            if (existed) {
                EXPECT_EQ(readFile(MenuFilePath()), before);
            }
        }
        return ok;
    }
    test::ScriptedVendorUsb* vendor;
    ScopedVendorUsb scoped;
};

TEST_F(MenuStagesTest, AcceptsTheMenuInEveryLayoutThePrinterMaySend)
{
    const QByteArray payload = vprinter::buildMenuPayload(kMenu);
    const struct {
        const char* what;
        QByteArray model;
        QByteArray menu;
        QByteArray second;
    } cases[] = {
        {"as it came", modelReply("VD-240M"), menuReply(payload), {}},
        {"payload after other bytes", QByteArray("xx") + modelReply("VD-240M"),
         menuReply(QByteArray("junk") + payload), {}},
        {"announced length below what came", modelReply("VD-240M"),
         menuReply(payload, 20), {}},
        // A long menu: the announced length is fetched again, the data from its first byte.
        {"second read", modelReply("VD-240M"), menuReply(QByteArray(), 5000),
         payload + QByteArray(5000 - payload.size(), '\0')},
    };
    for (const auto& c : cases) {
        answer(c.model);
        answer(c.menu);
        if (!c.second.isEmpty()) {
            pause();
            answer(c.second);
        }
        vendor->readRequests.clear();
        ASSERT_TRUE(download()) << c.what << ": " << SchemeOptions->MenuDownloadError().toStdString();
        // The model query and the menu read each ask for 32768 bytes, within the page time-out
        // (3500 ms) plus the scheme's WriteReadDelay and ReadMenuDelay; a second read asks for
        // the announced length with 10 ms more.
        using ReadRequest = std::pair<int32_t, int32_t>;
        ASSERT_GE(vendor->readRequests.size(), 2) << c.what;
        EXPECT_EQ(vendor->readRequests[0], ReadRequest(32768, 3500 + 200)) << c.what;
        EXPECT_EQ(vendor->readRequests[1], ReadRequest(32768, 3500 + 700)) << c.what;
        if (!c.second.isEmpty()) {
            EXPECT_EQ(vendor->readRequests.back(), ReadRequest(5000, 3500 + 10)) << c.what;
        }
        for (const ReadRequest& r : vendor->readRequests)
            EXPECT_LE(r.first, 32768) << c.what;
        EXPECT_EQ(readFile(MenuFilePath()), kMenu) << c.what;
    }
    EXPECT_EQ(vendor->written[0], HexStrToAnsi(u"1B 1D 1E 04 0F 08"_qs) +
                                      TSchemeOptions2::MenuChallenge() + QByteArray("\x1B\x1D\x1F"));
    EXPECT_EQ(vendor->written[1], HexStrToAnsi(u"1B 1D 1E 06 03 1B 1D 1F"_qs));
    const auto state = IniFile::fromFile(PrinterStateFilePath());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->readString(u"PrinterInfo", u"PrinterName", {}), u"VD-240M"_qs);
    EXPECT_EQ(platform.ui().waiting.first(), u"show Menu Printer"_qs);
    EXPECT_EQ(platform.ui().waiting.last(), u"hide"_qs);
}

// Each exchange of a download stays within its own bound, yet together they would hold the
// program for minutes: the download as a whole ends at its limit and says so.
TEST_F(MenuStagesTest, ADownloadEndsAtItsOverallLimit)
{
    const QByteArray payload = vprinter::buildMenuPayload(kMenu);
    const QByteArray second = payload + QByteArray(5000 - payload.size(), '\0');
    vendor->reads.push_back({modelReply("VD-240M"), 0, 50000});
    vendor->reads.push_back({menuReply(QByteArray(), 5000), 0, 30000});
    pause();
    // The long menu in pieces of 50 bytes, one every 900 ms: 90 s on its own.
    for (qsizetype at = 0; at < second.size(); at += 50)
        vendor->reads.push_back({second.mid(at, 50), 0, 900});
    const int64_t start = clock->monotonicMs();
    EXPECT_FALSE(download());
    const int64_t took = clock->monotonicMs() - start;
    EXPECT_GE(took, kMenuDownloadLimitMs);
    EXPECT_LT(took, kMenuDownloadLimitMs + 2000);
    EXPECT_TRUE(SchemeOptions->MenuDownloadError().startsWith(u"the menu download did not end "
                                                              "within 90 s: "_qs))
        << SchemeOptions->MenuDownloadError().toStdString();
}

TEST_F(MenuStagesTest, ModelNamesAreCutAt32BytesOrAZero)
{
    const struct {
        QByteArray name;
        QString expected;
    } cases[] = {{QByteArray(40, 'M'), QString(32, u'M')},
                 {QByteArray("AB\0CD", 5), u"AB"_qs}};
    for (const auto& c : cases) {
        answer(modelReply(c.name));
        answer(menuReply(vprinter::buildMenuPayload(kMenu)));
        ASSERT_TRUE(download());
        const auto state = IniFile::fromFile(PrinterStateFilePath());
        EXPECT_EQ(state->readString(u"PrinterInfo", u"PrinterName", {}), c.expected);
    }
}

TEST_F(MenuStagesTest, EveryStageCanStopTheDownload)
{
    const QByteArray payload = vprinter::buildMenuPayload(kMenu);
    QByteArray damaged = payload;
    damaged[20] = char(damaged[20] ^ 0x55);
    QByteArray tooLong = payload;
    qToLittleEndian<uint32_t>(uint32_t(kMenu.size() + 10), tooLong.data() + 4);
    QByteArray huge = payload;
    qToLittleEndian<uint32_t>(0xFFFFFFF0u, huge.data() + 4);
    const struct {
        const char* stage;
        QList<QByteArray> replies;
    } cases[] = {
        {"stage 0:", {}},
        {"stage 0.2", {QByteArray("\x1B\x1D\x1E\x04\x0F no crc here")}},
        {"stage 1:", {modelReply("M")}},
        {"stage 1:", {modelReply("M"), QByteArray("\x1B\x1D\x1E\x06")}},
        {"stage 1:", {modelReply("M"), QByteArray("no head at all here")}},
        {"stage 2:", {modelReply("M"), menuReply({}, 5000)}},
        {"[5000] and the length read [100]",
         {modelReply("M"), menuReply({}, 5000), QByteArray(), QByteArray(100, 'x')}},
        {"stage 3", {modelReply("M"), menuReply(payload, 0)}},
        {"4A 5A 01 00", {modelReply("M"), menuReply(QByteArray("no payload"))}},
        {"damaged", {modelReply("M"), menuReply(damaged)}},
        {"damaged", {modelReply("M"), menuReply(tooLong)}},
        {"more than", {modelReply("M"), menuReply(huge)}},
        // An empty menu is no menu, not an empty file.
        {"unpacks to nothing", {modelReply("M"), menuReply(vprinter::buildMenuPayload({}))}},
    };
    for (const auto& c : cases) {
        // The menu file from an earlier run stays as it was when a refresh fails.
        QFile old(MenuFilePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kMenu);
        old.close();
        vendor->reads.clear();
        for (const QByteArray& r : c.replies) {
            if (r.isEmpty())
                pause(); // a transfer of its own follows
            else
                answer(r);
        }
        EXPECT_FALSE(download()) << c.stage;
        EXPECT_EQ(readFile(MenuFilePath()), kMenu) << c.stage;
        EXPECT_TRUE(SchemeOptions->MenuDownloadError().contains(QLatin1String(c.stage)))
            << SchemeOptions->MenuDownloadError().toStdString();
    }
}

// The whole road on the demo site: the printer holds its item lists as its menu.
using MenuOnDemoSiteTest = test::SimFixture;

TEST_F(MenuOnDemoSiteTest, DownloadsTheMenuThePrinterHolds)
{
    usePrinter(u"Demo Menu Printer"_qs, u"VD-240M_Settings.Dat"_qs);
    ASSERT_TRUE(SchemeOptions->GetPrinterMenuResources()) << SchemeOptions->MenuDownloadError().toStdString();
    EXPECT_EQ(readFile(MenuFilePath()), vprinter::menuTextOf(device(u"vd240m"_qs).config()));
    TSchemeOptions2 menu;
    ASSERT_TRUE(menu.LoadPrinterMenu(MenuFilePath()));
    EXPECT_EQ(menu.GetItemLength(100), 7);
}

// A menu large enough to come in many pieces: titles that do not compress.
QByteArray bigMenuFile()
{
    QByteArray menu = "[BaseSection]\r\nItemCount=200\r\n";
    uint32_t x = 12345;
    for (int i = 1; i <= 200; ++i) {
        x = x * 1103515245u + 12345u;
        menu += "[BaseItem" + QByteArray::number(i) + "]\r\nTitle.EN=" +
                QByteArray::number(x, 16) + "\r\n";
    }
    const QString path = QDir::tempPath() + u"/big-menu.ini"_qs;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(menu);
    return QFile::encodeName(path);
}

TEST(MenuOnASite, AMenuInSlowPiecesIsReadWhole)
{
    struct Site : test::SimFixture {
        Site()
            : SimFixture("[Printer.P]\nPort=USB001\n[Device.d]\nPort=USB001\nDeviceFile=f\n"
                         "DeviceId=MFG:V;MDL:M;\nMenu=" + bigMenuFile() +
                         "\nChunkBytes=512\nChunkInterval=600\n")
        {
        }
        void TestBody() override {}
        QByteArray menuText() { return vprinter::menuTextOf(device(u"d"_qs).config()); }
    } site;
    CurrentPrinter = u"P"_qs;
    SchemeOptions = std::make_unique<TSchemeOptions2>();
    const QByteArray menu = site.menuText();
    ASSERT_GT(vprinter::buildMenuPayload(menu).size(), 2 * 512); // it comes in several pieces
    ASSERT_TRUE(SchemeOptions->GetPrinterMenuResources()) << SchemeOptions->MenuDownloadError().toStdString();
    QFile file(MenuFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), menu);
}

TEST(MenuOnASite, APrinterWithoutMenuAnswersLengthZero)
{
    struct Site : test::SimFixture {
        Site()
            : SimFixture("[Printer.P]\nPort=USB001\n[Device.d]\nPort=USB001\nDeviceFile=f\n"
                         "DeviceId=MFG:V;MDL:M;\nMenu=none\n")
        {
        }
        void TestBody() override {}
    } site;
    CurrentPrinter = u"P"_qs;
    SchemeOptions = std::make_unique<TSchemeOptions2>();
    EXPECT_FALSE(SchemeOptions->GetPrinterMenuResources());
    EXPECT_TRUE(SchemeOptions->MenuDownloadError().startsWith(u"stage 3"));
}

} // namespace
} // namespace ps
