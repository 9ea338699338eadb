#pragma once

#include <QString>
#include <cstdint>

namespace ps {

// The layout of the driver data channel's shared section, which the program and the printer's
// driver both read and write: header fields, the printer's name and the exchanged bytes.
namespace DriverSection {
inline constexpr uint32_t kSize = 65536;
inline constexpr uint32_t kSectionSizeOffset = 0;
inline constexpr uint32_t kWriteLengthOffset = 4;
inline constexpr uint32_t kReadLengthOffset = 8;
inline constexpr uint32_t kPrinterNameOffset = 64;
inline constexpr uint32_t kPrinterNameBytes = 64;
inline constexpr uint32_t kDataOffset = 128;
inline constexpr uint32_t kDataCapacity = kSize - kDataOffset;

// "Session\<id>\VTPRW_APP1".
inline QString name(uint32_t sessionId)
{
    return QStringLiteral("Session\\%1\\VTPRW_APP1").arg(sessionId);
}
} // namespace DriverSection

} // namespace ps
