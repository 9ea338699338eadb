/*
 * Checks a text record made of a 19-character time, a blank and a count, and the hex command that
 * carries a head serial. An ordinary cleaning keeps the time and adds 1 to the count; a deep
 * cleaning writes a new time and adds 2. The recorded time then decides whether another deep
 * cleaning is too soon. The tests pass in the current time themselves, so results do not depend on
 * when they run.
 */
#include "comm/TimeDataRecord.h"
#include "comm/HeadSerial.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// UTC has no daylight-saving jumps, so each wall time used here exists exactly once.
QDateTime wall(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(TimeDataRecord, TheCountIsTheWholeNumberFromCharacter21)
{
    // Digits are read from index 20 up to the first other character, so "12x" counts as 12. Nine
    // digits are still read, and 999999999 grows to 1000000000, but the ten digits of 1234567890
    // count as 0. An unreadable count is thus replaced by 1 after a cleaning, while the time in
    // front is kept.
    const struct {
        const char16_t* stored;
        int32_t count;
        const char16_t* afterCleaning;
    } cases[] = {
        {u"2017/08/09 10:10:33 0", 0, u"2017/08/09 10:10:33 1"},
        {u"2017/08/09 10:10:33 9", 9, u"2017/08/09 10:10:33 10"},
        {u"2017/08/09 10:10:33 10", 10, u"2017/08/09 10:10:33 11"},
        {u"2017/08/09 10:10:33 12x", 12, u"2017/08/09 10:10:33 13"},
        {u"2017/08/09 10:10:33 ", 0, u"2017/08/09 10:10:33 1"},           // empty count
        {u"2017/08/09 10:10:33", 0, u"2017/08/09 10:10:33 1"},            // no count
        {u"2017/08/09 10:10:33 x7", 0, u"2017/08/09 10:10:33 1"},         // not a number
        {u"2017/08/09 10:10:33 1234567890", 0, u"2017/08/09 10:10:33 1"}, // too long to count
        {u"2017/08/09 10:10:33 999999999", 999999999, u"2017/08/09 10:10:33 1000000000"},
        {u"garbage", 0, u"garbage 1"}, // shorter than a date: kept as it stands
        {u"", 0, u" 1"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(TimeDataCount(stored), c.count);
        EXPECT_EQ(TimeDataAfterCleaning(stored), QString::fromUtf16(c.afterCleaning));
    }
}

TEST(TimeDataRecord, DeepCleaningWritesTheTimeAndAddsTwo)
{
    // The count carries over although the time is replaced: 0 + 2 gives 2, and below 9 + 2 gives
    // 11. A record too short to hold a count starts from 0. Single-digit months, days and hours
    // are padded with a zero.
    EXPECT_EQ(TimeDataAfterDeepCleaning(u"2017/08/09 10:10:33 0"_qs, wall(2026, 12, 1, 9, 5, 7)),
              u"2026/12/01 09:05:07 2"_qs);
    EXPECT_EQ(TimeDataAfterDeepCleaning(u"2017/08/09 10:10:33 9"_qs, wall(2026, 1, 2, 23, 0, 0)),
              u"2026/01/02 23:00:00 11"_qs);
    EXPECT_EQ(TimeDataAfterDeepCleaning(u"short"_qs, wall(2026, 1, 2, 23, 0, 0)),
              u"2026/01/02 23:00:00 2"_qs);
}

TEST(TimeDataRecord, DeepCleaningWaitsForTheInterval)
{
    // Noon puts the 12-hour limit exactly at midnight: a record from 00:00:01 is still too soon,
    // one from 00:00:00 is not. A time in the future or one that cannot be read does not block
    // cleaning, so a damaged record cannot lock it out.
    const QDateTime now = wall(2026, 12, 1, 12, 0, 0);
    const struct {
        const char16_t* stored;
        uint32_t hours;
        bool tooSoon;
    } cases[] = {
        {u"2026/12/01 00:00:01 3", 12, true},  // 11:59:59 ago
        {u"2026/12/01 00:00:00 3", 12, false}, // exactly 12 hours ago
        {u"2026/11/30 23:00:00 3", 12, false},
        {u"2026/12/01 11:00:00 3", 0, false},  // no interval
        {u"2026/12/01 12:00:00 3", 12, true},  // just now
        {u"2026/12/02 08:00:00 3", 12, false}, // in the future
        {u"2017/08/09 10:10:33 0", 12, false},
        {u"2026/13/45 10:10:33 0", 12, false}, // not a date
        {u"2026/12/01", 12, false},            // too short
        {u"", 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stored).toStdString());
        EXPECT_EQ(DeepCleanTooSoon(QString::fromUtf16(c.stored), now, c.hours), c.tooSoon);
    }
}

TEST(HeadSerial, LengthAndCharactersDecide)
{
    // Lengths 7 and 16 are accepted, 6 and 17 refused. The rows with the accented letter and the
    // tab are 7 characters long, so it is the character that rules them out; blank and tilde are
    // allowed.
    const struct {
        QString serial;
        bool accepted;
    } cases[] = {
        {u"ABC1234"_qs, true},   {u"ABCDEFGH12345678"_qs, true},
        {u"ABC123"_qs, false},   {u"ABCDEFGH123456789"_qs, false},
        {u"ABC 123~"_qs, true},  {u"ABC123\u00E9"_qs, false}, // one byte per character: ASCII only
        {u"ABC123\t"_qs, false}, {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        EXPECT_EQ(HeadSerialAcceptable(c.serial), c.accepted);
        // A refused serial gives an empty command, so the check and the command agree.
        EXPECT_EQ(HeadChangeFinishCommand(c.serial).isEmpty(), !c.accepted);
    }
}

TEST(HeadSerial, TheFinishingCommandCarriesTheSerialPaddedToSixteen)
{
    // The seven characters of ABC1234 become 41 to 34 in hex, and nine blanks (20) fill them up to
    // 16 bytes. A second, separate frame follows in the same text.
    EXPECT_EQ(HeadChangeFinishCommand(u"ABC1234"_qs),
              u"1B1D1E 113304 41424331323334202020202020202020 0000000000000000 1B1D1F "
              "1B1D1E 1007 1B1D1F"_qs);
    // The length 3 keeps the leading zero byte and cuts off the z, leaving 00, 7F and 20.
    EXPECT_EQ(BytesToHexString(QByteArray("\x00\x7F z", 3)), u"007F20"_qs);
}

} // namespace
} // namespace ps
