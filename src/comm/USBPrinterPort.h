#pragma once

#include "UsbPrinterAccess.h"

namespace ps {

// The USB access the item and ink-jet dialogs use for the port status: one wait time for
// reads and each write chunk, 10 ms between chunks, serial numbers read from the device
// file names.
class TUSBPrinterPort : public UsbPrinterAccess {
public:
    explicit TUSBPrinterPort(bool bRefresh);

    int32_t Timeout() const { return int32_t(m_settings.readTimeoutMs); }
    void SetTimeout(int32_t ms);

    // Writes nBuf bytes without checking the count, then reads up to nBufMax into the same
    // buffer; nBuf becomes the count read. A printer that does not open fails before anything
    // is sent; a negative position does nothing.
    Status WriteAndRead(int32_t nPort, char* pBuf, int32_t& nBuf, int32_t nBufMax);
};

} // namespace ps
