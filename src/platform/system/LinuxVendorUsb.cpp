/*
 * Finds USB printers through sysfs and moves bytes to and from their device files. USBPrintRefresh
 * fills the list that the lookups and OpenPrinterUSBPort read, so it has to run first; until then
 * every index is out of range. An opened descriptor goes into m_open, and WritePort, ReadPort and
 * CloseUSBPort act only on handles found there. One mutex guards the list, the open set and the
 * failure texts, but it is not held during a transfer.
 */
#include "LinuxVendorUsb.h"

#include "DeviceOpenFailure.h"
#include "FdIo.h"

#include "../LastError.h"
#include "../Spooler.h"

#include <cerrno>
#include <unistd.h>

namespace ps {

LinuxVendorUsb::~LinuxVendorUsb()
{
    for (Handle handle : std::as_const(m_open))
        ::close(int(handle));
}

int32_t LinuxVendorUsb::USBPrintRefresh()
{
    // Enumerated before the lock is taken, so slow file reads do not hold up other threads.
    std::vector<SysfsUsbPrinter> found = EnumerateSysfsUsbPrinters();
    std::lock_guard guard(m_lock);
    m_printers = std::move(found);
    return int32_t(m_printers.size());
}

// Returns a copy, so a refresh on another thread cannot invalidate what the caller holds.
std::optional<SysfsUsbPrinter> LinuxVendorUsb::printer(int32_t index)
{
    std::lock_guard guard(m_lock);
    if (index < 0 || size_t(index) >= m_printers.size())
        return std::nullopt;
    return m_printers[size_t(index)];
}

bool LinuxVendorUsb::GetUSBPrintFileName(int32_t index, QByteArray& fileName)
{
    const auto p = printer(index);
    if (p)
        fileName = p->deviceFile.toLocal8Bit();
    return p.has_value();
}

bool LinuxVendorUsb::GetUSBPrintSN(int32_t index, QByteArray& serial)
{
    const auto p = printer(index);
    if (p)
        serial = p->serial.toLocal8Bit();
    return p.has_value();
}

bool LinuxVendorUsb::GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId)
{
    const auto p = printer(index);
    if (p) {
        portName = p->portName.toLocal8Bit();
        deviceId = p->deviceId.toLocal8Bit();
    }
    return p.has_value();
}

// Numbers start at 1 while the list starts at 0: number 1 opens m_printers[0], and number 0
// becomes index -1, which finds nothing.
VendorUsb::Handle LinuxVendorUsb::OpenPrinterUSBPort(int32_t number)
{
    // A printer unplugged since the enumeration has no device file any more.
    const auto p = printer(number - 1);
    const int fd = p ? FdIo::openDevice(p->deviceFile) : -1;
    // Saved at once, because later calls may overwrite errno before the failure text is made.
    const int error = errno;
    std::lock_guard guard(m_lock);
    if (fd < 0) {
        if (p)
            m_openFailures.insert(number, DeviceOpenFailureText(p->deviceFile, error));
        return kInvalidHandle;
    }
    m_openFailures.remove(number);
    m_open.insert(fd);
    return fd;
}

QString LinuxVendorUsb::openFailure(int32_t number) const
{
    std::lock_guard guard(m_lock);
    return m_openFailures.value(number);
}

bool LinuxVendorUsb::isOpen(Handle handle)
{
    std::lock_guard guard(m_lock);
    return m_open.contains(handle);
}

int32_t LinuxVendorUsb::WritePort(Handle handle, const char* data, int32_t length,
                                  int32_t timeoutMs)
{
    if (!isOpen(handle) || length < 0 || (length > 0 && !data))
        return -2;
    int32_t total = 0;
    while (total < length) {
        const int32_t piece = qMin(kChunkBytes, length - total);
        int64_t written = 0;
        // The deadline is renewed for each piece: 10000 bytes go out as 4096, 4096 and 1808, so
        // the whole call may last up to three time-outs.
        const FdIo::Outcome outcome =
            FdIo::writeAll(int(handle), QByteArrayView(data + total, piece),
                           FdIo::deadlineAfter(timeoutMs), written);
        total += int32_t(written);
        // A time-out still reports the bytes written so far; other failures return -2 and drop
        // that count.
        if (outcome == FdIo::Outcome::TimedOut)
            return total;
        if (outcome != FdIo::Outcome::Done)
            return -2;
    }
    return total;
}

int32_t LinuxVendorUsb::ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs)
{
    if (!isOpen(handle) || maxCount < 0 || (maxCount > 0 && !buffer)) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    int32_t count = 0;
    const FdIo::Outcome outcome =
        FdIo::readSome(int(handle), buffer, maxCount, FdIo::deadlineAfter(timeoutMs), count);
    SetLastError(outcome == FdIo::Outcome::Done       ? kErrorSuccess
                 : outcome == FdIo::Outcome::TimedOut ? kErrorTimeout
                                                      : kErrorInvalidAccess);
    return count;
}

void LinuxVendorUsb::CancelIo(Handle) {}

void LinuxVendorUsb::CloseUSBPort(Handle handle)
{
    std::lock_guard guard(m_lock);
    // Closing only what was still in the set keeps a repeated close from hitting a descriptor
    // number the system has since reused.
    if (m_open.remove(handle))
        ::close(int(handle));
}

} // namespace ps
