/*
 * Declares wrappers for the three backend interfaces, each owning the backend it wraps and
 * standing in its place behind the same interface. Methods defined inline here only forward and
 * leave no record; those defined in the source file record as well. A new virtual method in one of
 * the interfaces needs an override here, or its call will not reach the wrapped backend.
 */
#pragma once

#include "Spooler.h"
#include "UsbPrintDevices.h"
#include "VendorUsb.h"

#include <memory>

namespace ps {

// Wraps the platform's backends so that what passes through them is recorded in the run's
// trace (TraceRecorder.h); everything else is the wrapped backend's. Installed only when a run
// records, so a run that does not costs nothing.
void WrapBackendsForTrace();

// Records enumeration, hardware ids, opens and transfers on the "vendor-usb" channel. Handles are
// the inner library's own and pass through untouched, so they are valid for its calls only.
class TracingVendorUsb : public VendorUsb {
public:
    explicit TracingVendorUsb(std::unique_ptr<VendorUsb> inner) : m_inner(std::move(inner)) {}
    int32_t USBPrintRefresh() override;
    bool GetUSBPrintFileName(int32_t index, QByteArray& fileName) override
    {
        return m_inner->GetUSBPrintFileName(index, fileName);
    }
    bool GetUSBPrintSN(int32_t index, QByteArray& serial) override
    {
        return m_inner->GetUSBPrintSN(index, serial);
    }
    bool GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId) override;
    Handle OpenPrinterUSBPort(int32_t number) override;
    // Forwarded although the base class has a default: that default returns an empty text, and the
    // inner backend's explanation would be lost while a trace is running.
    QString openFailure(int32_t number) const override { return m_inner->openFailure(number); }
    int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs) override;
    int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs) override;
    // Leaves no record of its own.
    void CancelIo(Handle handle) override { m_inner->CancelIo(handle); }
    void CloseUSBPort(Handle handle) override { m_inner->CloseUSBPort(handle); }

private:
    // Called without a null check in every method, so the constructor must be given a backend.
    std::unique_ptr<VendorUsb> m_inner;
};

// Records opens and status queries on the "usb-device" channel. The transfers themselves are
// recorded by the wrapped file that open returns.
class TracingUsbPrintDevices : public UsbPrintDevices {
public:
    explicit TracingUsbPrintDevices(std::unique_ptr<UsbPrintDevices> inner)
        : m_inner(std::move(inner))
    {
    }
    std::unique_ptr<UsbDeviceFile> open(const QString& fileName) override;
    std::optional<uint8_t> lptStatus(const QString& fileName) override;
    std::optional<QByteArray> vendorStatus(const QString& fileName, int maxBytes) override;

private:
    std::unique_ptr<UsbPrintDevices> m_inner;
};

// Records on two channels: queue information, job statuses and printer data on "spooler", and
// whatever carries a print job, through the queue or straight to a port, on "raw-job".
class TracingSpooler : public Spooler {
public:
    explicit TracingSpooler(std::unique_ptr<Spooler> inner) : m_inner(std::move(inner)) {}
    // Not recorded, like the file lookups, the driver directory and the list of names below.
    bool canOpen(const QString& printer) const override { return m_inner->canOpen(printer); }
    std::optional<PrinterInfo> printerInfo(const QString& printer) const override;
    std::optional<QStringList> dependentFiles(const QString& printer) const override
    {
        return m_inner->dependentFiles(printer);
    }
    std::optional<QString> namedSchemeFile(const QString& printer) const override
    {
        return m_inner->namedSchemeFile(printer);
    }
    QString driverDirectory() const override { return m_inner->driverDirectory(); }
    std::optional<QList<uint32_t>> jobStatuses(const QString& printer, int first,
                                               int count) const override;
    PrinterDataReply getPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t bufferSize) override;
    uint32_t setPrinterData(const QString& printer, const QString& valueName, uint32_t type,
                            const QByteArray& data) override;
    std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                    const QByteArray& data) override;
    bool writePort(const QString& portOrFile, QByteArrayView data) override;
    Result<QStringList> printerNames() const override { return m_inner->printerNames(); }

private:
    // Also used from the const methods: the pointer is const there, but the spooler it points to
    // is not.
    std::unique_ptr<Spooler> m_inner;
};

} // namespace ps
