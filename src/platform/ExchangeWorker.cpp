/*
 * Runs one job at a time, either on the caller's thread or on a thread created by the first
 * start(). m_mutex guards the job and the flags; m_changed carries news both ways, a new job or a
 * stop to serve() and a finished job to wait().
 */
#include "ExchangeWorker.h"

#include "LastError.h"

#include <chrono>

namespace ps {

ExchangeWorker::~ExchangeWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ExchangeWorker::start(std::function<void()> job)
{
    if (m_runs == Runs::OnCallersThread) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_running || m_stop)
                return false;
            m_running = true;
        }
        const uint32_t callersError = GetLastError();
        job();
        SetLastError(callersError);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        return true;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running || m_stop)
            return false;
        m_job = std::move(job);
        m_running = true;
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { serve(); });
            ++m_threadsStarted;
        }
    }
    m_changed.notify_all();
    return true;
}

bool ExchangeWorker::wait(int64_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !m_running; });
}

void ExchangeWorker::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || (m_running && m_job); });
        // Tested before m_stop, so a job accepted before the destructor runs is still carried out,
        // and the join waits for it.
        if (m_running && m_job) {
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            // Unlocked while the job runs, so that wait() can time out and start() can refuse a
            // second job instead of blocking.
            lock.unlock();
            job();
            lock.lock();
            m_running = false;
            m_changed.notify_all();
            continue;
        }
        if (m_stop)
            return;
    }
}

} // namespace ps
