/*
 * Checks the conversions between what the inkjet screens show and what the printer sends or
 * expects: drying time, clock, screen unlock, paper feed, firmware version and the byte range of a
 * setting's reply. The functions work on values passed in, so the tests compare exact frames and
 * texts without a device. Numbers of several bytes travel low byte first. A reply too short for
 * its value must give an empty result and not a number made from the bytes that are there. The
 * model decides the scale, the sign and whether a mode byte is part of the frame.
 */
#include "support/TestSupport.h"
#include "comm/inkjet/InkjetValues.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using test::bytes;
using test::spacedHex;

TEST(DryTimeCoding, PositionsBecomePrinterValuesAndRepliesPositions)
{
    // 3C10 and 3C15 count in steps of 50: position 3 is sent as 150, which is 96 00, and a reply
    // of C8 00 is 200, position 4. 3C12 sends and reads the position itself. The reply in a row is
    // unrelated to the position being set. The 3C15 reply ends right after its value, so the
    // closing bytes are not required for reading.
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
    // 2025 is 0x07E9 and becomes E9 07 00 00.
    for (uint32_t f : fields)
        for (int i = 0; i < 4; ++i)
            reply += char((f >> (8 * i)) & 0xFF);
    return reply;
}

TEST(ClockCoding, TheClockTextShowsTheNumbersAsTheyCame)
{
    // The weekday 5 and the day of the year 212 do not appear in the text. The blank before a
    // number is fixed and not padding: it also stands before the two digits of 13 and 25 below.
    EXPECT_EQ(inkjet::ClockText(clockReply({3, 5, 9, 1, 5, 212, 8, 2025})),
              u"2025/ 8/ 1  9: 5: 3 "_qs);
    // No date: the raw numbers, not a date moved into range.
    EXPECT_EQ(inkjet::ClockText(clockReply({61, 0, 25, 0, 0, 0, 13, 2025})),
              u"2025/ 13/ 0  25: 0: 61 "_qs);
    // The year's two bytes end at 29: 30 bytes are enough, 29 are not.
    EXPECT_TRUE(inkjet::ClockText(clockReply({0, 0, 0, 1, 0, 0, 1, 2025}).left(30)));
    EXPECT_FALSE(inkjet::ClockText(clockReply({0, 0, 0, 1, 0, 0, 1, 2025}).left(29)));
    EXPECT_FALSE(inkjet::ClockText({}));
}

