#include "Clock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace ps {

QDateTime SystemClock::utcNow() const
{
    return QDateTime::currentDateTimeUtc();
}

int32_t SystemClock::timeZoneBiasMinutesAt(const QDateTime& utc) const
{
    // The C library's local time: it reads the zone once, where building a QTimeZone of the
    // system's zone parses the whole zone database entry on every first use.
    return -utc.toLocalTime().offsetFromUtc() / 60;
}

int64_t SystemClock::monotonicMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void SystemClock::sleepMs(int64_t ms)
{
    if (ms <= 0)
        QThread::yieldCurrentThread();
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

VirtualClock::VirtualClock(QDateTime startUtc, int32_t biasMinutes)
    : m_start(std::move(startUtc)), m_bias(biasMinutes)
{
}

VirtualClock::VirtualClock(QDateTime startUtc, QTimeZone zone)
    : m_start(std::move(startUtc)), m_bias(0), m_zone(std::move(zone))
{
}

int32_t VirtualClock::timeZoneBiasMinutesAt(const QDateTime& utc) const
{
    return m_zone ? -m_zone->offsetFromUtc(utc) / 60 : m_bias;
}

QDateTime VirtualClock::utcNow() const
{
    return m_start.addMSecs(m_nowMs.load());
}

int64_t VirtualClock::monotonicMs() const
{
    return m_nowMs.load();
}

void VirtualClock::sleepMs(int64_t ms)
{
    if (ms > 0)
        m_nowMs.fetch_add(ms);
}

QDateTime LocalWallClock(const Clock& clock)
{
    // One instant for both the time and its offset, so that the hour summer time begins or ends
    // gives the time the computer shows.
    const QDateTime utc = clock.utcNow();
    QDateTime local = utc.addSecs(-60 * qint64(clock.timeZoneBiasMinutesAt(utc)));
    local.setTimeSpec(Qt::UTC);
    return local;
}

} // namespace ps
