#pragma once

#include "vprinter/VirtualPrinter.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace ps::vprinter {

// Serves one virtual printer on a TCP port. The bytes a client sends are written into the
// printer as they arrive; the reply bytes the printer makes readable are sent back to that
// client as soon as they are readable (on the platform clock), so the printer's latency and
// chunking show on the wire.
//
// One client is served at a time, since the printer has one byte stream and one reply queue.
// While it is connected the server stops accepting: later clients wait in the system's listen
// queue and are served in turn once it leaves (a few accepted in the same moment wait inside
// the server, holding at most 64 KiB each; beyond kMaxWaitingClients they are closed). So that
// a client that sends nothing cannot keep the others waiting for ever, the served client is
// closed once it has been idle for idleTimeoutMs: nothing received from it and no reply
// byte sent to it, while the printer owes it nothing. When a client leaves, replies it did not
// get are thrown away.
//
// Limits per connection, since the bytes come from anyone who can connect:
// - reply bytes waiting to be sent (the client does not read): more than maxQueuedBytes
//   closes the connection;
// - requests whose replies the printer still holds (latency, pieces): after
//   kMaxRequestsAhead the server reads nothing more from the client until the printer has
//   sent them, so at most 64 KiB of received bytes wait in the server;
// - bytes received: the printer keeps everything it receives in its transcript, so more than
//   maxReceivedBytes closes the connection (0: no limit).
class VPrinterServer : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kDefaultMaxQueuedBytes = qint64(1) << 20;
    static constexpr qint64 kDefaultMaxReceivedBytes = qint64(64) << 20;
    // Shorter than the program's own wait for a reply (5 s): a client that went quiet never
    // keeps the printer from a program that is waiting to be served.
    static constexpr int kDefaultIdleTimeoutMs = 4000;
    static constexpr int kMaxWaitingClients = 4;
    static constexpr int kMaxRequestsAhead = 64;

    explicit VPrinterServer(PrinterConfig config, QObject* parent = nullptr);
    ~VPrinterServer() override;

    // Port 0 picks a free port; serverPort() tells which. False with errorString() when the
    // address cannot be used.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    QHostAddress serverAddress() const;
    quint16 serverPort() const;

    VirtualPrinter& printer() { return *m_printer; }

    void setMaxQueuedBytes(qint64 bytes) { m_maxQueued = bytes; }
    void setMaxReceivedBytes(qint64 bytes) { m_maxReceived = bytes; }
    // 0: a client may stay idle for ever.
    void setIdleTimeoutMs(int ms);
    int idleTimeoutMs() const { return m_idleTimeoutMs; }
    // The most reply bytes that ever waited to be sent to a client.
    qint64 peakQueuedBytes() const { return m_peakQueued; }
    bool hasClient() const { return m_client != nullptr; }

signals:
    void clientConnected(const QString& peer);
    void clientDisconnected();
    // The server closed the connection; why.
    void clientDropped(const QString& reason);

private:
    void takeConnections();
    void serve(QTcpSocket* socket);
    void serveNext();
    void receive();
    bool feedInput();
    qsizetype pieceEnd(QByteArrayView bytes, bool* tail);
    bool sendReadable();
    void timerFired();
    void idleTimerFired();
    void clientActive();
    void clientLeft();
    void dropClient(const QString& reason);
    static int64_t nowMs();

    std::unique_ptr<VirtualPrinter> m_printer;
    QTcpServer* m_server;
    QTimer* m_timer;
    QTimer* m_idleTimer;
    QTcpSocket* m_client = nullptr;
    std::deque<QPointer<QTcpSocket>> m_waiting;
    qint64 m_maxQueued = kDefaultMaxQueuedBytes;
    qint64 m_maxReceived = kDefaultMaxReceivedBytes;
    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    qint64 m_received = 0;
    qint64 m_peakQueued = 0;
    QByteArray m_input;             // received, not yet written into the printer
    qsizetype m_inputPos = 0;
    int m_requestsAhead = 0;        // frames written since the printer last had nothing to send
    uint8_t m_before[2] = {0, 0};  // the last two bytes written, for tails split across reads
};

} // namespace ps::vprinter
