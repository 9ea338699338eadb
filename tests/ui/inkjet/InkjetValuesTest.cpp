/*
 * Checks the pure conversions between dialog values and printer bytes: dry time, clock, screen
 * unlock, paper feed, firmware version and direct settings. No fixture or printer is involved; a
 * test passes values or hand-built replies and compares the text, bytes or number that comes back.
 * Most conversions depend on the model code, so their tables pair a model with its expected
 * frames. Replies that are too short and input that is malformed must give an empty optional
 * instead of a guessed value.
 */
#include "support/TestSupport.h"
#include "ui/UiFixture.h"
#include "ui/inkjet/InkjetValues.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using test::bytes;
using test::spacedHex;

TEST(DryTimeCoding, PositionsBecomePrinterValuesAndRepliesPositions)
{
    // Models 3C10 and 3C15 count in steps of 50: position 3 is sent as 96 00 = 150, and a reply of
    // C8 00 = 200 reads as position 4. Model 3C12 sends the position itself, so 4 stays 04 00. The
    // low byte is at index 5 and the high byte at index 6. The 3C15 reply ends right there and is
    // still accepted, so the closing bytes are not required.
    const struct {
        const char16_t* model;
        int32_t position;
        const char* setText;
        QByteArray reply; // the read's whole reply frame
        std::optional<int32_t> read;
    } cases[] = {
        {u"3C10", 3, "1B 1D 1E 11 1D 96 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09, 0xC8, 0x00, 0x1B, 0x1D, 0x1F}), 4},
        {u"3C10", 4, "1B 1D 1E 11 1D C8 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09, 0x64, 0x00, 0x1B, 0x1D, 0x1F}), 2},
        {u"3C15", 0, "1B 1D 1E 11 1D 00 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09, 0x2C, 0x01}), 6}, // 300: beyond the scale
        {u"3C12", 4, "1B 1D 1E 11 1D 04 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09, 0x04, 0x00, 0x1B, 0x1D, 0x1F}), 4},
        // Too short for the value: no position.
        {u"3C10", 1, "1B 1D 1E 11 1D 32 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09, 0x64}), std::nullopt},
        {u"3C12", 1, "1B 1D 1E 11 1D 01 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F",
         bytes({0x1B, 0x1D, 0x1E, 0x12, 0x09}), std::nullopt},
    };
    for (const auto& c : cases) {
        const QString model = QString::fromUtf16(c.model);
        SCOPED_TRACE(model.toStdString() + " " + std::to_string(c.position));
        EXPECT_EQ(inkjet::DryTimeSetText(model, c.position), QLatin1String(c.setText));
        EXPECT_EQ(inkjet::DryTimePosition(model, c.reply), c.read);
    }
}

// A clock reply: second, minute, hour, day, weekday, day of the year, month, year; 32 bits
// each, low byte first.
QByteArray clockReply(std::initializer_list<uint32_t> fields)
{
    QByteArray reply;
    // Shifting by 8 * i puts the low byte first whatever the byte order of the host. For 2025,
    // which is 0x7E9, this gives E9 07 00 00.
    for (uint32_t f : fields)
        for (int i = 0; i < 4; ++i)
            reply += char((f >> (8 * i)) & 0xFF);
    return reply;
}

TEST(ClockCoding, TheClockTextShowsTheNumbersAsTheyCame)
{
    // The weekday 5 and the day of the year 212 do not appear in the text. The numbers are not
    // padded with zeros, and the text ends with a space.
    EXPECT_EQ(inkjet::ClockText(clockReply({3, 5, 9, 1, 5, 212, 8, 2025})),
              u"2025/ 8/ 1  9: 5: 3 "_qs);
    // No date: the raw numbers, not a date moved into range.
    EXPECT_EQ(inkjet::ClockText(clockReply({61, 0, 25, 0, 0, 0, 13, 2025})),
              u"2025/ 13/ 0  25: 0: 61 "_qs);
    // The year's two bytes end at 29: 30 bytes are enough, 29 are not.
    EXPECT_TRUE(inkjet::ClockText(clockReply({0, 0, 0, 1, 0, 0, 1, 2025}).left(30)));
    // With the year starting at index 28, 29 bytes hold its low byte E9 but not the 07 that
    // follows.
    EXPECT_FALSE(inkjet::ClockText(clockReply({0, 0, 0, 1, 0, 0, 1, 2025}).left(29)));
    EXPECT_FALSE(inkjet::ClockText({}));
}

// The bias is in minutes, UTC minus local time, and is cut to whole hours toward zero. A bias of
// -330 becomes -5, so 06:30 UTC gives 11:30; 210 becomes 3, so midnight UTC gives 21:00 of the
// previous day. Rounding down instead would turn -330 into -6 and break the second case.
TEST(ClockCoding, TheComputersClockCountsWholeHoursOfTheBias)
{
    const struct {
        QDateTime utc;
        int32_t bias;
        int64_t seconds;
        const char* frames;
    } cases[] = {
        // UTC+8 at 2025-01-01 00:00 local time.
        {QDateTime(QDate(2024, 12, 31), QTime(16, 0), Qt::UTC), -480, 1735689600,
         "1B 1D 1E 10 35 04 80 85 74 67 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
        // UTC+5:30 at 12:00 local: the printer is set to 11:30.
        {QDateTime(QDate(2025, 1, 1), QTime(6, 30), Qt::UTC), -330, 1735731000,
         "1B 1D 1E 10 35 04 38 27 75 67 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
        // UTC-3:30 (bias 210): three hours back.
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), 210, 1735678800,
         "1B 1D 1E 10 35 04 50 5B 74 67 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
        // Before 1970 the count is negative.
        {QDateTime(QDate(1969, 12, 31), QTime(23, 0), Qt::UTC), 0, -3600,
         "1B 1D 1E 10 35 04 F0 F1 FF FF 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utc.toString(Qt::ISODate).toStdString());
        const int64_t seconds = inkjet::PrinterClockSeconds(c.utc, c.bias);
        EXPECT_EQ(seconds, c.seconds);
        // The seconds go out as 32 bits, low byte first: 1735689600 is 0x67748580 and is sent as
        // 80 85 74 67. A negative count uses two's complement, so -3600 becomes F0 F1 FF FF. That
        // frame has 13 bytes and the one after it 8, which makes 21.
        const QByteArray frames = inkjet::ClockSetFrames(seconds);
        EXPECT_EQ(frames.size(), 21);
        EXPECT_EQ(spacedHex(frames), c.frames);
    }
}

// Outer spaces are dropped and letters become upper case, but between the two bytes one plain
// space is required. A tab, no separator, a third byte or a non-hex digit is refused.
TEST(LockCoding, TheScreenUnlockTakesExactlyTwoHexBytes)
{
    EXPECT_EQ(inkjet::ScreenUnlockText(u"5A A5"_qs), u"1B 1D 1E 10 38 02 5A A5 1B 1D 1F"_qs);
    EXPECT_EQ(inkjet::ScreenUnlockText(u" 01 fe "_qs), u"1B 1D 1E 10 38 02 01 FE 1B 1D 1F"_qs);
    for (const char16_t* bad : {u"", u"5A", u"5AA5", u"5A A5 00", u"5A G5", u"5A\tA5"})
        EXPECT_FALSE(inkjet::ScreenUnlockText(QString::fromUtf16(bad)))
            << QString::fromUtf16(bad).toStdString();
}

// On 3C15 and 3C12 the mode is part of the read, check and set commands; 3C10 has one mode and
// leaves it out. So mode 3 with position 7 is set as 31 00 03 07, while 3C10 sends 31 00 and the
// position alone. A negative position goes out as one two's complement byte: -5 is FB.
TEST(FeedCoding, ModelsReadSetAndPrintTheirOwnWay)
{
    const struct {
        const char16_t* model;
        int32_t mode, position;
        const char* read;
        const char* check;
        const char* set;
    } cases[] = {
        {u"3C15", 3, 7, "12 16 00 03", "1B 1D 1E 10 25 00 03 1B 1D 1F",
         "1B 1D 1E 11 31 00 03 07 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F"},
        {u"3C12", 0, 12, "12 16 00 00", "1B 1D 1E 10 25 00 00 1B 1D 1F",
         "1B 1D 1E 11 31 00 00 0C 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F"},
        {u"3C10", 0, -5, "12 14 00", "1B 1D 1E 10 25 00 1B 1D 1F",
         "1B 1D 1E 11 31 00 FB 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F"},
    };
    for (const auto& c : cases) {
        const QString model = QString::fromUtf16(c.model);
        SCOPED_TRACE(model.toStdString());
        EXPECT_EQ(inkjet::FeedReadInstruction(model, c.mode), QLatin1String(c.read));
        EXPECT_EQ(inkjet::FeedCheckText(model, c.mode), QLatin1String(c.check));
        EXPECT_EQ(spacedHex(inkjet::FeedSetFrames(model, c.mode, c.position)), c.set);
    }
    EXPECT_EQ(inkjet::FeedModeCount(u"3C12"_qs), 4);
    EXPECT_EQ(inkjet::FeedModeCount(u"3C10"_qs), 1);
}

// On 3C10 the value is at index 6 and turns negative above 200, not above 127: C9 = 201 reads as
// 201 - 256 = -55, while C8 stays 200. With a mode byte in the reply, as on 3C12, the value moves
// to index 7 and C9 stays 201. The shortened replies each end just before the value.
TEST(FeedCoding, RepliesReadSignedOnlyOnTheOneModeModels)
{
    const QByteArray one = bytes({0x1B, 0x1D, 0x1E, 0x12, 0x14, 0x00, 0xC9, 0x00, 0x1B, 0x1D, 0x1F});
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C10"_qs, one), -55);
    QByteArray c8 = one;
    c8[6] = char(0xC8);
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C10"_qs, c8), 200);
    const QByteArray mode = bytes({0x1B, 0x1D, 0x1E, 0x12, 0x16, 0x00, 0x02, 0xC9, 0x1B, 0x1D, 0x1F});
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C12"_qs, mode), 201);
    EXPECT_FALSE(inkjet::FeedValueFromReply(u"3C12"_qs, mode.left(7)));
    EXPECT_FALSE(inkjet::FeedValueFromReply(u"3C10"_qs, one.left(6)));
}

// The bytes are read from the last to the first and shown as their hex digits: 20 25, 08 and 01
// give the date, then 01 02 and 00 05 give V0102.0005. Bytes after the eighth are ignored, and
// with seven the first half of the year is absent.
TEST(FirmwareCoding, TheVersionComesFromTheFirstEightBytes)
{
    const QByteArray reply = bytes({0x05, 0x00, 0x02, 0x01, 0x01, 0x08, 0x25, 0x20});
    EXPECT_EQ(inkjet::FirmwareVersionText(reply), u"V0102.0005 2025-08-01"_qs);
    EXPECT_EQ(inkjet::FirmwareVersionText(reply + "\x1B\x1D"), u"V0102.0005 2025-08-01"_qs);
    EXPECT_FALSE(inkjet::FirmwareVersionText(reply.left(7)));
}

// The first two titles are a start and a count in decimal, and further titles are ignored. The
// start must not be negative, the count must be at least 1, and start + count may not pass 1024:
// 1023 + 1 just fits, 1023 + 2 does not. The count 2147483647 guards the sum, since adding 6 to it
// overflows 32 bits.
TEST(DirectSettingCoding, TheRuleNamesTheReplyBytesInsideTheBuffer)
{
    const struct {
        QStringList titles;
        std::optional<std::pair<int32_t, int32_t>> range;
    } cases[] = {
        {{u"6"_qs, u"3"_qs}, std::pair{6, 3}},
        {{u" 0 "_qs, u"1024"_qs, u"x"_qs}, std::pair{0, 1024}},
        {{u"1023"_qs, u"1"_qs}, std::pair{1023, 1}},
        {{u"1023"_qs, u"2"_qs}, std::nullopt},
        {{u"1024"_qs, u"1"_qs}, std::nullopt},
        {{u"-1"_qs, u"3"_qs}, std::nullopt},
        {{u"6"_qs, u"0"_qs}, std::nullopt},
        {{u"6"_qs, u"2147483647"_qs}, std::nullopt},
        {{u"On"_qs, u"Off"_qs}, std::nullopt},
        {{u"0x06"_qs, u"3"_qs}, std::nullopt},
        {{u"6"_qs}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles.join(u',').toStdString());
        const auto range = inkjet::SettingReplyRange(c.titles);
        // Must be an ASSERT: the checks below read c.range whenever range has a value, which is
        // valid only if both agree.
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (range) {
            EXPECT_EQ(range->start, c.range->first);
            EXPECT_EQ(range->count, c.range->second);
        }
    }
    const QByteArray reply = bytes({0x1B, 0x1D, 0x1E, 0x05, 0x03, 0x01, 0x42, 0x01, 0x0a});
    // Start 6 and count 3 take indexes 6 to 8, the last three of the nine bytes, and leave a space
    // after each. Start 7 would need index 9, so it gives no text rather than a shorter one.
    EXPECT_EQ(inkjet::SettingReplyText({6, 3}, reply), u"42 01 0A "_qs);
    EXPECT_FALSE(inkjet::SettingReplyText({7, 3}, reply));
}

} // namespace
} // namespace ps
