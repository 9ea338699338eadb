// Run by cups-e2e.sh against its private cupsd: CUPS_SERVER names it, CUPS_TEST_QUEUE is a raw
// queue whose device is a virtual printer at 127.0.0.1:CUPS_TEST_PORT writing
// CUPS_TEST_TRANSCRIPT.
#include "comm/DriverChannel.h"
#include "comm/EmbeddedJobs.h"
#include "comm/RawJobs.h"
#include "comm/SpoolerQueries.h"
#include "platform/LastError.h"
#include "platform/system/CupsSpooler.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace ps {
namespace {

class CupsClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("CUPS_TEST_QUEUE"))
            GTEST_FAIL() << "run by tests/system/cups-e2e.sh, which starts the print server";
        queue = qEnvironmentVariable("CUPS_TEST_QUEUE");
    }
    test::TestPlatform platform;
    ScopedSpooler spooler{std::make_unique<CupsSpooler>()};
    QString queue;
};

TEST_F(CupsClientTest, TheQueueIsANetworkPortWithNothingQueued)
{
    QString port;
    bool online = false;
    ASSERT_TRUE(GetPrinterPort(queue, port, online));
    EXPECT_EQ(port, u"ZIZED_127.0.0.1:"_qs + qEnvironmentVariable("CUPS_TEST_PORT"));
    EXPECT_TRUE(online);
    EXPECT_EQ(Platform::spooler().jobStatuses(queue, 0, 10), QList<uint32_t>());
    // Names are compared without regard to case; no queue of a name that cannot be one.
    EXPECT_TRUE(Platform::spooler().canOpen(queue.toLower()));
    for (const char* name : {"", "No Such Queue", "../VD240", "VD240/instance", "Nope"})
        EXPECT_FALSE(Platform::spooler().canOpen(QString::fromUtf8(name))) << name;
}

TEST_F(CupsClientTest, TimeDataIsKeptPerQueue)
{
    const QString text = u"2026/12/01 09:00:00 3"_qs;
    ASSERT_TRUE(SetPrinterTimeData(queue, text, uint32_t(text.size() * 2)));
    QByteArray buffer;
    ASSERT_TRUE(GetPrinterTimeData(queue, buffer, 100));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()),
                                 buffer.size() / 2 - 1),
              text);
    // Too small a buffer: the value's size and "more data".
    EXPECT_FALSE(GetPrinterTimeData(queue, buffer, 10));
    EXPECT_EQ(GetLastError(), kErrorMoreData);
    EXPECT_FALSE(GetPrinterTimeData(u"Nope"_qs, buffer, 100));
}

TEST_F(CupsClientTest, TheDriverChannelReachesThePrinterOverTcp)
{
    char reply[64] = {};
    int32_t length = 64;
    const QByteArray getValues("\x1B\x1D\x1E\x05\x03\x03\x10\x14\x3F\x1B\x1D\x1F", 12);
    ASSERT_TRUE(DriverWriteAndRead(queue, getValues, length, reply, sizeof reply));
    ASSERT_GT(length, 6);
    EXPECT_EQ(QByteArray(reply, 3), QByteArray("\x1B\x1D\x1E"));
    EXPECT_EQ(QByteArray(reply + length - 3, 3), QByteArray("\x1B\x1D\x1F"));
}

// The hex of every byte the virtual printer recorded, frames and print data alike, in order.
QByteArray recordedHex()
{
    QFile file(qEnvironmentVariable("CUPS_TEST_TRANSCRIPT"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && (fields[1] == "RAW" || fields[1] == "FRAME"))
            hex += line.mid(fields[0].size() + fields[1].size() + 2) + ' ';
    }
    return hex;
}

TEST_F(CupsClientTest, ANozzleCheckJobArrivesAtThePrinterThroughTheQueue)
{
    const QString path = ExtractJob(u"HOLECHECK3C10"_qs, u"HoleCheck3C10.prn"_qs);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray job = file.readAll();
    ASSERT_FALSE(job.isEmpty());
    ASSERT_TRUE(SpoolRawData(queue, job, u"Nozzle check"_qs));
    const QByteArray expected = job.toHex(' ').toUpper();
    // The server hands the job to the printer on its own time: a bounded wait.
    bool arrived = false;
    for (int i = 0; i < 900 && !arrived; ++i) {
        arrived = recordedHex().contains(expected);
        if (!arrived)
            QThread::msleep(100);
    }
    EXPECT_TRUE(arrived) << "the printer did not receive the " << job.size() << "-byte job";
    for (int i = 0; i < 600 && !Platform::spooler().jobStatuses(queue, 0, 10)->isEmpty(); ++i)
        QThread::msleep(100);
    EXPECT_EQ(Platform::spooler().jobStatuses(queue, 0, 10), QList<uint32_t>());
}

} // namespace
} // namespace ps
