#pragma once

#include "SysfsUsbPrinters.h"

#include "../VendorUsb.h"

#include <QHash>
#include <QSet>
#include <mutex>
#include <vector>

namespace ps {

// The maker's USB library over the kernel's printer class driver: printers enumerated from
// sysfs, numbered by the last enumeration; a port is the device file opened read-write, and its
// handle the file descriptor. Writes go out in 4096-byte pieces, each waited on up to the
// time-out.
class LinuxVendorUsb : public VendorUsb {
public:
    static constexpr int32_t kChunkBytes = 4096;

    ~LinuxVendorUsb() override;
    int32_t USBPrintRefresh() override;
    bool GetUSBPrintFileName(int32_t index, QByteArray& fileName) override;
    bool GetUSBPrintSN(int32_t index, QByteArray& serial) override;
    bool GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId) override;
    Handle OpenPrinterUSBPort(int32_t number) override;
    QString openFailure(int32_t number) const override;
    int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs) override;
    int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs) override;
    void CancelIo(Handle handle) override;
    void CloseUSBPort(Handle handle) override;

private:
    bool isOpen(Handle handle);
    std::optional<SysfsUsbPrinter> printer(int32_t index);

    mutable std::mutex m_lock;
    std::vector<SysfsUsbPrinter> m_printers;
    QSet<Handle> m_open;
    QHash<int32_t, QString> m_openFailures; // by printer number, until it opens
};

} // namespace ps
