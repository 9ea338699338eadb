/*
 * Checks how a VirtualPrinter built from a small settings table reads and changes its values, with
 * frames passed straight to the object. Get-values requests go through exchange and the whole
 * reply is compared, framing included. Changes follow the order enter (05 01), set (05 04), save
 * (05 02), and are then seen through settingValue or another read.
 */
#include "VPrinterTestUtil.h"

#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::exchange;
using test::frame;
using test::hex;

// Each entry is a code with its width in bytes and its value. The widths and signs differ so that
// each value coding shows up in a reply.
PrinterConfig dotMatrix()
{
    PrinterConfig config;
    config.modelCode = QStringLiteral("2D40");
    config.settings.insert(0x10, {1, 0});
    config.settings.insert(0x11, {1, -5});
    // High byte first gives 80 00 01; low byte first would give 01 00 80, so the value tells the
    // two orders apart.
    config.settings.insert(0x13, {3, 0x800001});
    config.settings.insert(0x14, {2, -300});
    config.settings.insert(0x63, {2, 66});
    return config;
}

struct GetValuesCase {
    const char* name;
    const char* request;  // get-values frame body
    const char* reply;    // the whole reply
};

class GetValuesTest : public testing::TestWithParam<GetValuesCase> {};

TEST_P(GetValuesTest, AnswersInTheItemsWidthsAndCodings)
{
    VirtualPrinter printer(dotMatrix());
    EXPECT_EQ(exchange(printer, frame(GetParam().request)).toHex(' ').toUpper(),
              hex(GetParam().reply).toHex(' ').toUpper());
}

// After 05 03 a reply holds the number of items answered, not asked for, then code, width and
// value of each: 63 02 42 00 is code 63, two bytes, 0x42 = 66.
INSTANTIATE_TEST_SUITE_P(
    Codes, GetValuesTest,
    testing::Values(
        GetValuesCase{"OneByte", "05 03 01 10", "1B 1D 1E 05 03 01 10 01 00 1B 1D 1F"},
        GetValuesCase{"NegativeOneByte", "05 03 01 11", "1B 1D 1E 05 03 01 11 01 FB 1B 1D 1F"},
        // Sign and magnitude, low byte first: -300 is 2C 81.
        GetValuesCase{"TwoBytes", "05 03 01 14", "1B 1D 1E 05 03 01 14 02 2C 81 1B 1D 1F"},
        GetValuesCase{"ThreeBytesHighFirst", "05 03 01 13", "1B 1D 1E 05 03 01 13 03 80 00 01 1B 1D 1F"},
        GetValuesCase{"SeveralInRequestOrder", "05 03 03 63 10 14",
                      "1B 1D 1E 05 03 03 63 02 42 00 10 01 00 14 02 2C 81 1B 1D 1F"},
        GetValuesCase{"UnknownCodesLeftOut", "05 03 03 77 10 78", "1B 1D 1E 05 03 01 10 01 00 1B 1D 1F"},
        GetValuesCase{"NothingKnown", "05 03 01 77", "1B 1D 1E 05 03 00 1B 1D 1F"},
        // A count beyond the codes sent reads only the codes there are.
        GetValuesCase{"CountTooLarge", "05 03 09 10", "1B 1D 1E 05 03 01 10 01 00 1B 1D 1F"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SetCommandTest, SaveAppliesWhatWasSetAfterEnter)
{
    VirtualPrinter printer(dotMatrix());
    // The value 05 80 is magnitude 5 with the sign in the top bit of the high byte, so -5.
    printer.write(frame("05 01") + frame("05 04 10 02") + frame("05 04 14 05 80"), 0);
    EXPECT_EQ(printer.settingValue(0x10), 0) << "nothing changes before the save";
    // This read comes between set and save; it must show the old value and leave the pending
    // changes for the save.
    EXPECT_EQ(exchange(printer, frame("05 03 01 10")), frame("05 03 01 10 01 00"));

    printer.write(frame("05 02"), 10);
    EXPECT_EQ(printer.settingValue(0x10), 2);
    EXPECT_EQ(printer.settingValue(0x14), -5);
    EXPECT_EQ(exchange(printer, frame("05 03 02 10 14"), 10), frame("05 03 02 10 01 02 14 02 05 80"));
}

TEST(SetCommandTest, SetWithoutEnterOrUnknownCodeIsIgnored)
{
    VirtualPrinter printer(dotMatrix());
    printer.write(frame("05 04 10 02") + frame("05 02"), 0);
    EXPECT_EQ(printer.settingValue(0x10), 0);
    printer.write(frame("05 01") + frame("05 04 77 01") + frame("05 02"), 0);
    EXPECT_FALSE(printer.settingValue(0x77));
}

// The direct setting item sends enter, set, save and a read in one write; the reply bytes
// 6..8 show the new value.
TEST(SetCommandTest, DirectSettingInOneWrite)
{
    PrinterConfig config;
    config.settings.insert(0x42, {1, 0});
    VirtualPrinter printer(config);
    const QByteArray reply = exchange(
        printer, hex("1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 42 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F "
                     "1B 1D 1E 05 03 01 42 1B 1D 1F"));
    // Bytes 0 to 5 are the start mark, 05 03 and the count; an answer to enter, set or save would
    // shift these offsets.
    EXPECT_EQ(reply.mid(6, 3), hex("42 01 01"));
}

} // namespace
} // namespace ps::vprinter
