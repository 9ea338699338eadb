#include "USBPrinterPort.h"

namespace ps {

namespace {

constexpr UsbPrinterAccess::Settings kSettings{5000, 5000, 10, "COMM\\USBPrinterPort", true};

} // namespace

TUSBPrinterPort::TUSBPrinterPort(bool bRefresh) : UsbPrinterAccess(kSettings, bRefresh) {}

void TUSBPrinterPort::SetTimeout(int32_t ms)
{
    m_settings.readTimeoutMs = uint32_t(ms);
    m_settings.writeTimeoutMs = uint32_t(ms);
}

void TUSBPrinterPort::WriteAndRead(int32_t nPort, char* pBuf, int32_t& nBuf, int32_t nBufMax)
{
    if (nPort < 0)
        return;
    openOrThrow(nPort);
    Write(pBuf, nBuf);
    nBuf = nBufMax;
    Read(pBuf, nBuf);
    CloseUSBPort();
}

} // namespace ps
