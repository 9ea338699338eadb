#pragma once

#include "Spooler.h"
#include "UsbPrintDevices.h"
#include "VendorUsb.h"

namespace ps {

// The backends of a machine without printers: until a backend is chosen, every printer
// operation fails cleanly.
class NoSpooler : public Spooler {
public:
    bool canOpen(const QString&) const override { return false; }
    std::optional<PrinterInfo> printerInfo(const QString&) const override { return {}; }
    std::optional<QStringList> dependentFiles(const QString&) const override { return {}; }
    QString driverDirectory() const override { return {}; }
    // The braces give an empty optional, not an empty list, so a caller can tell "no answer" from
    // a queue without jobs.
    std::optional<QList<uint32_t>> jobStatuses(const QString&, int, int) const override
    {
        return {};
    }
    PrinterDataReply getPrinterData(const QString&, const QString&, uint32_t) override
    {
        return {};
    }
    uint32_t setPrinterData(const QString&, const QString&, uint32_t, const QByteArray&) override
    {
        return kErrorInvalidPrinterName;
    }
    std::optional<int64_t> printRaw(const QString&, const QString&, const QByteArray&) override
    {
        return {};
    }
    // Real output can happen here: the data goes to the shared local port or file routine, whose
    // result is returned.
    bool writePort(const QString& portOrFile, QByteArrayView data) override
    {
        return writeLocalPortOrFile(portOrFile, data);
    }
};

// The byte arrays passed in are left untouched, so callers must look at the result before using
// them. Opening yields only kInvalidHandle, which leaves cancelling and closing nothing to do.
class NoVendorUsb : public VendorUsb {
public:
    int32_t USBPrintRefresh() override { return 0; }
    bool GetUSBPrintFileName(int32_t, QByteArray&) override { return false; }
    bool GetUSBPrintSN(int32_t, QByteArray&) override { return false; }
    bool GetUSBHWID(int32_t, QByteArray&, QByteArray&) override { return false; }
    Handle OpenPrinterUSBPort(int32_t) override { return kInvalidHandle; }
    int32_t WritePort(Handle, const char*, int32_t, int32_t) override { return -2; }
    int32_t ReadPort(Handle, char*, int32_t, int32_t) override;
    void CancelIo(Handle) override {}
    void CloseUSBPort(Handle) override {}
};

class NoUsbDevices : public UsbPrintDevices {
public:
    std::unique_ptr<UsbDeviceFile> open(const QString&) override { return nullptr; }
    // An empty optional rather than 0, which would count as a status byte.
    std::optional<uint8_t> lptStatus(const QString&) override { return {}; }
    std::optional<QByteArray> vendorStatus(const QString&, int) override { return {}; }
};

} // namespace ps
