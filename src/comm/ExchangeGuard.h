#pragma once

namespace ps {

// One exchange with the printer at a time. While an exchange or a settling pause runs, the
// windows take no input, and an exchange that a window message handled during the wait
// tries to start is refused, never queued. Taken and released on the user-interface thread.
class ExchangeGuard {
public:
    ExchangeGuard();
    ~ExchangeGuard();
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

    // False when another exchange was running: the caller must not start.
    bool held() const { return m_held; }
    static bool busy();

private:
    bool m_held;
};

} // namespace ps
