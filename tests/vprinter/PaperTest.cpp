/*
 * Checks paper-related settings on a virtual VD-240 built from its scheme: form values written
 * between enter and save, and a page length the printer measures itself. Values are set by command
 * frames and then checked both in the printer's state and in the reply bytes at fixed offsets.
 */
#include "vprinter/ConfigFromScheme.h"

#include "VPrinterTestUtil.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::exchange;
using test::frame;
using test::hex;

PrinterConfig vd240()
{
    const auto scheme = Resources::find(QStringLiteral("VD-240_Settings.Dat"));
    // A missing scheme gives a default configuration, so the tests then fail in their checks
    // instead of reading an empty optional.
    return scheme ? configFromScheme(*scheme) : PrinterConfig{};
}

// The certificate-book dialog writes its fixed frames between enter and save and reads them
// back at fixed offsets: top margin 8-9, left margin 12, copy ability 15, page length 18-19.
TEST(FormFramesTest, SetBetweenEnterAndSaveAndReadAtFixedOffsets)
{
    VirtualPrinter printer(vd240());
    printer.write(frame("05 01") + frame("04 13 05 80") + frame("00 1A 2C 01") + frame("00 0B 03")
                      + frame("00 10 07") + frame("05 02"),
                  0);
    // The top margin is sent as a magnitude and a sign byte, so 05 80 means -5; in two's
    // complement it would be FB FF.
    EXPECT_EQ(printer.settingValue(0x4B), -5);
    EXPECT_EQ(printer.settingValue(0x4D), 300);
    // After the count at offset 5, each setting comes as code, width and value. 4B with two bytes
    // fills 6 to 9, 0A with one fills 10 to 12, 0F fills 13 to 15 and 4D fills 16 to 19.
    const QByteArray reply = exchange(printer, frame("05 03 04 4B 0A 0F 4D"));
    ASSERT_GE(reply.size(), 20);
    EXPECT_EQ(reply.mid(8, 2), hex("05 80"));
    EXPECT_EQ(uint8_t(reply[12]), 3);
    EXPECT_EQ(uint8_t(reply[15]), 7);
    EXPECT_EQ(reply.mid(18, 2), hex("2C 01"));
}

TEST(FormFramesTest, WithoutEnterNothingChanges)
{
    VirtualPrinter printer(vd240());
    printer.write(frame("04 13 05 80") + frame("05 02"), 0);
    EXPECT_EQ(printer.settingValue(0x4B), 0);
}

struct DetectionCase {
    int64_t readAtMs;
    const char* value;  // 4E bytes
    uint8_t status;
};

class PageLengthDetectionTest : public testing::TestWithParam<DetectionCase> {};

// Detection sent at 1000; the printer measures for 4 s (status 31), then 4E reads 300.
TEST_P(PageLengthDetectionTest, ReadsZeroUntilMeasured)
{
    PrinterConfig config = vd240();
    config.durations.paperDetectionMs = 4000;
    VirtualPrinter printer(config);
    EXPECT_EQ(exchange(printer, frame("05 03 01 4E"), 0), frame("05 03 01 4E 02 00 00"));
    printer.write(frame("00 1B 00 00"), 1000);
    const DetectionCase& c = GetParam();
    EXPECT_EQ(printer.lptStatus(c.readAtMs), c.status);
    EXPECT_EQ(exchange(printer, frame("05 03 01 4E"), c.readAtMs),
              hex("1B 1D 1E 05 03 01 4E 02") + hex(c.value) + hex("1B 1D 1F"));
}

// Sent at 1000 and lasting 4000 ms, the measurement is still open at 4999 and done at 5000. 2C 01
// is 300, low byte first.
INSTANTIATE_TEST_SUITE_P(Times, PageLengthDetectionTest,
                         testing::Values(DetectionCase{1000, "00 00", 31},
                                         DetectionCase{4999, "00 00", 31},
                                         DetectionCase{5000, "2C 01", 0x18},
                                         DetectionCase{9000, "2C 01", 0x18}));

} // namespace
} // namespace ps::vprinter
