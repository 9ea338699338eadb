/*
 * Passes calls on to the platform's USB and spooler backends and writes what came of them into the
 * run's trace. WrapBackendsForTrace puts the wrappers in place; from then on a call recorded here
 * goes to the inner backend first, is recorded from its result, and that result is returned
 * unchanged. Bytes moved to or from a device go through trace::record; answers, settings and print
 * jobs go through trace::note as text. A device file gets a wrapper of its own when it is opened,
 * so its reads and writes are recorded too.
 */
#include "TracingBackends.h"

#include "LastError.h"
#include "NoPrinters.h"
#include "Platform.h"
#include "TraceRecorder.h"

namespace ps {

using trace::Direction;

// Meant to run once: a second call would wrap the wrappers, and each exchange would then be
// recorded twice.
void WrapBackendsForTrace()
{
    // Setting a backend hands back the one it replaces. The empty backend is put in only to get
    // the current one out, so that the wrapper set on the next line can own it. No printer call
    // may run between the two steps, since it would reach the empty backend.
    auto vendor = Platform::setVendorUsb(std::make_unique<NoVendorUsb>());
    Platform::setVendorUsb(std::make_unique<TracingVendorUsb>(std::move(vendor)));
    auto devices = Platform::setUsbDevices(std::make_unique<NoUsbDevices>());
    Platform::setUsbDevices(std::make_unique<TracingUsbPrintDevices>(std::move(devices)));
    auto spooler = Platform::setSpooler(std::make_unique<NoSpooler>());
    Platform::setSpooler(std::make_unique<TracingSpooler>(std::move(spooler)));
}

int32_t TracingVendorUsb::USBPrintRefresh()
{
    const int32_t count = m_inner->USBPrintRefresh();
    trace::note("vendor-usb", Direction::Answer, QStringLiteral("ok"),
                QStringLiteral("printers=%1").arg(count));
    return count;
}

// A false result is not recorded, so a caller that tries indexes until one fails leaves no line
// for the last try.
bool TracingVendorUsb::GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId)
{
    const bool found = m_inner->GetUSBHWID(index, portName, deviceId);
    // The index is filled in first and both texts in one call, so a "%3" inside the port name is
    // not taken for a place to fill.
    if (found)
        trace::note("vendor-usb", Direction::Answer, QStringLiteral("ok"),
                    QStringLiteral("index=%1 port=%2 id=%3")
                        .arg(index)
                        .arg(QString::fromLatin1(portName), QString::fromLatin1(deviceId)));
    return found;
}

VendorUsb::Handle TracingVendorUsb::OpenPrinterUSBPort(int32_t number)
{
    const Handle handle = m_inner->OpenPrinterUSBPort(number);
    trace::note("vendor-usb", Direction::Answer,
                handle == kInvalidHandle ? QStringLiteral("error") : QStringLiteral("ok"),
                QStringLiteral("open=%1").arg(number));
    return handle;
}

// The outcome and the recorded bytes both depend on the count. With length 10, a count of 10 gives
// "ok" and 10 bytes, 4 gives "short=4/10" and the first 4 bytes, and -2 gives "error" with all 10
// bytes, so the trace still shows what was being sent.
int32_t TracingVendorUsb::WritePort(Handle handle, const char* data, int32_t length,
                                    int32_t timeoutMs)
{
    const int32_t written = m_inner->WritePort(handle, data, length, timeoutMs);
    const QString outcome = written == length ? QStringLiteral("ok")
                            : written < 0     ? QStringLiteral("error")
                                              : QStringLiteral("short=%1/%2").arg(written).arg(length);
    trace::record("vendor-usb", Direction::ToPrinter, outcome,
                  QByteArrayView(data, qMax(0, written < 0 ? length : written)));
    return written;
}

