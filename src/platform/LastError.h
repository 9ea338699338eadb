#pragma once

#include <cstdint>

namespace ps {

// The calling thread's last error, as the Windows services leave it.
inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorInvalidAccess = 12;
inline constexpr uint32_t kErrorTimeout = 1460;

uint32_t GetLastError();
void SetLastError(uint32_t error);

} // namespace ps
