#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ps {

// Bounds a conversation on a socket in total time, not only in silence: when the time is up
// before the watchdog goes, the socket is shut down, so that a peer that streams without end
// gets a read error instead of holding the program. Real time: the peer is outside.
class SocketWatchdog {
public:
    SocketWatchdog(int fd, int64_t limitMs);
    ~SocketWatchdog();
    SocketWatchdog(const SocketWatchdog&) = delete;
    SocketWatchdog& operator=(const SocketWatchdog&) = delete;

    bool fired() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stopping = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace ps