// Also used for wall clock times: a local time stored as if it were UTC gives the second count the
// printer is expected to get.
QDateTime utcAt(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(ClockCoding, ThePrinterGetsTheComputersLocalTimeInEveryZone)
{
    const QTimeZone berlin("Europe/Berlin");
    // The named zone needs the system's time zone data. Stopping here keeps a missing zone from
    // looking like a wrong conversion.
    ASSERT_TRUE(berlin.isValid());
    // The zones cover whole, half and quarter hours, offsets on both sides of UTC and a change of
    // day or year. Both 2:30 rows expect the same number, so the printer's seconds cannot be
    // turned back into one definite instant.
    const struct {
        const char* name;
        QTimeZone zone;
        QDateTime utc;
        QDateTime local; // what the computer shows at that instant
    } cases[] = {
        {"UTC", QTimeZone::utc(), utcAt(2025, 1, 1, 12, 0), utcAt(2025, 1, 1, 12, 0)},
        {"UTC+8", QTimeZone(8 * 3600), utcAt(2024, 12, 31, 16, 0), utcAt(2025, 1, 1, 0, 0)},
        {"Kolkata", QTimeZone("Asia/Kolkata"), utcAt(2025, 1, 1, 6, 30), utcAt(2025, 1, 1, 12, 0)},
        {"Kathmandu", QTimeZone("Asia/Kathmandu"), utcAt(2025, 1, 1, 6, 15),
         utcAt(2025, 1, 1, 12, 0)},
        {"UTC-3:30", QTimeZone(-(3 * 3600 + 1800)), utcAt(2025, 1, 1, 0, 0),
         utcAt(2024, 12, 31, 20, 30)},
        {"Berlin in winter", berlin, utcAt(2025, 1, 15, 11, 0), utcAt(2025, 1, 15, 12, 0)},
        {"Berlin in summer", berlin, utcAt(2025, 7, 1, 10, 0), utcAt(2025, 7, 1, 12, 0)},
        // Summer time begins at 01:00 UTC on 30 March 2025: the clocks jump from 2:00 to 3:00.
        {"Berlin before the spring change", berlin, utcAt(2025, 3, 30, 0, 59, 59),
         utcAt(2025, 3, 30, 1, 59, 59)},
        {"Berlin at the spring change", berlin, utcAt(2025, 3, 30, 1, 0),
         utcAt(2025, 3, 30, 3, 0)},
        // It ends at 01:00 UTC on 26 October 2025: the hour from 2:00 to 3:00 comes twice.
        {"Berlin in the first 2:30", berlin, utcAt(2025, 10, 26, 0, 30),
         utcAt(2025, 10, 26, 2, 30)},
        {"Berlin in the second 2:30", berlin, utcAt(2025, 10, 26, 1, 30),
         utcAt(2025, 10, 26, 2, 30)},
        // Before 1970 the count is negative.
        {"UTC before 1970", QTimeZone::utc(), utcAt(1969, 12, 31, 23, 0),
         utcAt(1969, 12, 31, 23, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.zone.isValid());
        const VirtualClock clock(c.utc, c.zone);
        // The expected count is the local time read as UTC. For Berlin in summer, 10:00 UTC shows
        // as 12:00, so the result is 7200 more than the true count of seconds.
        EXPECT_EQ(inkjet::PrinterClockSeconds(clock), c.local.toSecsSinceEpoch());
    }
}

TEST(ClockCoding, TheSetFrameCarriesTheSecondsLittleEndian)
{
    // 1735732800 is 0x67752E40 and goes out as 40 2E 75 67. The negative count is sent in two's
    // complement: -3600 is FFFFF1F0. A second frame follows the one that carries the time.
    const struct {
        int64_t seconds;
        const char* frames;
    } cases[] = {
        {1735732800, "1B 1D 1E 10 35 04 40 2E 75 67 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
        {-3600, "1B 1D 1E 10 35 04 F0 F1 FF FF 1B 1D 1F 1B 1D 1E 11 01 1B 1D 1F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spacedHex(inkjet::ClockSetFrames(c.seconds)), c.frames) << c.seconds;
}

TEST(LockCoding, TheScreenUnlockTakesExactlyTwoHexBytes)
{
    EXPECT_EQ(inkjet::ScreenUnlockText(u"5A A5"_qs), u"1B 1D 1E 10 38 02 5A A5 1B 1D 1F"_qs);
    // Outer blanks are dropped and small letters come out as capitals.
    EXPECT_EQ(inkjet::ScreenUnlockText(u" 01 fe "_qs), u"1B 1D 1E 10 38 02 01 FE 1B 1D 1F"_qs);
    // Two bytes with a blank between them are required: a missing blank, a tab, a third byte or a
    // letter outside A to F gives no command at all.
    for (const char16_t* bad : {u"", u"5A", u"5AA5", u"5A A5 00", u"5A G5", u"5A\tA5"})
        EXPECT_FALSE(inkjet::ScreenUnlockText(QString::fromUtf16(bad)))
            << QString::fromUtf16(bad).toStdString();
}

TEST(FeedCoding, ModelsReadSetAndPrintTheirOwnWay)
{
    // 3C15 and 3C12 put the mode before the position, as in 03 07. 3C10 has one mode and leaves
    // that byte out, so its frames are a byte shorter, and -5 goes out as FB. The read instruction
    // comes without the opening and closing bytes that the check text includes.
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
    // Modes count from 0, so mode 3 in the table is the last of four.
    EXPECT_EQ(inkjet::FeedModeCount(u"3C12"_qs), 4);
    EXPECT_EQ(inkjet::FeedModeCount(u"3C10"_qs), 1);
}

TEST(FeedCoding, RepliesReadSignedOnlyOnTheOneModeModels)
{
    // The value is the seventh byte here. C9 is 201 and reads as 201 - 256 = -55, while C8 stays
    // 200, so the sign changes just above 200.
    const QByteArray one = bytes({0x1B, 0x1D, 0x1E, 0x12, 0x14, 0x00, 0xC9, 0x00, 0x1B, 0x1D, 0x1F});
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C10"_qs, one), -55);
    QByteArray c8 = one;
    c8[6] = char(0xC8);
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C10"_qs, c8), 200);
    const QByteArray mode = bytes({0x1B, 0x1D, 0x1E, 0x12, 0x16, 0x00, 0x02, 0xC9, 0x1B, 0x1D, 0x1F});
    // The mode takes the seventh byte, so the value moves to the eighth, and the same C9 stays 201
    // on this model.
    EXPECT_EQ(inkjet::FeedValueFromReply(u"3C12"_qs, mode), 201);
    // Both cuts end just before the byte that holds the value.
    EXPECT_FALSE(inkjet::FeedValueFromReply(u"3C12"_qs, mode.left(7)));
    EXPECT_FALSE(inkjet::FeedValueFromReply(u"3C10"_qs, one.left(6)));
}

TEST(FirmwareCoding, TheVersionComesFromTheFirstEightBytes)
{
    // The bytes are read from the back of each group and their hex digits are shown as they are:
    // 02 01 gives 0102, 05 00 gives 0005, and 01 08 25 20 gives 2025-08-01.
    const QByteArray reply = bytes({0x05, 0x00, 0x02, 0x01, 0x01, 0x08, 0x25, 0x20});
    EXPECT_EQ(inkjet::FirmwareVersionText(reply), u"V0102.0005 2025-08-01"_qs);
    // Bytes after the eighth do not change the text.
    EXPECT_EQ(inkjet::FirmwareVersionText(reply + "\x1B\x1D"), u"V0102.0005 2025-08-01"_qs);
    EXPECT_FALSE(inkjet::FirmwareVersionText(reply.left(7)));
}

TEST(DirectSettingCoding, TheRuleNamesTheReplyBytesInsideTheBuffer)
{
    // The first two titles are the start and the count in decimal; blanks around them and further
    // titles are ignored. The range must end within 1024 bytes: 1023 + 1 fits, 1023 + 2 does not.
    // The row with 2147483647 must be refused although 6 plus that number does not fit in 32 bits.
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
        // Presence is compared first and ends the test on a mismatch, because the expected pair is
        // read below without another check.
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (range) {
            EXPECT_EQ(range->start, c.range->first);
            EXPECT_EQ(range->count, c.range->second);
        }
    }
    const QByteArray reply = bytes({0x1B, 0x1D, 0x1E, 0x05, 0x03, 0x01, 0x42, 0x01, 0x0a});
    // Bytes 6 to 8 as capital hex, each followed by a blank, the last one too.
    EXPECT_EQ(inkjet::SettingReplyText({6, 3}, reply), u"42 01 0A "_qs);
    // Starting at 7, three bytes would need index 9, but the reply ends at index 8. The range is
    // checked against the reply as well as against the buffer.
    EXPECT_FALSE(inkjet::SettingReplyText({7, 3}, reply));
}

} // namespace
} // namespace ps
