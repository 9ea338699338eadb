/*
 * Runs the port, scheme, job, time-data and USB calls against a simulated site, so the answers
 * come from virtual printers. The fixture-based tests pass printer names such as Demo Printer and
 * check what comes back through the output parameters. One of them replaces the fixture's site
 * with its own, parsed from text. The SiteFile tests use no fixture: they call the parser directly
 * and look at its error text or at the device configuration it builds.
 */
#include "SimFixture.h"
#include "comm/DriverChannel.h"
#include "comm/Lib_USBPrinter.h"
#include "comm/PortLists.h"
#include "comm/SpoolerQueries.h"

namespace ps {
namespace {

using SimSiteTest = test::SimFixture;

TEST_F(SimSiteTest, TheDemoSiteHasItsPrinters)
{
    QString port;
    bool online = false;
    ASSERT_TRUE(GetPrinterPort(u"Demo Printer"_qs, port, online));
    EXPECT_EQ(port, u"USB001"_qs);
    EXPECT_TRUE(online);
    // Set to true again so that the false expected below can only come from the call.
    online = true;
    ASSERT_TRUE(GetPrinterPort(u"Demo Offline Printer"_qs, port, online));
    EXPECT_FALSE(online);
    ASSERT_TRUE(GetPrinterPort(u"Demo Network Printer"_qs, port, online));
    EXPECT_TRUE(port.startsWith(u"ZIZED"));
    EXPECT_FALSE(GetPrinterPort(u"Nobody"_qs, port, online));

    // The index is the port number less one, so USB001 gives 0 and USB005 gives 4. Lower-case
    // names and network ports give -1.
    const struct {
        const char16_t* port;
        int32_t index;
    } usb[] = {{u"USB001", 0}, {u"USB002", 1}, {u"USB003", 2}, {u"USB004", 3}, {u"USB005", 4},
               {u"usb001", -1}, {u"ZIZED_192.168.1.20", -1}};
    for (const auto& c : usb)
        EXPECT_EQ(GetUSBPortIndex(QString::fromUtf16(c.port)), c.index);

    QStringList display;
    QStringList files;
    // LPT1 and COM3 account for two of the 7 entries, and the underscore words expand to the other
    // five. Blanks separate entries as well as the comma does.
    EXPECT_EQ(BuildPortLists(u"LPT1, COM3 _USB _usb _NET"_qs, &display, &files), 7);
    EXPECT_EQ(display.mid(0, 3),
              QStringList({u"LPT1"_qs, u"COM3"_qs, u"VeltraniVD-240 - USB001"_qs}));
    // Both lists run in parallel: entry 2 is USB001 in the display list and that printer's device
    // path here.
    EXPECT_TRUE(files[2].contains(u"VD240A0001"));
    EXPECT_EQ(BuildPortLists(u"LPT1"_qs, nullptr, &files), -1);
}

TEST_F(SimSiteTest, SchemesAreFoundThroughTheDriver)
{
    QString path;
    ASSERT_TRUE(GetPrinterSchemeFile(u"Demo Ink 3C12"_qs, path));
    EXPECT_TRUE(path.endsWith(u"/3/VJ-312_Settings.Dat"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(GetPrinterSchemeFile(u"Nobody"_qs, path));
    EXPECT_FALSE(GetPrinterSchemeFile(QString(), path));
}

TEST_F(SimSiteTest, JobsAreCountedByStatus)
{
    // Only two of the five jobs count, so the result depends on each job's status and not on the
    // length of the list.
    const QByteArray text = "[Printer.Busy]\nPort=LPT1\nJobs=0x10, 0x1, 0x2, 0x1000, 0\n"
                            "[Printer.Idle]\nPort=LPT2\n";
    test::SimFixture::site = std::make_shared<sim::SimSite>(*sim::parseSite(text, {}));
    // Has to follow the assignment, or the queries below would still go to the fixture's demo
    // site.
    sim::installSimulatedPlatform(site);
    EXPECT_EQ(GetPrinterJobCount(u"Busy"_qs), 2);
    EXPECT_EQ(GetPrinterJobCount(u"Idle"_qs), 0);
    EXPECT_EQ(GetPrinterJobCount(u"Nobody"_qs), 0);
}

TEST_F(SimSiteTest, TheDriverExchangesWithThePrinterBehindAnyPort)
{
    for (const char16_t* printer : {u"Demo Printer", u"Demo Network Printer"}) {
        const QByteArray request("\x1B\x1D\x1E\x05\x03\x01\x10\x1B\x1D\x1F", 10);
        char reply[64] = {};
        // Declared inside the loop because the call changes it; each printer must start again with
        // the full 64 bytes.
        int32_t length = 64;
        ASSERT_TRUE(DriverWriteAndRead(QString::fromUtf16(printer), request, length, reply, 64));
        ASSERT_GE(length, 12);
        // The reply repeats the frame start and the command, seven bytes in all, and then adds 01.
        EXPECT_EQ(QByteArray(reply, 8), QByteArray("\x1B\x1D\x1E\x05\x03\x01\x10\x01", 8));
    }
    // A command can be sent without asking for a reply: zero length and no buffer still succeed.
    int32_t length = 0;
    EXPECT_TRUE(DriverWriteAndRead(u"Demo Printer"_qs, "\x1B\x1D\x1E\x05\x01\x1B\x1D\x1F", length,
                                   nullptr, 0));
}

TEST_F(SimSiteTest, TimeDataRoundTrips)
{
    QByteArray buffer;
    ASSERT_TRUE(GetPrinterTimeData(u"Demo Ink 3C10"_qs, buffer, 100));
    // The value comes back as UTF-16LE without a byte-order mark, hence mid(2), and ends in a
    // two-byte null: 21 characters make 42 + 2 = 44 bytes.
    EXPECT_EQ(buffer, test::utf16le(u"2017/08/09 10:10:33 0"_qs).mid(2) + QByteArray(2, '\0'));
    const QString text = u"2026/12/01 09:00:00 3"_qs;
    // The size is in bytes, not characters: 21 characters are passed as 42.
    ASSERT_TRUE(SetPrinterTimeData(u"Demo Ink 3C10"_qs, text, uint32_t(text.size() * 2)));
    ASSERT_TRUE(GetPrinterTimeData(u"Demo Ink 3C10"_qs, buffer, 100));
    EXPECT_TRUE(buffer.startsWith(test::utf16le(text).mid(2)));
    EXPECT_FALSE(GetPrinterTimeData(u"Demo Ink 3C10"_qs, buffer, 10)); // too small a buffer
    EXPECT_FALSE(GetPrinterTimeData(u"Demo Printer"_qs, buffer, 100)); // no such value
}

TEST_F(SimSiteTest, DirectUsbAccessReachesTheVirtualPrinter)
{
    TUSBPrinter usb(true);
    ASSERT_EQ(usb.Count(), 5);
    const QByteArray request("\x1B\x1D\x1E\x05\x03\x01\x10\x1B\x1D\x1F", 10);
    char reply[64];
    int32_t length = 64;
    ASSERT_TRUE(usb.WriteAndRead(0, request.constData(), 10, reply, length));
    EXPECT_EQ(QByteArray(reply, 5), QByteArray("\x1B\x1D\x1E\x05\x03"));
    uint8_t status = 0;
    EXPECT_TRUE(usb.GetPrinterStatusByte(u"USB001"_qs, status));
    EXPECT_EQ(WaitPrinterReady(u"Demo Printer"_qs, 90), 1);
}

TEST(SiteFile, ReportsWhatIsWrong)
{
    // Each text has one mistake, and the error must contain the fragment beside it, so that the
    // user can find the setting at fault. Feed=1,256 fails because a feed value is held in one
    // byte.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[Device.x]\nBus=USB\n", "names no Port"},
        {"[Device.x]\nPort=USB001\nScheme=NoSuchScheme.Dat\n", "NoSuchScheme"},
        {"[Device.x]\nPort=USB001\nBusy=100\n", "from-until"},
        {"[Device.x]\nPort=USB001\nValue.0x100=1\n", "Value.0x100"},
        {"[Device.x]\nPort=USB001\nClock=2025-13-01 00:00:00\n", "Clock="},
        {"[Device.x]\nPort=USB001\nDryTime=70000\n", "DryTime=70000"},
        {"[Device.x]\nPort=USB001\nVertical=x\n", "Vertical=x"},
        {"[Device.x]\nPort=USB001\nFeed=1,2,3,4,5\n", "at most 4"},
        {"[Device.x]\nPort=USB001\nFeed=1,256\n", "256"},
    };
    for (const auto& c : cases) {
        const auto refused = sim::parseSite(c.text, QDir::tempPath());
        // error() is read only when there is no value. A text accepted by mistake leaves this
        // empty, so both checks below fail without touching a missing error.
        const QString error = refused ? QString() : refused.error();
        EXPECT_FALSE(refused);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    const auto missing = sim::loadSiteFile(u"/nonexistent/site.ini"_qs);
    const QString error = missing ? QString() : missing.error();
    EXPECT_FALSE(missing);
    EXPECT_FALSE(error.isEmpty());
}

// A device's ink-jet values at power-on come from the site; what is not given is the model's.
TEST(SiteFile, SetsTheInkjetValuesAPrinterStartsWith)
{
    const auto site = sim::parseSite("[Device.x]\nPort=USB001\nModelCode=3C12\n"
                                     "Clock=2025-08-01 09:05:03\nDryTime=3\nVertical=-4\n"
                                     "Feed=1, 2\nScreenLocked=0\n",
                                     QDir::tempPath());
    ASSERT_TRUE(site) << site.error().toStdString();
    const vprinter::PrinterConfig& c = site->devices[0].config;
    // The site's clock text is read as UTC: 2025-08-01 09:05:03 is 1754039103 seconds after 1970
    // began.
    EXPECT_EQ(c.clockStartSecs, 1754039103);
    ASSERT_TRUE(c.inkjet);
    EXPECT_EQ(c.inkjet->dryTime, 3);
    EXPECT_EQ(c.inkjet->vertical, -4);
    // Two values were given, so only the first two places change; the other two keep the model's
    // 6.
    EXPECT_EQ(c.inkjet->feed, (std::array<uint8_t, 4>{1, 2, 6, 6}));
    EXPECT_FALSE(c.inkjet->screenLocked);
    EXPECT_TRUE(c.inkjet->paperBoxLocked);
    EXPECT_EQ(c.inkjet->alignmentOther, 6); // the 3C12's own

    const auto plain = sim::parseSite("[Device.x]\nPort=USB001\n", QDir::tempPath());
    ASSERT_TRUE(plain);
    // Without an ink-jet ModelCode there are no ink-jet values at all, so users of the
    // configuration must test for them first.
    EXPECT_FALSE(plain->devices[0].config.inkjet);
}

} // namespace
} // namespace ps
