// The virtual printer served over TCP: the server class in this process, and the vprinter
// program as a whole.

#include "vprinter-server/VPrinterServer.h"

#include "platform/Resources.h"
#include "platform/system/DriverStandIn.h"
#include "vprinter/ConfigFromScheme.h"
#include "vprinter/VPrinterTestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::frame;
using test::hex;

// Runs the event loop until done() holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QTimer tick;
    tick.start(5);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

PrinterConfig vd240()
{
    const auto scheme = Resources::find(QStringLiteral("VD-240_Settings.Dat"));
    return scheme ? configFromScheme(*scheme) : PrinterConfig{};
}

// Bytes that do not compress, the same every run.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20250101);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

const QByteArray kGetValues = hex("1B 1D 1E 05 03 01 10 1B 1D 1F");
const QByteArray kRecordingHeader = "printer-settings-trace 1\nprogram 1.2.0\nplatform sim\n"
                                    "printer Demo Printer\nmodel -\n";

// What the printer answers to bytes, asked directly.
QByteArray directReply(const PrinterConfig& config, const QByteArray& bytes)
{
    VirtualPrinter printer(config);
    printer.write(bytes, 0);
    return printer.read(1 << 20, 1 << 20);
}

std::unique_ptr<QTcpSocket> connectTo(const VPrinterServer& server)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.serverPort());
    EXPECT_TRUE(socket->waitForConnected(2000)) << socket->errorString().toStdString();
    return socket;
}

// Reads from the socket until it has `size` bytes or the time is up.
QByteArray readBytes(QTcpSocket& socket, qsizetype size, int timeoutMs = 2000)
{
    QByteArray got;
    waitUntil(
        [&] {
            got += socket.readAll();
            return got.size() >= size;
        },
        timeoutMs);
    return got;
}

TEST(ServerTest, RepliesReachTheClientAsTheyBecomeReadable)
{
    const struct Case {
        const char* name;
        int64_t latencyMs;
        int chunkBytes;
        QList<QByteArray> pieces;  // sent one after the other
        int64_t atLeastMs;         // before the last reply byte arrives
    } cases[] = {
        {"one write", 0, 0, {kGetValues}, 0},
        {"tail split across writes", 0, 0, {kGetValues.first(9), kGetValues.sliced(9)}, 0},
        {"two frames in one write", 0, 0, {kGetValues + kGetValues}, 0},
        {"latency and pieces", 40, 4, {kGetValues}, 40},
        // 64 requests at a time wait for their replies: four rounds of the latency.
        {"requests far ahead of slow replies", 30, 0, {kGetValues.repeated(200)}, 3 * 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterConfig config = vd240();
        config.latencyMs = c.latencyMs;
        config.replyChunkBytes = c.chunkBytes;
        config.chunkIntervalMs = 5;
        const QByteArray sent = c.pieces.join();
        const QByteArray expected = directReply(config, sent);
        ASSERT_TRUE(expected.startsWith(hex("1B 1D 1E 05 03")));

        VPrinterServer server(config);
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        auto client = connectTo(server);
        QElapsedTimer elapsed;
        elapsed.start();
        for (const QByteArray& piece : c.pieces) {
            client->write(piece);
            ASSERT_TRUE(waitUntil([&] { return client->bytesToWrite() == 0; }));
            if (c.pieces.size() > 1)
                runFor(20);
        }
        EXPECT_EQ(readBytes(*client, expected.size()), expected);
        EXPECT_GE(elapsed.elapsed(), c.atLeastMs);
        ASSERT_FALSE(server.printer().transcript().empty());
        EXPECT_EQ(server.printer().transcript().front().bytes, kGetValues);
    }
}

TEST(ServerTest, FloodsAreCutOffWithinTheLimits)
{
    constexpr qint64 kLimit = 256 * 1024;
    const struct Case {
        const char* name;
        QByteArray unit;         // sent over and over
        bool limitReceived;      // else the reply queue
        const char* reason;
    } cases[] = {
        {"menu reads, replies never read", frame("06 03"), false, "not read"},
        {"print data without end", QByteArray(4096, ' '), true, "received"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A menu that does not pack: every menu read is answered with about 256 KiB.
        PrinterConfig config = vd240();
        config.menuText = noise(256 * 1024);
        VPrinterServer server(config);
        if (c.limitReceived)
            server.setMaxReceivedBytes(kLimit);
        else
            server.setMaxQueuedBytes(kLimit);
        QStringList reasons;
        QObject::connect(&server, &VPrinterServer::clientDropped,
                         [&](const QString& reason) { reasons << reason; });
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        auto client = connectTo(server);
        // The client reads nothing: its system buffer stays small and Qt takes little.
        client->setReadBufferSize(4096);
        client->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);

        QByteArray batch;
        while (batch.size() < 32 * 1024)
            batch += c.unit;
        qint64 sent = 0;
        const bool cut = waitUntil(
            [&] {
                if (client->state() != QAbstractSocket::ConnectedState)
                    return true;
                if (client->bytesToWrite() < batch.size()) {
                    client->write(batch);
                    sent += batch.size();
                }
                return false;
            },
            10000);
        ASSERT_TRUE(cut) << "sent " << sent << " bytes";
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons.front().contains(QLatin1String(c.reason)))
            << reasons.front().toStdString();
        EXPECT_FALSE(server.hasClient());
        // One reply piece at most beyond the limit.
        EXPECT_LE(server.peakQueuedBytes(), kLimit + 64 * 1024);
        qint64 kept = 0;
        for (const TranscriptEntry& entry : server.printer().transcript())
            kept += entry.bytes.size();
        if (c.limitReceived) {
            EXPECT_LE(kept, kLimit);
        }

        // The next client is served as usual.
        auto next = connectTo(server);
        next->write(kGetValues);
        EXPECT_TRUE(readBytes(*next, 5).startsWith(hex("1B 1D 1E 05 03")));
    }
}

