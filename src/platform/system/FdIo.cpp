/*
 * Moves bytes over device files and sockets against a deadline on the platform clock. The
 * descriptors come from connectTcp or openDevice, both of which hand them over non-blocking; the
 * caller owns and closes them. Connecting, writing and reading all do their waiting in waitReady,
 * so a deadline made once with deadlineAfter can be passed through several calls and bounds their
 * waits together.
 */
#include "FdIo.h"

#include "../Platform.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ps::FdIo {

namespace {

// The longest real wait between two looks at the platform clock.
constexpr int kSliceMs = 50;

// Steady real time, unaffected by changes to the wall clock; it measures how long a poll really
// took.
int64_t realMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

int64_t deadlineAfter(int64_t timeoutMs)
{
    // A negative time-out counts as 0, which still allows one look at the descriptor.
    return Platform::clock().monotonicMs() + std::max<int64_t>(0, timeoutMs);
}

Outcome waitReady(int fd, short events, int64_t deadlineMs)
{
    Clock& clock = Platform::clock();
    for (;;) {
        const int64_t before = clock.monotonicMs();
        const int64_t left = deadlineMs - before;
        pollfd p{fd, events, 0};
        const int64_t realBefore = realMs();
        // With 120 ms left on a clock that follows real time, the waits are about 50, 50 and 20
        // ms. Once the deadline has passed the wait is 0, but poll still runs, so a descriptor
        // that is already ready counts as Done and not as TimedOut.
        const int ready = ::poll(&p, 1, int(std::clamp<int64_t>(left, 0, kSliceMs)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Outcome::Failed;
        }
        if (ready > 0) {
            // Readiness is tested before the hang-up, so bytes a peer sent before closing can
            // still be read.
            if (p.revents & events)
                return Outcome::Done;
            return (p.revents & POLLHUP) ? Outcome::Closed : Outcome::Failed;
        }
        if (left <= 0)
            return Outcome::TimedOut;
        // A clock that stood still while the slice passed is moved on by it.
        const int64_t slept = realMs() - realBefore;
        // If the slice took 50 ms and the platform clock moved 0, it is advanced by 50; without
        // this a standing clock would never reach the deadline and the loop would not end.
        const int64_t moved = clock.monotonicMs() - before;
        if (moved < slept)
            clock.sleepMs(slept - moved);
    }
}

// After TimedOut, Failed or Closed, `written` still holds the bytes that went out before, so a
// caller can tell a partial transfer from none.
Outcome writeAll(int fd, QByteArrayView bytes, int64_t deadlineMs, int64_t& written)
{
    written = 0;
    while (written < bytes.size()) {
        const Outcome ready = waitReady(fd, POLLOUT, deadlineMs);
        if (ready != Outcome::Done)
            return ready;
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that would
        // end the program. Device files refuse send with ENOTSOCK and take the plain write below.
        const ssize_t n =
            ::send(fd, bytes.data() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, bytes.data() + written, size_t(bytes.size() - written));
            if (w < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (w < 0)
                return errno == ENODEV || errno == EIO ? Outcome::Closed : Outcome::Failed;
            written += w;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return errno == EPIPE || errno == ECONNRESET ? Outcome::Closed : Outcome::Failed;
        written += n;
    }
    return Outcome::Done;
}

Outcome readSome(int fd, char* buffer, int32_t maxCount, int64_t deadlineMs, int32_t& count)
{
    count = 0;
    if (maxCount <= 0)
        return Outcome::Done;
    for (;;) {
        const Outcome ready = waitReady(fd, POLLIN, deadlineMs);
        if (ready != Outcome::Done)
            return ready;
        const ssize_t n = ::read(fd, buffer, size_t(maxCount));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return errno == ENODEV || errno == EIO || errno == ECONNRESET ? Outcome::Closed
                                                                          : Outcome::Failed;
        // End of file is reported as Closed with a count of 0, so Done with a positive maxCount
        // means at least one byte.
        if (n == 0)
            return Outcome::Closed;
        count = int32_t(n);
        return Outcome::Done;
    }
}

int connectTcp(const QString& host, uint16_t port, int64_t deadlineMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric service; the host may be a name (resolved by the system, without a time-out of
    // ours, as every program's is).
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // The addresses are tried in turn until one leaves fd open. They share the deadline: if the
    // first uses it up, the next gets only a zero-length look.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            continue;
        int error = errno;
        if (error == EINPROGRESS) {
            error = ETIMEDOUT;
            // Writability only says that the attempt has ended; SO_ERROR tells whether it
            // succeeded, and 0 there keeps the socket. Without readiness the preset ETIMEDOUT
            // stands and the socket is closed.
            if (waitReady(fd, POLLOUT, deadlineMs) == Outcome::Done) {
                socklen_t length = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = EIO;
            }
        }
        if (error != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) {
        // Small commands go out at once instead of being held back to be joined with later ones.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

int openDevice(const QString& path, bool writeOnly)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return -1;
    if (S_ISSOCK(info.st_mode)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for the terminating zero, which the zeroed address supplies.
        if (size_t(name.size()) >= sizeof address.sun_path) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        for (int type : {SOCK_STREAM, SOCK_SEQPACKET}) {
            const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                // The connect itself blocks; from here on a write larger than the free buffer must
                // return early so that writeAll can watch its deadline.
                setNonBlocking(fd);
                return fd;
            }
            const int error = errno;
            ::close(fd);
            errno = error;
            // EPROTOTYPE means the socket is of the other type, so the next one is tried; another
            // error is final. errno is restored first because close may change it.
            if (error != EPROTOTYPE)
                return -1;
        }
        return -1;
    }
    if (!S_ISCHR(info.st_mode)) {
        errno = ENODEV;
        return -1;
    }
    // O_NOCTTY keeps a pseudo-terminal from becoming the program's controlling terminal.
    return ::open(name.constData(),
                  (writeOnly ? O_WRONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

} // namespace ps::FdIo