// The count alone does not tell a time-out from a failure, so the outcome comes from the thread's
// last error.
int32_t TracingVendorUsb::ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs)
{
    const int32_t count = m_inner->ReadPort(handle, buffer, maxCount, timeoutMs);
    // Taken straight after the read, before the recording makes calls that could change the last
    // error.
    const uint32_t error = GetLastError();
    // A negative count is recorded as no bytes, and a count above maxCount is cut to it so that
    // the view stays inside the caller's buffer.
    trace::record("vendor-usb", Direction::FromPrinter, trace::outcomeOf(error),
                  QByteArrayView(buffer, qBound(0, count, maxCount)));
    return count;
}

namespace {

// Wraps one open device file. It owns that file and holds nothing of the TracingUsbPrintDevices
// that made it, so it does not depend on that object's lifetime.
class TracingDeviceFile : public UsbDeviceFile {
public:
    explicit TracingDeviceFile(std::unique_ptr<UsbDeviceFile> inner) : m_inner(std::move(inner)) {}
    int32_t read(char* buffer, int32_t maxCount, uint32_t timeoutMs, uint32_t& error) override
    {
        // The backend sets `error` through the reference, so it can be used for the outcome only
        // after this call.
        const int32_t count = m_inner->read(buffer, maxCount, timeoutMs, error);
        trace::record("usb-device", Direction::FromPrinter, trace::outcomeOf(error),
                      QByteArrayView(buffer, qBound(0, count, maxCount)));
        return count;
    }
    int32_t write(const char* data, int32_t length, uint32_t timeoutMs, uint32_t& error) override
    {
        const int32_t written = m_inner->write(data, length, timeoutMs, error);
        // An error outranks the count: 4 of 10 bytes with error 1460 is recorded as "timeout", and
        // "short=4/10" appears only when error is 0.
        const QString outcome = error != 0 ? trace::outcomeOf(error)
                                : written == length
                                    ? QStringLiteral("ok")
                                    : QStringLiteral("short=%1/%2").arg(written).arg(length);
        // Only the bytes reported as written are kept, so a negative count records none, unlike
        // TracingVendorUsb::WritePort, which keeps the whole attempt.
        trace::record("usb-device", Direction::ToPrinter, outcome,
                      QByteArrayView(data, qBound(0, written, length)));
        return written;
    }

private:
    std::unique_ptr<UsbDeviceFile> m_inner;
};

} // namespace

std::unique_ptr<UsbDeviceFile> TracingUsbPrintDevices::open(const QString& fileName)
{
    auto file = m_inner->open(fileName);
    // Noted before the file is moved into its wrapper, because `file` is empty after the move.
    trace::note("usb-device", Direction::Answer, file ? QStringLiteral("ok") : QStringLiteral("error"),
                QStringLiteral("open=%1").arg(fileName));
    // A failed open must stay null: a wrapper around nothing would look like an open device to the
    // caller.
    return file ? std::make_unique<TracingDeviceFile>(std::move(file)) : nullptr;
}

std::optional<uint8_t> TracingUsbPrintDevices::lptStatus(const QString& fileName)
{
    const auto status = m_inner->lptStatus(fileName);
    // The status is written in hexadecimal without a prefix, so 0x18 becomes "lpt-status=18"; "-"
    // means there was no answer, which keeps it apart from a status of 0.
    trace::note("usb-device", Direction::Answer, status ? QStringLiteral("ok") : QStringLiteral("error"),
                QStringLiteral("lpt-status=%1").arg(status ? QString::number(*status, 16) : QStringLiteral("-")));
    return status;
}

std::optional<QByteArray> TracingUsbPrintDevices::vendorStatus(const QString& fileName, int maxBytes)
{
    const auto status = m_inner->vendorStatus(fileName, maxBytes);
    // A control request's answer, like the LPT status: written as text so that a reader never
    // takes it for reply bytes read from the device.
    trace::note("usb-device", Direction::Answer,
                status ? QStringLiteral("ok") : QStringLiteral("error"),
                QStringLiteral("vendor-status=%1")
                    .arg(status ? QString::fromLatin1(status->toHex()) : QStringLiteral("-")));
    return status;
}

