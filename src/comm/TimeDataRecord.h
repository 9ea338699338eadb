#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The printer data value "TimeData": the date and time of the last deep cleaning
// ("yyyy/mm/dd hh:nn:ss"), a blank, and the number of cleanings since ("2017/08/09 10:10:33 12").
namespace ps {

// The date and time part is the first 19 characters; the count starts at character 21.
inline constexpr int kTimeDataDateCharacters = 19;
inline constexpr int kTimeDataCountStart = 20;

// The cleaning count: the whole decimal number that starts at character 21. A missing, empty
// or non-numeric count, or one of more than nine digits, is 0.
int32_t TimeDataCount(const QString& text);

// The stored date and time, as a wall-clock time without a zone; nothing when the first 19
// characters are not "yyyy/mm/dd hh:nn:ss".
std::optional<QDateTime> TimeDataDate(const QString& text);

// The record after a head cleaning: the stored date part kept as it stands (its first 19
// characters, fewer when the text is shorter), a blank, and the count plus one.
QString TimeDataAfterCleaning(const QString& stored);

// The record after a deep cleaning at `now` (local wall-clock time): the new date, a blank,
// and the stored count plus two.
QString TimeDataAfterDeepCleaning(const QString& stored, const QDateTime& now);

// Whether a deep cleaning at `now` comes within `intervalHours` after the stored date. A date
// that does not parse, or lies after `now`, does not count.
bool DeepCleanTooSoon(const QString& stored, const QDateTime& now, uint32_t intervalHours);

} // namespace ps
