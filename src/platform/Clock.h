#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <atomic>
#include <optional>
#include <cstdint>

namespace ps {

// Every sleep, time-out and elapsed time of the program goes through the clock, so that the
// simulated platform can run on virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const = 0;
    // Minutes to add to local time to get UTC at the instant `utc`, summer time included (the
    // Windows bias: -60 in Central Europe in winter, -120 in summer, -330 in India).
    virtual int32_t timeZoneBiasMinutesAt(const QDateTime& utc) const = 0;
    // Milliseconds on a steady clock, for time-outs and elapsed times.
    virtual int64_t monotonicMs() const = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

// The machine's own clock.
class SystemClock : public Clock {
public:
    QDateTime utcNow() const override;
    int32_t timeZoneBiasMinutesAt(const QDateTime& utc) const override;
    int64_t monotonicMs() const override;
    void sleepMs(int64_t ms) override;
};

// Virtual time: a sleep advances it at once. Safe to use from the worker thread too. Its zone is
// a fixed bias, or a time zone whose offset follows the virtual instant (summer time).
class VirtualClock : public Clock {
public:
    explicit VirtualClock(QDateTime startUtc = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC),
                          int32_t biasMinutes = 0);
    VirtualClock(QDateTime startUtc, QTimeZone zone);
    QDateTime utcNow() const override;
    int32_t timeZoneBiasMinutesAt(const QDateTime& utc) const override;
    int64_t monotonicMs() const override;
    void sleepMs(int64_t ms) override;
    void advanceMs(int64_t ms) { sleepMs(ms); }

private:
    QDateTime m_start;
    int32_t m_bias;
    std::optional<QTimeZone> m_zone;
    std::atomic<int64_t> m_nowMs{0};
};

// The computer's wall-clock time now, as the date and time fields of a UTC value.
QDateTime LocalWallClock(const Clock& clock);

} // namespace ps
