#pragma once

#include <QString>
#include <QtEndian>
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

// A count the program wrote at `offset` (little-endian), never beyond the data area: the
// stand-ins that serve the section do not trust it further.
inline uint32_t lengthAt(const uint8_t* base, uint32_t offset)
{
    return qMin(qFromLittleEndian<uint32_t>(base + offset), kDataCapacity);
}

// "Session\<id>\VTPRW_APP1".
inline QString name(uint32_t sessionId)
{
    return QStringLiteral("Session\\%1\\VTPRW_APP1").arg(sessionId);
}
} // namespace DriverSection

} // namespace ps
