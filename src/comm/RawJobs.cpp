/*
 * Sends bytes to a printer by three routes: a spooler job, a local port or file, and the vendor
 * USB library. Each function makes a single attempt and reports the outcome as a bool.
 * SpoolRawData and SendUSBPortData compare the count taken with the count sent, while PrintRawJob
 * reports only whether the printer opened.
 */
#include "RawJobs.h"

#include "Vtpcomm.h"
#include "platform/Platform.h"

#include <limits>

namespace ps {

namespace {

constexpr int32_t kUsbWriteTimeoutMs = 2000;

} // namespace

bool SpoolRawData(const QString& printer, const QByteArray& data, const QString& documentName)
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(printer))
        return false;
    const std::optional<int64_t> taken = spooler.printRaw(printer, documentName, data);
    // No count at all from the spooler is a failure too, even for empty data.
    return taken && *taken == data.size();
}

bool PrintRawJob(const QString& printer, const char* data, int64_t length)
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(printer))
        return false;
    const QByteArray bytes =
        data && length > 0 ? QByteArray(data, qsizetype(length)) : QByteArray();
    // Only the open counts: the job may still be refused or cut short.
    spooler.printRaw(printer, QStringLiteral("Print test"), bytes);
    return true;
}

QString PortFileTarget(const QString& portName)
{
    return portName;
}

bool WritePortFile(const char* buffer, int64_t count, const QString& portName)
{
    if (count < 0 || (count > 0 && !buffer))
        return false;
    const QByteArrayView bytes = count > 0 ? QByteArrayView(buffer, qsizetype(count))
                                           : QByteArrayView();
    return Platform::spooler().writePort(PortFileTarget(portName), bytes);
}

bool SendUSBPortData(const QByteArray& data, int32_t usbIndex)
{
    // The library takes a 32-bit length, and usbIndex + 1 below must not overflow.
    if (data.size() > std::numeric_limits<int32_t>::max()
        || usbIndex >= std::numeric_limits<int32_t>::max())
        return false;
    // The library numbers its printers from 1, so index 0 opens printer 1.
    const VTPCOMM::Handle handle = VTPCOMM::OpenPrinterUSBPort(usbIndex + 1);
    if (handle == VendorUsb::kInvalidHandle)
        return false;
    const int32_t length = int32_t(data.size());
    const int32_t written = VTPCOMM::WritePort(handle, data.constData(), length, kUsbWriteTimeoutMs);
    VTPCOMM::CloseUSBPort(handle);
    // Compared only after the close, so a short write releases the handle as well.
    return written == length;
}

} // namespace ps
