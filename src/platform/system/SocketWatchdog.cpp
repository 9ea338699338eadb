/*
 * Runs a thread that waits for either the time limit, when it shuts the socket down, or the
 * destructor, which wakes and joins it.
 */
#include "SocketWatchdog.h"

#include <chrono>
#include <sys/socket.h>

namespace ps {

SocketWatchdog::SocketWatchdog(int fd, int64_t limitMs)
{
    m_thread = std::thread([this, fd, limitMs] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate catches a stop requested before the wait began and ignores spurious
        // wake-ups.
        if (m_done.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_stopping; }))
            return;
        m_fired = true;
        ::shutdown(fd, SHUT_RDWR);
    });
}

SocketWatchdog::~SocketWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_done.notify_one();
    m_thread.join();
}

bool SocketWatchdog::fired() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
}

} // namespace ps
