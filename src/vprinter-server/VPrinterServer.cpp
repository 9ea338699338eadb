#include "VPrinterServer.h"

#include "platform/Platform.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace ps::vprinter {

namespace {

// What Qt holds for a client before the server takes it, and how much is taken at once.
constexpr qint64 kReadBufferBytes = 64 * 1024;
// Replies are taken from the printer in pieces of this size, so the queue limit is checked
// every so often even for a large reply.
constexpr int kReplyPieceBytes = 64 * 1024;

QString peerText(const QTcpSocket& socket)
{
    const QHostAddress address = socket.peerAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    return host + u':' + QString::number(socket.peerPort());
}

} // namespace

VPrinterServer::VPrinterServer(PrinterConfig config, QObject* parent)
    : QObject(parent),
      m_printer(std::make_unique<VirtualPrinter>(std::move(config))),
      m_server(new QTcpServer(this)),
      m_timer(new QTimer(this)),
      m_idleTimer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &VPrinterServer::timerFired);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &VPrinterServer::idleTimerFired);
    connect(m_server, &QTcpServer::newConnection, this, &VPrinterServer::takeConnections);
}

VPrinterServer::~VPrinterServer()
{
    // The sockets go first, without telling this server, while the printer is still there.
    m_timer->stop();
    m_idleTimer->stop();
    if (m_client)
        m_client->disconnect(this);
    delete m_server;
}

bool VPrinterServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server->listen(address, port);
}

QString VPrinterServer::errorString() const
{
    return m_server->errorString();
}

QHostAddress VPrinterServer::serverAddress() const
{
    return m_server->serverAddress();
}

quint16 VPrinterServer::serverPort() const
{
    return m_server->serverPort();
}

void VPrinterServer::setIdleTimeoutMs(int ms)
{
    m_idleTimeoutMs = std::max(0, ms);
    if (m_client)
        clientActive();
}

int64_t VPrinterServer::nowMs()
{
    return Platform::clock().monotonicMs();
}

void VPrinterServer::takeConnections()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // Set before the event loop runs again, so that Qt never holds more than this.
        socket->setReadBufferSize(kReadBufferBytes);
        if (!m_client) {
            serve(socket);
        } else if (m_waiting.size() < size_t(kMaxWaitingClients)) {
            m_waiting.emplace_back(socket);  // kept even when it closes: what it sent counts
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
}

void VPrinterServer::serve(QTcpSocket* socket)
{
    m_client = socket;
    m_received = 0;
    m_input.clear();
    m_inputPos = 0;
    m_requestsAhead = 0;
    m_before[0] = m_before[1] = 0;
    m_server->pauseAccepting();
    connect(socket, &QTcpSocket::readyRead, this, &VPrinterServer::receive);
    connect(socket, &QTcpSocket::disconnected, this, &VPrinterServer::clientLeft);
    emit clientConnected(peerText(*socket));
    clientActive();
    // Bytes that came while it waited; it may have closed since.
    if (m_client == socket)
        receive();
    if (m_client == socket && socket->state() != QAbstractSocket::ConnectedState)
        clientLeft();
}

void VPrinterServer::serveNext()
{
    if (m_client)
        return;
    while (!m_waiting.empty()) {
        const QPointer<QTcpSocket> next = m_waiting.front();
        m_waiting.pop_front();
        if (next) {
            serve(next);
            return;
        }
    }
    m_server->resumeAccepting();
}

void VPrinterServer::receive()
{
    QTcpSocket* socket = m_client;
    while (socket && m_client == socket) {
        if (!feedInput())
            return;
        if (m_inputPos < m_input.size())
            return;  // held back until the printer has sent its replies
        if (socket->bytesAvailable() <= 0)
            return;
        m_input = socket->read(kReadBufferBytes);
        m_inputPos = 0;
        if (m_input.isEmpty())
            return;
        m_received += m_input.size();
        clientActive();
        if (m_maxReceived > 0 && m_received > m_maxReceived) {
            dropClient(QStringLiteral("more than %1 bytes received").arg(m_maxReceived));
            return;
        }
    }
}

