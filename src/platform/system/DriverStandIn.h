#pragma once

#include "DeviceUri.h"

#include "../Spooler.h"

namespace ps {

// The system backend's stand-in for the maker's driver on the driver data channel: it opens the
// program's owner-only section, sends the command bytes to the printer behind the queue and puts
// the reply and its length back. Over TCP for network queues (connect, send, then read until a
// whole reply frame, the length asked for, the peer's close or the time-out), over the device
// file for USB queues, and a write only for parallel ports (no reply can come back).
// The answer is the 4-byte status: 1 when the exchange succeeded.
// How long the stand-in waits for the printer, on the platform clock.
inline constexpr int64_t kStandInReplyTimeoutMs = 5000;

PrinterDataReply ExchangeThroughSection(const DeviceTarget& target, const QString& sectionName,
                                        int64_t timeoutMs = kStandInReplyTimeoutMs);

} // namespace ps
