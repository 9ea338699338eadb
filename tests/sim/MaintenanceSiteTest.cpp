/*
 * Checks how long a simulated printer reports each status after framed commands and raw print
 * jobs, against the times set in the site text. The tests write bytes to a device, then sample its
 * status at times ahead of the simulated clock. Sampling leaves that clock where it is, so a test
 * that needs time to pass advances it itself. Device state carries over between the steps of one
 * test, so their order matters.
 */
#include "SimFixture.h"
#include "comm/RawJobs.h"

namespace ps {
namespace {

// An ink-jet printer whose maintenance timeline the site file sets.
constexpr char kSite[] = "[Printer.Ink]\nPort=USB001\nDriver=Veltrani VJ-310\n"
                         "[Device.ink]\nPort=USB001\nModelCode=3C10\nCleaningTime=5000\n"
                         "DeepCleaningTime=7000\nBearingCleaningTime=2000\nHeadChangeTime=3000\n"
                         "PrintJobTime=1500\n"
                         "[Printer.Dry]\nPort=USB002\nDriver=Veltrani VJ-310\n"
                         "[Device.dry]\nPort=USB002\nModelCode=3C10\nUsbPosition=1\n"
                         "NoInkCartridge=1\n";

class MaintenanceSiteTest : public test::SimFixture {
protected:
    MaintenanceSiteTest() : SimFixture(kSite) {}
    // The status byte over the ms that follow, sampled every 500 ms: when it changes, to what.
    std::vector<std::pair<int64_t, int>> statusChanges(const QString& id, int64_t forMs)
    {
        std::vector<std::pair<int64_t, int>> changes;
        const int64_t start = clock->monotonicMs();
        // The end is included: 1000 ms gives samples at 0, 500 and 1000. A change shows at the
        // first sample that sees it, so expected times are multiples of 500.
        for (int64_t t = 0; t <= forMs; t += 500) {
            const int status = device(id).lptStatus(start + t);
            if (changes.empty() || changes.back().second != status)
                changes.emplace_back(t, status);
        }
        return changes;
    }
    void send(const QString& id, const QByteArray& bytes) { site->write(&device(id), bytes); }
};

// A body that contains a zero byte must come with an explicit length, or the conversion from a
// literal ends at that zero.
QByteArray frame(const QByteArray& body)
{
    return QByteArray("\x1B\x1D\x1E") + body + QByteArray("\x1B\x1D\x1F");
}

using Changes = std::vector<std::pair<int64_t, int>>;

TEST_F(MaintenanceSiteTest, CleaningsLastWhatTheSiteSays)
{
    const struct {
        QByteArray command;
        int64_t ms;
    } cases[] = {
        {QByteArray("\x10\x01", 2), 5000},
        {QByteArray("\x10\x02", 2), 7000},
        {QByteArray("\x10\x06", 2), 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        send(u"ink"_qs, frame(c.command));
        EXPECT_EQ(statusChanges(u"ink"_qs, 10000), (Changes{{0, 42}, {c.ms, 0x18}}));
        // This passes the longest case, 7000 ms, so the next command meets an idle printer.
        clock->advanceMs(10000);
    }
}

TEST_F(MaintenanceSiteTest, ChangesHoldUntilFinishedOrAbandoned)
{
    send(u"ink"_qs, frame(QByteArray("\x11\x13\x00", 3)) + frame("\x10\x03"));
    clock->advanceMs(600000); // as long as the user takes
    EXPECT_EQ(statusChanges(u"ink"_qs, 1000), (Changes{{0, 44}}));
    // The serial is 16 characters, padded with spaces, and eight zero bytes follow. Only the
    // closing frame starts the 3000 ms of HeadChangeTime.
    send(u"ink"_qs,
         frame(QByteArray("\x11\x33\x04", 3) + "HEAD0001        " + QByteArray(8, '\0')) +
             frame("\x10\x07"));
    EXPECT_EQ(statusChanges(u"ink"_qs, 5000), (Changes{{0, 44}, {3000, 0x18}}));
    EXPECT_EQ(device(u"ink"_qs).inkjet().headSerial, QByteArray("HEAD0001        "));

    send(u"ink"_qs, frame("\x10\x03"));
    clock->advanceMs(1000);
    // Abandoning skips that wait: the first sample is already 0x18.
    send(u"ink"_qs, frame("\x10\x08") + frame("\x11\x13\x01"));
    EXPECT_EQ(statusChanges(u"ink"_qs, 1000), (Changes{{0, 0x18}}));
}

TEST_F(MaintenanceSiteTest, APrintJobIsKeptAndKeepsThePrinterBusy)
{
    const QByteArray job =
        QByteArray("\x1B@page", 6) + frame(QByteArray("\x10\x15\x4C\x00 caption", 12)) + "\x0C";
    ASSERT_TRUE(PrintRawJob(u"Ink"_qs, job.constData(), job.size()));
    ASSERT_EQ(device(u"ink"_qs).jobs().size(), 1u);
    EXPECT_EQ(device(u"ink"_qs).jobs()[0], job);
    EXPECT_EQ(statusChanges(u"ink"_qs, 2000), (Changes{{0, 31}, {1500, 0x18}}));
    // The most recent jobs are kept.
    for (int i = 0; i < 10; ++i)
        PrintRawJob(u"Ink"_qs, "x", 1);
    EXPECT_EQ(device(u"ink"_qs).jobs().size(), vprinter::VirtualPrinter::kMaxJobsKept);
}

TEST_F(MaintenanceSiteTest, WithoutCartridgeTheIdleStatusIs57)
{
    EXPECT_EQ(statusChanges(u"dry"_qs, 1000), (Changes{{0, 57}}));
    send(u"dry"_qs, frame("\x10\x01"));
    // This device sets no CleaningTime, so 30000 ms applies, and it returns to 57, not 0x18.
    EXPECT_EQ(statusChanges(u"dry"_qs, 31000), (Changes{{0, 42}, {30000, 57}}));
}

} // namespace
} // namespace ps
