/*
 * Checks how printer ports are read from device ids and turned into lists. Field extraction is
 * tested on plain strings first; the index look-up and the list builders then run over a faked
 * vendor library. The two output lists run in parallel, the display text at one position belonging
 * to the file name at the same position. A printer without a model is left out and uses up no
 * index.
 */
#include "FakeUsb.h"
#include "comm/PortLists.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(GetDeviceIdField, ReadsUpToTheSemicolonWithinFiftyCharacters)
{
    // The last two rows sit on either side of the limit: after a 49-character value the semicolon
    // is the fiftieth character and the value is read; after 50 characters it lies beyond, and the
    // field is found but empty. Keys match by case.
    const struct {
        const char* id;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"MFG:Veltrani;MDL:VQ-418;", "MDL:", true, "VQ-418"},
        {"MFG:Veltrani;MDL:VQ-418", "MDL:", true, ""}, // no closing ";": empty, still found
        {"MFG:Veltrani;", "MDL:", false, "unchanged"},
        {"mdl:lower;", "MDL:", false, "unchanged"},
        {"MDL:0123456789012345678901234567890123456789012345678;", "MDL:", true,
         "0123456789012345678901234567890123456789012345678"},
        {"MDL:01234567890123456789012345678901234567890123456789;", "MDL:", true, ""},
    };
    for (const auto& c : cases) {
        // A preset text tells a value left alone from one that was set to empty.
        QString value = u"unchanged"_qs;
        EXPECT_EQ(GetDeviceIdField(QLatin1String(c.id), QLatin1String(c.key), value), c.found) << c.id;
        EXPECT_EQ(value, QLatin1String(c.value)) << c.id;
    }
}

TEST(GetUSBPortIndex, CountsPrintersWithAModelAndTakesTheLastMatch)
{
    test::TestPlatform platform;
    // The plain pointer is kept to read the counters later; the scope object below owns the fake,
    // so it is valid only while that object lives.
    auto* vendor = new test::FakeVendorUsb(
        QList<test::FakeUsbPrinter>{{"f0", "", "USB001", "MFG:Veltrani;MDL:VQ-418;"},
                                    {"f1", "", "USB002", "MFG:Veltrani;"}, // no model: not listed
                                    {"f2", "", "USB003", "MFG:Veltrani;MDL:VQ-420;"},
                                    {"f3", "", "USB003", "MDL:VQ-421;"}});
    ScopedVendorUsb usb{std::unique_ptr<VendorUsb>(vendor)};
    EXPECT_EQ(GetUSBPortIndex(u"USB001"_qs), 0);
    EXPECT_EQ(GetUSBPortIndex(u"USB002"_qs), -1);
    // With f1 skipped, f0, f2 and f3 have the indexes 0, 1 and 2. Both f2 and f3 are on USB003,
    // and the later one wins.
    EXPECT_EQ(GetUSBPortIndex(u"USB003"_qs), 2);
    QStringList display;
    QStringList files;
    // The _USB entry expands in place to the three listed printers, so 2 named ports + 3 give 5.
    EXPECT_EQ(BuildPortLists(u"LPT1  COM1  _USB"_qs, &display, &files), 5);
    EXPECT_EQ(display, QStringList({u"LPT1"_qs, u"COM1"_qs, u"VeltraniVQ-418 - USB001"_qs,
                                    u"VeltraniVQ-420 - USB003"_qs, u"VQ-421 - USB003"_qs}));
    EXPECT_EQ(files.mid(2), QStringList({u"f0"_qs, u"f2"_qs, u"f3"_qs}));
    // Quotes keep the blank inside a name, and a comma separates as well. The lists are replaced,
    // not extended. Without _USB nothing is enumerated, so the refreshes come to 3 look-ups + 1
    // list.
    EXPECT_EQ(BuildPortLists(u"\"My Port\",COM3"_qs, &display, &files), 2);
    EXPECT_EQ(display, QStringList({u"My Port"_qs, u"COM3"_qs}));
    // Each look-up enumerates again; the serial numbers are never asked for.
    EXPECT_EQ(vendor->refreshes, 4);
    EXPECT_EQ(vendor->serialCalls, 0);
}

TEST(GetUSBPortIndex, NoPrinterAttached)
{
    test::TestPlatform platform;
    ScopedVendorUsb usb(std::make_unique<test::FakeVendorUsb>(QList<test::FakeUsbPrinter>{}));
    EXPECT_EQ(GetUSBPortIndex(u"USB001"_qs), -1);
}

// A device id that names its maker or its model twice: the port list takes each from its
// first entry, wherever in the id it stands.
TEST(AppendUSBPrinters, AFieldNamedTwiceIsTakenFromItsFirstEntry)
{
    test::TestPlatform platform;
    ScopedVendorUsb usb(std::make_unique<test::FakeVendorUsb>(QList<test::FakeUsbPrinter>{
        {"f0", "", "USB001", "MFG:Veltrani;MDL:VQ-418;MFG:Other;"},
        {"f1", "", "USB002", "MFG:Veltrani;MDL:VQ-420;MDL:VQ-999;"},
        {"f2", "", "USB003", "MDL:VQ-421;MFG:Veltrani;CLS:PRINTER;MFG:Other;"}}));
    QStringList display;
    QStringList files;
    // The third id has its model before its maker, yet the display text still starts with the
    // maker.
    EXPECT_EQ(AppendUSBPrinters(display, files, u" - "_qs), 3);
    EXPECT_EQ(display, QStringList({u"VeltraniVQ-418 - USB001"_qs, u"VeltraniVQ-420 - USB002"_qs,
                                    u"VeltraniVQ-421 - USB003"_qs}));
    EXPECT_EQ(files, QStringList({u"f0"_qs, u"f1"_qs, u"f2"_qs}));
    QString maker;
    EXPECT_TRUE(GetDeviceIdField(u"MFG:Veltrani;MDL:X;MFG:Other;"_qs, u"MFG:"_qs, maker));
    EXPECT_EQ(maker, u"Veltrani"_qs);
}

} // namespace
} // namespace ps
