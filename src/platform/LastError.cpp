/*
 * Keeps one error code per thread, 0 until one is set.
 */
#include "LastError.h"

namespace ps {

namespace {
thread_local uint32_t lastError = 0;
}

uint32_t GetLastError()
{
    return lastError;
}

void SetLastError(uint32_t error)
{
    lastError = error;
}

} // namespace ps
