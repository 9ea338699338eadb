#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace ps {

// An open USB printing device file.
class UsbDeviceFile {
public:
    virtual ~UsbDeviceFile() = default;
    // Reads what arrives within the time-out, up to maxCount bytes. `error` becomes 0, 1460
    // (time-out) or 12 (the device failed); the count is what was read before.
    virtual int32_t read(char* buffer, int32_t maxCount, uint32_t timeoutMs, uint32_t& error) = 0;
    // Writes one piece; same results as read.
    virtual int32_t write(const char* data, int32_t length, uint32_t timeoutMs,
                          uint32_t& error) = 0;
};

// The system's USB printing device interface.
class UsbPrintDevices {
public:
    virtual ~UsbPrintDevices() = default;
    // Nothing when no such device exists.
    virtual std::unique_ptr<UsbDeviceFile> open(const QString& fileName) = 0;
    // The 1-byte LPT status of the device.
    virtual std::optional<uint8_t> lptStatus(const QString& fileName) = 0;
    // The answer to vendor request 1 (value 0), at most maxBytes.
    virtual std::optional<QByteArray> vendorStatus(const QString& fileName, int maxBytes) = 0;
};

} // namespace ps
