// A print server that answers without end: every request ends within the request limit.
#include "platform/system/CupsSpooler.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/time.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ps {
namespace {

// Accepts connections on a loopback port and answers each request with a valid IPP reply
// whose attributes never end. Stops when the client goes, and in any case after 60 s.
class StreamingServer {
public:
    StreamingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamingServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        QElapsedTimer running;
        running.start();
        while (!m_stop && running.elapsed() < 60000) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            // A client that stops reading must not block the server past its stop.
            const timeval wait{0, 100000};
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            char request[4096];
            (void)::read(client, request, sizeof request);
            const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                                "Content-Length: 100000000000\r\n\r\n"
                                "\x02\x00\x00\x00\x00\x00\x00\x01\x01";
            bool open = ::send(client, head, sizeof head - 1, MSG_NOSIGNAL) > 0;
            // attributes-charset = utf-8, again and again
            const char attribute[] = "\x47\x00\x02\x61\x62\x00\x05utf-8";
            while (open && !m_stop && running.elapsed() < 60000)
                open = ::send(client, attribute, sizeof attribute - 1, MSG_NOSIGNAL) > 0 ||
                       errno == EAGAIN || errno == EINTR;
            ::close(client);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(CupsRequestLimit, AServerThatStreamsWithoutEndCannotHoldARequest)
{
    StreamingServer server;
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(server.port()));
    CupsSpooler::setRequestLimitMs(1000);
    CupsSpooler spooler;
    QElapsedTimer took;
    took.start();
    const auto names = spooler.printerNames();
    const QString error = names ? QString() : names.error();
    EXPECT_FALSE(names) << names->size();
    EXPECT_TRUE(error.contains(u"did not answer"_qs)) << error.toStdString();
    // The limit and the moment the library takes to see the socket shut down.
    EXPECT_LT(took.elapsed(), 10000);
}

} // namespace
} // namespace ps
