#pragma once

#include "UsbControl.h"

#include "../UsbPrintDevices.h"

#include <memory>

namespace ps {

// USB printing device files of the kernel's printer class driver (<dev root>/usb/lp*): opened
// read-write without blocking, reads and writes wait with poll() up to their time-outs.
class LinuxUsbDevices : public UsbPrintDevices {
public:
    explicit LinuxUsbDevices(std::shared_ptr<UsbControl> control);
    std::unique_ptr<UsbDeviceFile> open(const QString& fileName) override;
    std::optional<uint8_t> lptStatus(const QString& fileName) override;
    std::optional<QByteArray> vendorStatus(const QString& fileName, int maxBytes) override;

private:
    std::shared_ptr<UsbControl> m_control;
};

} // namespace ps
