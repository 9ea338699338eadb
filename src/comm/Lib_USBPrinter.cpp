/*
 * Talks to USB printers directly and falls back on the driver channel when a named printer has no
 * USB port that opens. The class methods turn a serial number into a position among the enumerated
 * printers and hand it to the open and write calls of the base class. A combined write and read
 * opens and closes the port itself, so it needs no open call before it. The two free functions
 * look up the printer's port by name and use a TUSBPrinter of their own for the length of the
 * call.
 */
#include "Lib_USBPrinter.h"

#include "DriverChannel.h"
#include "PrinterErrors.h"
#include "SpoolerQueries.h"
#include "platform/Platform.h"

#include <cstring>

namespace ps {

namespace {

constexpr UsbPrinterAccess::Settings kSettings{10000, TUSBPrinter::kInfinite, 0,
                                              "COMM\\Lib_USBPrinter", false};

} // namespace

TUSBPrinter::TUSBPrinter(bool bRefresh) : UsbPrinterAccess(kSettings, bRefresh) {}

void TUSBPrinter::GetActiveUSBPrinters(std::vector<TUSBPrinterInfo>& PrinterInfos, bool Refresh)
{
    if (Refresh)
        enumerate();
    PrinterInfos = m_infos;
}

int32_t TUSBPrinter::serialIndex(const QString& PrinterSN) const
{
    for (size_t i = 0; i < m_infos.size(); ++i)
        if (m_infos[i].SN.compare(PrinterSN, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

bool TUSBPrinter::OpenUSBPrinter(const QString& PrinterSN)
{
    const int32_t index = serialIndex(PrinterSN);
    return index >= 0 && OpenUSBPort(index);
}

Result<int32_t> TUSBPrinter::WriteData(const QString& PrinterSN, const char* pBuf, int32_t nBuf)
{
    // An unknown serial gives the value -1 in a successful Result, so a caller has to look at the
    // number as well as at the Result.
    const int32_t index = serialIndex(PrinterSN);
    if (index < 0)
        return -1;
    return WriteData(index, pBuf, nBuf);
}

Status TUSBPrinter::WriteAndRead(int32_t nPort, char* pBuf, int32_t& nBuf, int32_t nBufMax)
{
    if (nPort < 0)
        return {};
    // The capacity goes into a separate variable because nBuf is still needed as the write length,
    // and must stay unchanged if the exchange fails. Sharing one buffer works because the write is
    // over before the read begins.
    int32_t count = nBufMax;
    Status done = WriteAndRead(nPort, pBuf, nBuf, pBuf, count);
    if (done)
        nBuf = count;
    return done;
}

Status TUSBPrinter::WriteAndRead(int32_t nPort, const char* pWriteBuf, int32_t nWriteBuf,
                                 char* pReadBuf, int32_t& nReadBuf)
{
    if (nPort < 0)
        return {};
    if (Status open = openForOperation(nPort); !open)
        return open;
    const int32_t written = writeOpened(pWriteBuf, nWriteBuf);
    // The port was opened by this call, so it is closed on this path too before the failure is
    // returned.
    if (written < 0 || written != nWriteBuf) {
        CloseUSBPort();
        return fail(shortWriteText(written));
    }
    readOpened(pReadBuf, nReadBuf);
    CloseUSBPort();
    return {};
}

bool TUSBPrinter::GetPrinterCurrentStatus(int32_t nPort, char* pbuf, int32_t& buf_size) const
{
    if (nPort < 0 || nPort >= m_slFileNames.size() || buf_size < 0)
        return false;
    const auto answer = Platform::usbDevices().vendorStatus(m_slFileNames[nPort], 8);
    if (!answer)
        return false;
    std::memset(pbuf, 0, size_t(buf_size));
    std::memcpy(pbuf, answer->constData(), size_t(qMin<qsizetype>(answer->size(), buf_size)));
    buf_size = int32_t(answer->size());
    return true;
}

bool TUSBPrinter::GetPrinterCurrentStatus(const QString& strUSBPort, char* pbuf,
                                          int32_t& buf_size) const
{
    return GetPrinterCurrentStatus(portIndex(strUSBPort), pbuf, buf_size);
}

int32_t SendPrinterData(const QString& printer, const char* data, int32_t length,
                        int32_t& replyLength, char* reply)
{
    QString port;
    bool online = false;
    if (!GetPrinterPort(printer, port, online))
        return 0;
    if (port.toUpper().contains(u"USB")) {
        TUSBPrinter usb(true);
        if (usb.OpenUSBPort(port)) {
            int32_t result = 0;
            if (data && length > 0) {
                const Result<int32_t> written = usb.Write(data, length);
                result = (!written || *written != length) ? -1 : 1;
            }
            // Skipped after a failed write. Without data to send the result is still 0 here, so a
            // call can be used just to read; an empty reply leaves the result at 0 or 1.
            if (result >= 0 && reply && usb.Read(reply, replyLength) && replyLength != 0)
                result = 2;
            usb.CloseUSBPort();
            return result;
        }
    }
    // No direct road: the driver takes the bytes. What it answers is not passed on.
    DriverWriteAndRead(printer, QByteArrayView(data, length), replyLength, reply,
                       reply ? replyLength : 0);
    return 0;
}

int32_t WaitPrinterReady(const QString& printer, int32_t timeoutSeconds)
{
    QString port;
    bool online = false;
    GetPrinterPort(printer, port, online);
    if (!port.toUpper().contains(u"USB"))
        return 0;
    TUSBPrinter usb(true);
    Clock& clock = Platform::clock();
    const int64_t start = clock.monotonicMs();
    for (;;) {
        char status[8] = {};
        int32_t size = sizeof status;
        if (!usb.GetPrinterCurrentStatus(port, status, size))
            return 0;
        // The printer counts as ready once bit 0x04 of the third status byte is clear: 0x14 keeps
        // the loop waiting, 0x10 ends it.
        if ((uint8_t(status[2]) & 0x04) == 0)
            return 1;
        // Whole seconds are compared, and only after a status request. With a time-out of 6, a
        // poll at 6000 ms gives 6, which is not greater, so the wait goes on to the next poll. A
        // negative time-out waits without end, as 0 does.
        if (timeoutSeconds > 0 && (clock.monotonicMs() - start) / 1000 > timeoutSeconds)
            return 0;
        clock.sleepMs(3000);
    }
}

} // namespace ps