TEST(ServerTest, ClientsAreServedInTurn)
{
    VPrinterServer server(vd240());
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // All three connect before the server looks: the first is served, the others wait.
    auto first = connectTo(server);
    auto second = connectTo(server);
    auto third = connectTo(server);
    second->write(frame("05 03 01 11"));
    ASSERT_TRUE(second->waitForBytesWritten(1000));
    second->disconnectFromHost();  // leaves before its turn; what it sent still counts
    third->write(kGetValues);
    runFor(50);
    EXPECT_TRUE(server.hasClient());
    EXPECT_EQ(third->bytesAvailable(), 0);
    EXPECT_TRUE(server.printer().transcript().empty());

    first->disconnectFromHost();
    EXPECT_TRUE(readBytes(*third, 5).startsWith(hex("1B 1D 1E 05 03")));
    const auto& transcript = server.printer().transcript();
    ASSERT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript[0].bytes, frame("05 03 01 11"));
    EXPECT_EQ(transcript[1].bytes, kGetValues);
}

// A server left at its default drops a quiet client before a program waiting behind it gives
// up: the program's own wait for a reply starts after the quiet client's last byte at the
// earliest, so an idle time shorter than that wait always leaves the program time to be served.
TEST(ServerTest, TheDefaultIdleTimeIsShorterThanTheProgramsWaitForAReply)
{
    const VPrinterServer server(vd240());
    EXPECT_GT(server.idleTimeoutMs(), 0);
    EXPECT_LT(server.idleTimeoutMs(), kStandInReplyTimeoutMs);
}

