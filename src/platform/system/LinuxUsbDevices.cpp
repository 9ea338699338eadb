/*
 * Gives access to USB printers by device file name, on top of FdIo and a UsbControl. open hands
 * out an object that owns its descriptor for reads and writes, while the status queries need no
 * such object and go through the control.
 */
#include "LinuxUsbDevices.h"

#include "FdIo.h"

#include "../LastError.h"

#include <unistd.h>

namespace ps {

namespace {

uint32_t errorOf(FdIo::Outcome outcome)
{
    switch (outcome) {
    case FdIo::Outcome::Done:
        return kErrorSuccess;
    case FdIo::Outcome::TimedOut:
        return kErrorTimeout;
    // Closed and Failed become the same code, so a caller cannot tell an unplugged printer from
    // another failure.
    default:
        return kErrorInvalidAccess;
    }
}

class DeviceFile : public UsbDeviceFile {
public:
    explicit DeviceFile(int fd) : m_fd(fd) {}
    ~DeviceFile() override { ::close(m_fd); }
    int32_t read(char* buffer, int32_t maxCount, uint32_t timeoutMs, uint32_t& error) override
    {
        int32_t count = 0;
        // The time-out starts anew with each call; on an error the count is 0.
        error =
            errorOf(FdIo::readSome(m_fd, buffer, maxCount, FdIo::deadlineAfter(timeoutMs), count));
        return count;
    }
    int32_t write(const char* data, int32_t length, uint32_t timeoutMs, uint32_t& error) override
    {
        int64_t written = 0;
        // A negative length is taken as 0 and succeeds without writing. A partial write returns
        // its count along with the error.
        error = errorOf(FdIo::writeAll(m_fd, QByteArrayView(data, qMax(0, length)),
                                       FdIo::deadlineAfter(timeoutMs), written));
        return int32_t(written);
    }

private:
    int m_fd;
};

} // namespace

LinuxUsbDevices::LinuxUsbDevices(std::shared_ptr<UsbControl> control)
    : m_control(std::move(control))
{
}

std::unique_ptr<UsbDeviceFile> LinuxUsbDevices::open(const QString& fileName)
{
    const int fd = FdIo::openDevice(fileName);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DeviceFile>(fd);
}

std::optional<uint8_t> LinuxUsbDevices::lptStatus(const QString& fileName)
{
    // The descriptor is opened for this one query and closed on the way out, whatever the control
    // answers.
    const int fd = FdIo::openDevice(fileName);
    if (fd < 0)
        return std::nullopt;
    const auto status = m_control->lptStatus(fd);
    ::close(fd);
    return status;
}

std::optional<QByteArray> LinuxUsbDevices::vendorStatus(const QString& fileName, int maxBytes)
{
    // The attached printers are listed afresh on each call, so a printer unplugged since yields
    // nothing.
    for (const SysfsUsbPrinter& printer : EnumerateSysfsUsbPrinters())
        if (printer.deviceFile == fileName)
            return m_control->vendorStatus(printer, maxBytes);
    return std::nullopt;
}

} // namespace ps
