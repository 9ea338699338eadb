/*
 * Reads and rewrites the text that holds a cleaning date and a cleaning count at fixed positions.
 * TimeDataCount and TimeDataDate parse the two parts independently, so a bad date does not lose
 * the count; the other functions build the next record or measure the time since the stored date.
 */
#include "TimeDataRecord.h"

namespace ps {

namespace {

constexpr int kMaxCountDigits = 9; // any count of nine digits plus two still fits

const QString& dateFormat()
{
    static const QString format = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    return format;
}

} // namespace

int32_t TimeDataCount(const QString& text)
{
    int end = kTimeDataCountStart;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    const int digits = end - kTimeDataCountStart;
    // "2017/08/09 10:10:33 12" gives 22 - 20 = 2 digits. A text too short for a count gives 0
    // digits and returns here, before sliced could go out of range.
    if (digits <= 0 || digits > kMaxCountDigits)
        return 0;
    return QStringView(text).sliced(kTimeDataCountStart, digits).toInt();
}

std::optional<QDateTime> TimeDataDate(const QString& text)
{
    if (text.size() < kTimeDataDateCharacters)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(text.left(kTimeDataDateCharacters), dateFormat());
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::UTC); // a wall-clock time: compared with wall-clock times only
    return date;
}

QString TimeDataAfterCleaning(const QString& stored)
{
    return stored.left(kTimeDataDateCharacters) + u' ' + QString::number(TimeDataCount(stored) + 1);
}

QString TimeDataAfterDeepCleaning(const QString& stored, const QDateTime& now)
{
    return now.toString(dateFormat()) + u' ' + QString::number(TimeDataCount(stored) + 2);
}

bool DeepCleanTooSoon(const QString& stored, const QDateTime& now, uint32_t intervalHours)
{
    const std::optional<QDateTime> last = TimeDataDate(stored);
    if (!last)
        return false;
    QDateTime wallNow = now;
    // Both times carry the same spec, so secsTo compares clock readings without a zone or
    // daylight-saving shift.
    wallNow.setTimeSpec(Qt::UTC);
    const int64_t elapsed = last->secsTo(wallNow);
    // For 24 hours the limit is 86400 seconds, and exactly 86400 is no longer too soon. The 64-bit
    // product cannot overflow for any interval.
    return elapsed >= 0 && elapsed < int64_t(intervalHours) * 3600;
}

} // namespace ps
