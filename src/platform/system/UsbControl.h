#pragma once

#include "SysfsUsbPrinters.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace ps {

// The two requests to a USB printer that are not reads or writes of its byte stream. They sit
// behind this seam so that the rest of the USB path runs in tests on a fake device tree.
class UsbControl {
public:
    virtual ~UsbControl() = default;
    // The port status byte of an open device file (the LPGETSTATUS ioctl).
    virtual std::optional<uint8_t> lptStatus(int fd) = 0;
    // The answer to vendor request 1, value 0, to the printer's interface, at most maxBytes;
    // nothing when the device cannot be reached (usually: no access to its USB node).
    virtual std::optional<QByteArray> vendorStatus(const SysfsUsbPrinter& printer,
                                                   int maxBytes) = 0;
};

// The kernel's ioctl and a libusb control transfer.
class KernelUsbControl : public UsbControl {
public:
    std::optional<uint8_t> lptStatus(int fd) override;
    std::optional<QByteArray> vendorStatus(const SysfsUsbPrinter& printer, int maxBytes) override;
};

} // namespace ps
