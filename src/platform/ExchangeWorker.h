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
//
// A run without windows has no window messages to handle meanwhile: its jobs run on the
// thread that starts them, and no thread is started (docs/performance.md). A job leaves that thread's last error as it found it, as on
// a thread of its own.
class ExchangeWorker {
public:
    enum class Runs { OnItsThread, OnCallersThread };

    explicit ExchangeWorker(Runs runs = Runs::OnItsThread) : m_runs(runs) {}
    ~ExchangeWorker();
    ExchangeWorker(const ExchangeWorker&) = delete;
    ExchangeWorker& operator=(const ExchangeWorker&) = delete;

    // Runs `job` on the worker thread, or runs it to its end on the caller's; false when a job
    // is still running.
    bool start(std::function<void()> job);
    // True when the job has ended, waiting at most `timeoutMs` for it.
    bool wait(int64_t timeoutMs);
    // Threads this worker started (one for a whole run).
    int threadsStarted() const { return m_threadsStarted; }

private:
    void serve();

    const Runs m_runs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_running = false;
    bool m_stop = false;
    int m_threadsStarted = 0;
    std::thread m_thread;
};

} // namespace ps