// A client that sends one byte and waits is closed after the idle time-out, and the client
// behind it gets its reply.
TEST(ServerTest, AnIdleClientDoesNotBlockTheNext)
{
    constexpr int kIdleMs = 150;
    VPrinterServer server(vd240());
    server.setIdleTimeoutMs(kIdleMs);
    QStringList reasons;
    QObject::connect(&server, &VPrinterServer::clientDropped,
                     [&](const QString& reason) { reasons << reason; });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto idle = connectTo(server);
    idle->write(hex("1B"));
    ASSERT_TRUE(waitUntil([&] { return server.hasClient() && idle->bytesToWrite() == 0; }));
    auto next = connectTo(server);
    next->write(kGetValues);
    QElapsedTimer elapsed;
    elapsed.start();

    const QByteArray expected = directReply(vd240(), kGetValues);
    EXPECT_EQ(readBytes(*next, expected.size(), kIdleMs + 2000), expected);
    EXPECT_GE(elapsed.elapsed(), kIdleMs / 2) << "the idle client was served first";
    EXPECT_EQ(reasons, QStringList{QStringLiteral("idle for 150 ms")});
    EXPECT_TRUE(waitUntil([&] { return idle->state() == QAbstractSocket::UnconnectedState; }));
    // The printer got the idle client's byte, then the request.
    const auto& transcript = server.printer().transcript();
    ASSERT_EQ(transcript.size(), 2u);
    EXPECT_EQ(transcript[0].bytes, hex("1B"));
    EXPECT_EQ(transcript[1].bytes, kGetValues);
}

// Waiting for a reply that comes late is not idle.
TEST(ServerTest, AClientWaitingForASlowReplyIsNotIdle)
{
    PrinterConfig config = vd240();
    config.latencyMs = 300;
    VPrinterServer server(config);
    server.setIdleTimeoutMs(100);
    QStringList reasons;
    QObject::connect(&server, &VPrinterServer::clientDropped,
                     [&](const QString& reason) { reasons << reason; });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto client = connectTo(server);
    client->write(kGetValues);
    const QByteArray expected = directReply(config, kGetValues);
    EXPECT_EQ(readBytes(*client, expected.size()), expected);
    EXPECT_TRUE(reasons.isEmpty()) << reasons.join(u' ').toStdString();
    EXPECT_EQ(client->state(), QAbstractSocket::ConnectedState);
}

// The program, started as a separate process.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runProgram(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(PS_VPRINTER_EXE), args);
    ProgramRun run;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(ServerTest, TheProgramRefusesWhatItCannotServe)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.ini"));
    {
        QFile file(site);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Printer.Lonely]\nPort=USB009\nDriver=Veltrani VD-240\n");
    }
    const QString cut = dir.filePath(QStringLiteral("cut.trace"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecordingHeader + "0 vendor-usb > ok 1B 1D 1E 05 03 01");
    }
    const QString listen = QStringLiteral("127.0.0.1:0");
    const struct Case {
        QStringList args;
        int exitCode;
        const char* says;  // on stdout for --help, else on stderr
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "--listen"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--printer"),
          QStringLiteral("Nobody")},
         2,
         "Nobody"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--site"), site,
          QStringLiteral("--printer"), QStringLiteral("Lonely")},
         2,
         "no virtual printer"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--site"), site}, 2, "--printer"},
        {{QStringLiteral("--listen"), QStringLiteral("nowhere")}, 2, "host:port"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--idle-timeout"),
          QStringLiteral("soon")},
         2,
         "--idle-timeout wants milliseconds"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--idle-timeout"),
          QStringLiteral("-5")},
         2,
         "--idle-timeout wants milliseconds"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--transcript-limit"),
          QStringLiteral("64M")},
         2,
         "--transcript-limit wants a number of bytes"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--site"), dir.filePath("none.ini"),
          QStringLiteral("--printer"), QStringLiteral("Lonely")},
         2,
         "none.ini"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--replay"), cut},
         2,
         "cannot be replayed: line 6: the line is cut short"},
        {{QStringLiteral("--listen"), listen, QStringLiteral("--replay"), site},
         2,
         "cannot be replayed: line 1: not a recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(c.says))
            << run.out.toStdString() << run.err.toStdString();
    }
}

