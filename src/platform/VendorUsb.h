#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ps {

// The maker's USB printer library. Printers are numbered by the last enumeration: index 0 to
// count - 1, and number = index + 1 when a port is opened.
class VendorUsb {
public:
    using Handle = intptr_t;
    static constexpr Handle kInvalidHandle = -1;

    virtual ~VendorUsb() = default;

    // Enumerates the attached printers again; their count.
    virtual int32_t USBPrintRefresh() = 0;
    // ANSI texts of the printer at `index`; false when there is none.
    virtual bool GetUSBPrintFileName(int32_t index, QByteArray& fileName) = 0;
    virtual bool GetUSBPrintSN(int32_t index, QByteArray& serial) = 0;
    virtual bool GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId) = 0;

    virtual Handle OpenPrinterUSBPort(int32_t number) = 0;
    // Why the last OpenPrinterUSBPort of that printer failed, in words for the user (which
    // device and what to do); empty when the backend cannot tell more than "it failed".
    virtual QString openFailure(int32_t number) const
    {
        Q_UNUSED(number);
        return {};
    }
    // The count written; -2 on failure.
    virtual int32_t WritePort(Handle handle, const char* data, int32_t length,
                              int32_t timeoutMs) = 0;
    // The count read. Leaves the thread's last error: 0 success, 1460 time-out, other failure.
    virtual int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs) = 0;
    // Drops any transfer in progress.
    virtual void CancelIo(Handle handle) = 0;
    virtual void CloseUSBPort(Handle handle) = 0;
};

} // namespace ps
