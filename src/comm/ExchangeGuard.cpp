/*
 * Keeps one process-wide flag that the first guard sets and clears; a refused guard changes
 * nothing, so its destruction cannot unblock input early.
 */
#include "ExchangeGuard.h"

#include "platform/Platform.h"

namespace ps {

namespace {
bool g_busy = false;
}

ExchangeGuard::ExchangeGuard() : m_held(!g_busy)
{
    if (!m_held)
        return;
    g_busy = true;
    Platform::ui().blockInput(true);
}

ExchangeGuard::~ExchangeGuard()
{
    if (!m_held)
        return;
    Platform::ui().blockInput(false);
    g_busy = false;
}

bool ExchangeGuard::busy()
{
    return g_busy;
}

} // namespace ps
