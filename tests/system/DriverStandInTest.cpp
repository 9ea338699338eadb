// The stand-in for the maker's driver on a network queue: the command goes out over TCP and the
// reply comes back into the program's section, whatever the peer does.
#include "platform/system/DriverStandIn.h"
#include "platform/DriverSection.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ps {
namespace {

using namespace std::chrono;

const QByteArray kCommand("\x1B\x1D\x1E\x05\x03\x03\x10\x14\x3F\x1B\x1D\x1F", 12);
const QByteArray kReply("\x1B\x1D\x1E\x05\x83\x10\x01\x14\x02\x1B\x1D\x1F", 12);

enum class Peer { Replies, RepliesInPieces, Closes, Stalls, Floods };

// One connection on a port of 127.0.0.1, answered as `behaviour` says; what it received.
class TcpPeer {
public:
    explicit TcpPeer(Peer behaviour) : m_behaviour(behaviour)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 1);
        m_thread = std::thread([this] { serve(); });
    }
    ~TcpPeer()
    {
        finish();
        ::close(m_listener);
    }
    uint16_t port() const { return m_port; }
    // What it received, once it is done.
    QByteArray received()
    {
        finish();
        return m_received;
    }
    void finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int64_t floodedBytes() const { return m_flooded; }

private:
    void serve()
    {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        char buffer[256];
        while (m_received.size() < kCommand.size()) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_received.append(buffer, n);
        }
        switch (m_behaviour) {
        case Peer::Replies:
            ::send(client, kReply.constData(), size_t(kReply.size()), MSG_NOSIGNAL);
            break;
        case Peer::RepliesInPieces:
            ::send(client, kReply.constData(), 5, MSG_NOSIGNAL);
            std::this_thread::sleep_for(milliseconds(30));
            ::send(client, kReply.constData() + 5, size_t(kReply.size() - 5), MSG_NOSIGNAL);
            break;
        case Peer::Closes:
            break;
        case Peer::Stalls:
            while (!m_stop)
                std::this_thread::sleep_for(milliseconds(5));
            break;
        case Peer::Floods: {
            const QByteArray noise(65536, '\x55');
            while (!m_stop) {
                const ssize_t n = ::send(client, noise.constData(), size_t(noise.size()),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    m_flooded += n;
                else
                    std::this_thread::sleep_for(milliseconds(1));
            }
            break;
        }
        }
        ::close(client);
    }

    Peer m_behaviour;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    QByteArray m_received;
    std::atomic<int64_t> m_flooded{0};
};

// The program's side of the section: the command in, the wanted reply length.
class Section {
public:
    explicit Section(uint32_t wanted)
        : m_name(DriverSection::name(uint32_t(QCoreApplication::applicationPid()) + 7000000u)),
          m_section(Platform::sharedSections().createOrOpen(m_name, DriverSection::kSize))
    {
        uint8_t* base = m_section->data();
        qToLittleEndian<uint32_t>(uint32_t(kCommand.size()),
                                  base + DriverSection::kWriteLengthOffset);
        qToLittleEndian<uint32_t>(wanted, base + DriverSection::kReadLengthOffset);
        std::memcpy(base + DriverSection::kDataOffset, kCommand.constData(),
                    size_t(kCommand.size()));
        // What lies beyond the reply must stay as it was.
        std::memset(base + DriverSection::kDataOffset + kCommand.size(), 0xEE, 4096);
    }
    ~Section() { Platform::sharedSections().remove(m_name); }
    const QString& name() const { return m_name; }
    uint32_t readLength() const
    {
        return qFromLittleEndian<uint32_t>(m_section->data() + DriverSection::kReadLengthOffset);
    }
    QByteArray data(int count) const
    {
        return QByteArray(
            reinterpret_cast<const char*>(m_section->data() + DriverSection::kDataOffset), count);
    }

private:
    QString m_name;
    std::unique_ptr<SharedSection> m_section;
};

DeviceTarget tcpTarget(uint16_t port)
{
    DeviceTarget target;
    target.kind = DeviceTarget::Kind::Tcp;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    return target;
}

TEST(DriverStandInTest, TheReplyComesBackWhateverThePeerDoes)
{
    const struct {
        Peer peer;
        uint32_t wanted;
        bool ok;
        QByteArray reply;
        int64_t maxMs;
    } cases[] = {
        {Peer::Replies, 64, true, kReply, 1000},
        // A reply in pieces is read until its tail, not cut at the first piece.
        {Peer::RepliesInPieces, 64, true, kReply, 1000},
        // A set command wants no reply: the send alone is the exchange.
        {Peer::Closes, 0, true, QByteArray(), 1000},
        // A peer that closes without a word, or says nothing: a failure, bounded by the time-out.
        {Peer::Closes, 64, false, QByteArray(), 1000},
        {Peer::Stalls, 64, false, QByteArray(), 1000},
        // A peer that floods is read no further than what was asked for.
        {Peer::Floods, 10, true, QByteArray(10, '\x55'), 1000},
    };
    for (const auto& c : cases) {
        TcpPeer peer(c.peer);
        Section section(c.wanted);
        const auto start = steady_clock::now();
        const PrinterDataReply answer =
            ExchangeThroughSection(tcpTarget(peer.port()), section.name(), 300);
        const int64_t tookMs = duration_cast<milliseconds>(steady_clock::now() - start).count();
        const int index = int(&c - cases);
        EXPECT_EQ(answer.error, 0u) << index;
        ASSERT_EQ(answer.data.size(), 4) << index;
        EXPECT_EQ(answer.data[0] != 0, c.ok) << index;
        EXPECT_EQ(section.readLength(), uint32_t(c.reply.size())) << index;
        EXPECT_EQ(section.data(int(c.reply.size())), c.reply) << index;
        EXPECT_EQ(section.data(int(c.reply.size()) + 1).back(),
                  c.reply.size() < kCommand.size() ? kCommand[c.reply.size()] : '\xEE')
            << index;
        EXPECT_LT(tookMs, c.maxMs) << index;
        EXPECT_EQ(peer.received(), kCommand) << index;
    }
}

// A port of 127.0.0.1 that nobody listens on.
uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(DriverStandInTest, NoPrinterBehindTheQueueFailsAtOnce)
{
    // Nobody on the port; a USB queue whose printer is not attached; a parallel port that does
    // not exist; a device of no kind the stand-in reaches.
    DeviceTarget usb;
    usb.kind = DeviceTarget::Kind::Usb;
    DeviceTarget parallel;
    parallel.kind = DeviceTarget::Kind::Parallel;
    parallel.deviceFile = QStringLiteral("/nonexistent/lp0");
    for (const DeviceTarget& target : {tcpTarget(closedPort()), usb, parallel, DeviceTarget()}) {
        Section section(64);
        const auto start = steady_clock::now();
        const PrinterDataReply answer = ExchangeThroughSection(target, section.name(), 2000);
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 1000);
        EXPECT_EQ(answer.data, QByteArray("\0\0\0\0", 4));
        EXPECT_EQ(section.readLength(), 0u);
    }
    // No section: the program's side made none.
    const PrinterDataReply answer =
        ExchangeThroughSection(tcpTarget(closedPort()), u"Session\\999999\\VTPRW_APP1"_qs, 300);
    EXPECT_EQ(answer.error, 2u);
}

} // namespace
} // namespace ps