// Starts the program with these options after --listen 127.0.0.1:0; the port it listens on,
// or 0.
quint16 startProgram(QProcess& process, const QStringList& options)
{
    process.start(QStringLiteral(PS_VPRINTER_EXE),
                  QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} + options);
    QByteArray out;
    const bool ready = waitUntil(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains('\n') || process.state() == QProcess::NotRunning;
        },
        5000);
    EXPECT_TRUE(ready && out.startsWith("listening on 127.0.0.1:")) << out.toStdString();
    return out.trimmed().split(':').last().toUShort();
}

// A recording of the demo printer whose reply is not what the model would say: the client
// gets the recorded bytes; a frame the recording does not hold gets nothing, and the report
// when the client leaves names it.
TEST(ServerTest, TheProgramAnswersFromARecording)
{
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("run.trace"));
    {
        QFile file(recording);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecordingHeader + "0 vendor-usb > ok 1B 1D 1E 05 03 01 10 1B 1D 1F\n"
                                      "30 vendor-usb < ok 1B 1D 1E 05 03 01 10 01 07 1B 1D 1F\n");
    }
    QProcess process;
    const quint16 port = startProgram(process, {QStringLiteral("--replay"), recording});
    ASSERT_NE(port, 0);
    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(kGetValues);
        const QByteArray recorded = hex("1B 1D 1E 05 03 01 10 01 07 1B 1D 1F");
        ASSERT_NE(recorded, directReply(vd240(), kGetValues));
        EXPECT_EQ(readBytes(client, recorded.size()), recorded);
        client.write(hex("1B 1D 1E 05 01 1B 1D 1F"));
        client.flush();
        client.disconnectFromHost();
    }
    QByteArray err;
    EXPECT_TRUE(waitUntil([&] {
        err += process.readAllStandardError();
        return err.contains("replay of ");
    })) << err.toStdString();
    EXPECT_TRUE(err.contains("the printer was sent the frame 1B 1D 1E 05 01 1B 1D 1F (any "
                             "channel), which the recording does not hold; it holds nothing more"))
        << err.toStdString();
    EXPECT_TRUE(err.contains("replay of " + recording.toUtf8() +
                             ": 1 answered from the recording, 1 difference(s)"))
        << err.toStdString();
    process.kill();
    process.waitForFinished();
}

TEST(ServerTest, TheProgramServesTheDemoPrinter)
{
    QTemporaryDir dir;
    const QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    QProcess process;
    const quint16 port = startProgram(process, {QStringLiteral("--transcript"), transcript});
    ASSERT_NE(port, 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(kGetValues);
    const QByteArray expected = directReply(vd240(), kGetValues);
    EXPECT_EQ(readBytes(client, expected.size()), expected);
    process.kill();
    process.waitForFinished();

    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("FRAME 1B 1D 1E 05 03 01 10 1B 1D 1F"));
}

// A flood of requests from a client that then idles: the transcript file stops at the
// limit with its CUT line, and the client is closed after the idle time-out.
TEST(ServerTest, TheProgramBoundsItsTranscriptAndClosesIdleClients)
{
    QTemporaryDir dir;
    const QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    QProcess process;
    const quint16 port = startProgram(
        process, {QStringLiteral("--transcript"), transcript, QStringLiteral("--transcript-limit"),
                  QStringLiteral("4096"), QStringLiteral("--idle-timeout"), QStringLiteral("200")});
    ASSERT_NE(port, 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(kGetValues.repeated(2000));
    EXPECT_TRUE(
        waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
    QByteArray err;
    EXPECT_TRUE(waitUntil(
        [&] {
            err += process.readAllStandardError();
            return err.contains("client dropped: idle for 200 ms");
        },
        2000))
        << err.toStdString();
    process.kill();
    process.waitForFinished();

    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LE(text.size(), 4096);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().endsWith(" FRAME 1B 1D 1E 05 03 01 10 1B 1D 1F"));
    EXPECT_TRUE(
        lines.last().endsWith(" CUT transcript cut: the file reached its limit of 4096 bytes"))
        << lines.last().toStdString();
}

} // namespace
} // namespace ps::vprinter
