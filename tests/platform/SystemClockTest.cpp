/*
 * Under several zones set through TZ, the clock must give the bias as UTC minus local time in
 * minutes, so zones ahead of UTC are negative: Kolkata at UTC+5:30 gives -330, and St. John's in
 * winter at UTC-3:30 gives 210.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace ps {
namespace {

// Sets TZ for the test and puts back what was there.
class ZoneFromEnvironment {
public:
    // The old value is saved before TZ is overwritten. m_had tells an unset TZ from an empty one,
    // since qgetenv returns an empty array for both.
    explicit ZoneFromEnvironment(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneFromEnvironment()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(SystemClock, TheBiasIsTheComputersOffsetAtThatInstantSummerTimeIncluded)
{
    const struct {
        const char* zone;
        QDateTime utc;
        int32_t bias;
    } cases[] = {
        {"UTC", QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC), 0},
        {"Asia/Kolkata", QDateTime(QDate(2025, 1, 1), QTime(6, 30), Qt::UTC), -330},
        {"Asia/Kathmandu", QDateTime(QDate(2025, 1, 1), QTime(6, 30), Qt::UTC), -345},
        {"Europe/Berlin", QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC), -60},
        {"Europe/Berlin", QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC), -120},
        {"America/St_Johns", QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC), 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Must come before the clock is asked; its destructor restores TZ at the end of each pass.
        ZoneFromEnvironment zone(c.zone);
        SystemClock clock;
        EXPECT_EQ(clock.timeZoneBiasMinutesAt(c.utc), c.bias);
    }
}

} // namespace
} // namespace ps