std::optional<PrinterInfo> TracingSpooler::printerInfo(const QString& printer) const
{
    const auto info = m_inner->printerInfo(printer);
    // When there is no info only the printer's name is noted, as the other fields have no value to
    // read. The attributes are reduced to the offline bit, written as 1 or 0.
    trace::note("spooler", Direction::Answer, info ? QStringLiteral("ok") : QStringLiteral("error"),
                info ? QStringLiteral("printer=%1 port=%2 driver=%3 offline=%4")
                           .arg(printer, info->portName, info->driverName)
                           .arg(info->attributes & kPrinterAttributeWorkOffline ? 1 : 0)
                     : QStringLiteral("printer=%1").arg(printer));
    return info;
}

std::optional<QList<uint32_t>> TracingSpooler::jobStatuses(const QString& printer, int first,
                                                          int count) const
{
    const auto jobs = m_inner->jobStatuses(printer, first, count);
    // Statuses are joined in hexadecimal: 0x10 and 0 give "jobs=10,0". A failed query and an empty
    // queue both give "jobs=", and the outcome tells them apart.
    QStringList words;
    if (jobs)
        for (uint32_t status : *jobs)
            words.append(QString::number(status, 16));
    trace::note("spooler", Direction::Answer, jobs ? QStringLiteral("ok") : QStringLiteral("error"),
                QStringLiteral("printer=%1 jobs=%2").arg(printer, words.join(u',')));
    return jobs;
}

PrinterDataReply TracingSpooler::getPrinterData(const QString& printer, const QString& valueName,
                                                uint32_t bufferSize)
{
    const PrinterDataReply reply = m_inner->getPrinterData(printer, valueName, bufferSize);
    // The value's bytes are written in hexadecimal, since they may hold line breaks or zeros that
    // would spoil a one-line record.
    trace::note("spooler", Direction::Answer, trace::outcomeOf(reply.error),
                QStringLiteral("printer=%1 get=%2 data=%3")
                    .arg(printer, valueName, QString::fromLatin1(reply.data.toHex())));
    return reply;
}

uint32_t TracingSpooler::setPrinterData(const QString& printer, const QString& valueName,
                                        uint32_t type, const QByteArray& data)
{
    const uint32_t error = m_inner->setPrinterData(printer, valueName, type, data);
    // Noted as going to the printer, because here the data is the caller's; the outcome is the
    // error code that came back.
    trace::note("spooler", Direction::ToPrinter, trace::outcomeOf(error),
                QStringLiteral("printer=%1 set=%2 data=%3")
                    .arg(printer, valueName, QString::fromLatin1(data.toHex())));
    return error;
}

// No result is recorded as "error", while a count that differs from the job's size is "short": 0
// taken of 500 gives "short=0/500". The job goes through jobText, so its bytes enter the trace
// only when the run asked for them.
std::optional<int64_t> TracingSpooler::printRaw(const QString& printer, const QString& documentName,
                                                const QByteArray& data)
{
    const auto taken = m_inner->printRaw(printer, documentName, data);
    trace::note("raw-job", Direction::ToPrinter,
                !taken ? QStringLiteral("error")
                : *taken == data.size()
                    ? QStringLiteral("ok")
                    : QStringLiteral("short=%1/%2").arg(*taken).arg(data.size()),
                QStringLiteral("printer=%1 document=%2 %3")
                    .arg(printer, documentName, trace::jobText(data)));
    return taken;
}

bool TracingSpooler::writePort(const QString& portOrFile, QByteArrayView data)
{
    const bool written = m_inner->writePort(portOrFile, data);
    // The backend answers only yes or no here, so a partly written job is recorded as "error",
    // with the length and hash of the whole job.
    trace::note("raw-job", Direction::ToPrinter,
                written ? QStringLiteral("ok") : QStringLiteral("error"),
                QStringLiteral("port=%1 %2").arg(portOrFile, trace::jobText(data)));
    return written;
}

} // namespace ps
