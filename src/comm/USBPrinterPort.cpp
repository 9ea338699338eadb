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

Status TUSBPrinterPort::WriteAndRead(int32_t nPort, char* pBuf, int32_t& nBuf, int32_t nBufMax)
{
    if (nPort < 0)
        return {};
    if (Status open = openForOperation(nPort); !open)
        return open;
    // The count written is not checked: the reply is read whatever went out.
    writeOpened(pBuf, nBuf);
    nBuf = nBufMax;
    readOpened(pBuf, nBuf);
    CloseUSBPort();
    return {};
}

} // namespace ps
