#pragma once

#include "platform/Result.h"

#include <QString>
#include <cstdint>

namespace ps {

// Converts hex text (blanks anywhere) into at most `capacity` bytes. The number of bytes, or
// minus that number when they do not fit (nothing is written), or kHexTextNotHex when a pair
// is not hexadecimal.
inline constexpr int32_t kHexTextNotHex = INT32_MIN;
int32_t HexStringToBuffer(const QString& hexText, char* buffer, int32_t capacity);

// Sends a short hex command (at most 65 bytes) through the printer's driver, without a reply.
Status SendHexCommandToPrinter(const QString& printer, const QString& hexText);

} // namespace ps
