#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ps {

// The one thread that serves a run's exchanges with printers, started at the first one and
// ended with the run, so that an exchange does not pay for a thread of its own. One job at
// a time: the caller starts it, then waits for it while it handles window messages.
class ExchangeWorker {
public:
    ExchangeWorker() = default;
    ~ExchangeWorker();
    ExchangeWorker(const ExchangeWorker&) = delete;
    ExchangeWorker& operator=(const ExchangeWorker&) = delete;

    // Runs `job` on the worker thread; false when a job is still running.
    bool start(std::function<void()> job);
    // True when the job has ended, waiting at most `timeoutMs` for it.
    bool wait(int64_t timeoutMs);
    // Threads this worker started (one for a whole run).
    int threadsStarted() const { return m_threadsStarted; }

private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_running = false;
    bool m_stop = false;
    int m_threadsStarted = 0;
    std::thread m_thread;
};

} // namespace ps
