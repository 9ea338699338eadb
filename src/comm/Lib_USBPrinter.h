#pragma once

#include "UsbPrinterAccess.h"

#include <vector>

namespace ps {

using TUSBPrinterInfo = UsbPrinterAccess::Info;

// USB printers by the vendor library, with separate read and write time-outs, the serial
// numbers the library reports, and the printer's vendor status.
class TUSBPrinter : public UsbPrinterAccess {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    explicit TUSBPrinter(bool bRefresh);

    uint32_t ReadTimeout() const { return m_settings.readTimeoutMs; }
    void SetReadTimeout(uint32_t ms) { m_settings.readTimeoutMs = ms; }
    uint32_t WriteTimeOut() const { return m_settings.writeTimeoutMs; }
    void SetWriteTimeOut(uint32_t ms) { m_settings.writeTimeoutMs = ms; }
    int32_t Count() const { return int32_t(m_infos.size()); }

    using UsbPrinterAccess::GetActiveUSBPrinters;
    void GetActiveUSBPrinters(std::vector<TUSBPrinterInfo>& PrinterInfos, bool Refresh);

    // The first printer whose serial number matches without regard to case.
    bool OpenUSBPrinter(const QString& PrinterSN);

    using UsbPrinterAccess::WriteData;
    // -1 when no enumerated printer has that serial number.
    Result<int32_t> WriteData(const QString& PrinterSN, const char* pBuf, int32_t nBuf);

    // Writes nBuf bytes, then reads up to nBufMax into the same buffer; nBuf becomes the
    // count read. A printer that does not open fails before anything is sent; a short write
    // fails with shortWriteText(count), nothing is read and nBuf is left as it was. A
    // negative position does nothing.
    Status WriteAndRead(int32_t nPort, char* pBuf, int32_t& nBuf, int32_t nBufMax);
    Status WriteAndRead(int32_t nPort, const char* pWriteBuf, int32_t nWriteBuf, char* pReadBuf,
                        int32_t& nReadBuf);

    // Vendor request 1: the buffer is zeroed for buf_size bytes, the answer copied in as far
    // as it fits, and buf_size set to the answer's length.
    bool GetPrinterCurrentStatus(int32_t nPort, char* pbuf, int32_t& buf_size) const;
    bool GetPrinterCurrentStatus(const QString& strUSBPort, char* pbuf, int32_t& buf_size) const;

private:
    int32_t serialIndex(const QString& PrinterSN) const;
};

// Sends bytes to a named printer: straight to its USB device when it has one that opens,
// otherwise through the driver data channel. -1 the write fell short, 0 nothing was sent
// directly, 1 written, 2 written and a reply read.
int32_t SendPrinterData(const QString& printer, const char* data, int32_t length,
                        int32_t& replyLength, char* reply);

// Polls the printer's vendor status every 3 seconds until it is ready (1) or the time-out in
// seconds has passed or the request fails (0). A time-out of 0 waits without end.
int32_t WaitPrinterReady(const QString& printer, int32_t timeoutSeconds);

} // namespace ps