// The printer answers only when a frame ends, at a tail 1B 1D 1F. The input is written up
// to one tail at a time and whatever that frame made readable is sent before the next, so
// that a burst of requests cannot pile up replies inside the printer unchecked; once
// kMaxRequestsAhead frames wait for replies the printer holds back, the rest waits.
// False when the client was dropped.
bool VPrinterServer::feedInput()
{
    while (m_inputPos < m_input.size() && m_requestsAhead < kMaxRequestsAhead) {
        const QByteArrayView rest = QByteArrayView(m_input).sliced(m_inputPos);
        bool frameEnd = false;
        QByteArrayView piece = rest.first(pieceEnd(rest, &frameEnd));
        m_inputPos += piece.size();
        while (!piece.isEmpty()) {
            const int accepted = m_printer->write(piece, nowMs());
            if (accepted <= 0) {
                dropClient(QStringLiteral("the printer takes no bytes (unplugged)"));
                return false;
            }
            piece = piece.sliced(std::min<qsizetype>(accepted, piece.size()));
        }
        if (!sendReadable())
            return false;
        if (frameEnd && m_printer->nextReadableAtMs() >= 0)
            ++m_requestsAhead;
    }
    if (m_inputPos >= m_input.size()) {
        m_input.clear();
        m_inputPos = 0;
    }
    return true;
}

// Where the first frame tail in bytes ends (it may begin in the bytes before), or all.
qsizetype VPrinterServer::pieceEnd(QByteArrayView bytes, bool* tail)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uint8_t(bytes[i]);
        *tail = m_before[0] == 0x1B && m_before[1] == 0x1D && byte == 0x1F;
        m_before[0] = m_before[1];
        m_before[1] = byte;
        if (*tail)
            return i + 1;
    }
    return bytes.size();
}

// Sends every reply byte readable now and sets the timer for the next. False when the
// client was dropped.
bool VPrinterServer::sendReadable()
{
    QTcpSocket* socket = m_client;
    if (!socket)
        return false;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // It has gone; what it asked for is not sent.
        m_printer->clearOutput();
        m_requestsAhead = 0;
        m_timer->stop();
        return true;
    }
    const int64_t now = nowMs();
    for (;;) {
        const QByteArray bytes = m_printer->read(kReplyPieceBytes, now);
        if (bytes.isEmpty())
            break;
        socket->write(bytes);
        clientActive();
        if (socket->bytesToWrite() > m_maxQueued / 2)
            socket->flush();  // hand what the system takes to it now
        m_peakQueued = std::max(m_peakQueued, socket->bytesToWrite());
        if (socket->bytesToWrite() > m_maxQueued) {
            dropClient(QStringLiteral("more than %1 reply bytes not read").arg(m_maxQueued));
            return false;
        }
    }
    const int64_t next = m_printer->nextReadableAtMs();
    if (next < 0) {
        m_requestsAhead = 0;
        m_timer->stop();
    } else {
        const int64_t wait = std::clamp<int64_t>(next - now, 1, std::numeric_limits<int>::max());
        m_timer->start(std::chrono::milliseconds(wait));
    }
    return true;
}

void VPrinterServer::timerFired()
{
    // Input held back goes on once the printer has sent what it owed.
    if (sendReadable() && m_requestsAhead < kMaxRequestsAhead)
        receive();
}

// The idle time counts again from now.
void VPrinterServer::clientActive()
{
    if (m_idleTimeoutMs > 0)
        m_idleTimer->start(m_idleTimeoutMs);
    else
        m_idleTimer->stop();
}

void VPrinterServer::idleTimerFired()
{
    if (!m_client)
        return;
    // Waiting for the printer's replies (latency, held-back requests) is not idle.
    if (m_printer->nextReadableAtMs() >= 0 || m_inputPos < m_input.size()) {
        clientActive();
        return;
    }
    dropClient(QStringLiteral("idle for %1 ms").arg(m_idleTimeoutMs));
}

void VPrinterServer::clientLeft()
{
    // What it sent before it closed still reaches the printer.
    if (m_client && m_client->isReadable())
        receive();
    dropClient({});
}

void VPrinterServer::dropClient(const QString& reason)
{
    QTcpSocket* socket = std::exchange(m_client, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_timer->stop();
    m_idleTimer->stop();
    m_printer->clearOutput();
    m_input.clear();
    m_inputPos = 0;
    if (!reason.isEmpty())
        emit clientDropped(reason);
    emit clientDisconnected();
    // Not from inside the old client's signal.
    QMetaObject::invokeMethod(this, &VPrinterServer::serveNext, Qt::QueuedConnection);
}

} // namespace ps::vprinter
