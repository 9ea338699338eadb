#pragma once

#include "SiteConfig.h"
#include "SiteState.h"
#include "platform/SharedSections.h"
#include "platform/Spooler.h"
#include "platform/UsbPrintDevices.h"
#include "platform/VendorUsb.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace ps::sim {

// A running simulated site: the spooler's printers and the virtual printers behind their
// ports. The spooler, the vendor library and the USB device interface of the simulated
// platform all work on one site; the USB worker thread may use it while the user-interface
// thread polls, so every access is under the site's lock.
// The folder of the user's own in which a site without a DriverDirectory keeps its driver
// folder (in the runtime folder, else the temporary folder).
QString defaultSiteFolder();

class SimSite {
public:
    explicit SimSite(SiteConfig config);
    ~SimSite();

    const SiteConfig& config() const { return m_config; }
    const SitePrinter* printer(const QString& name) const;
    // The virtual printer behind a port, or null.
    vprinter::VirtualPrinter* deviceOnPort(const QString& port);
    vprinter::VirtualPrinter* device(const QString& id);
    // The USB devices in enumeration order.
    int usbCount() const { return int(m_usb.size()); }
    const SiteDevice* usbDevice(int index) const;
    vprinter::VirtualPrinter* usbPrinter(int index);
    vprinter::VirtualPrinter* printerByDeviceFile(const QString& fileName);

    QString driverDirectory() const { return m_driverDirectory; }
    QMap<QString, QString>& printerData(const QString& printer);

    // Writes the bytes and, when a reply is wanted, reads until a whole frame, `want` bytes
    // or the time-out; without the lock while it waits.
    // The channel is the one the bytes came on, for a printer that answers from a recording.
    int write(vprinter::VirtualPrinter* device, QByteArrayView bytes,
              std::optional<trace::Channel> channel = std::nullopt);
    QByteArray read(vprinter::VirtualPrinter* device, int maxBytes, int64_t timeoutMs,
                    bool wholeFrame, bool* timedOut);
    // A whole print job from the spooler: the printer keeps it among its jobs, then takes it.
    int writeJob(vprinter::VirtualPrinter* device, QByteArrayView bytes);

    std::recursive_mutex& lock() { return m_lock; }

    // Virtual printers built so far, and times the state file was written.
    int builtDevices() const { return m_built; }
    int stateWrites() const { return m_stateWrites; }
    // Scheme files this site wrote into its driver folder.
    int schemeWrites() const { return m_schemeWrites; }

private:
    // The virtual printer of m_config.devices[index], built at the first call.
    vprinter::VirtualPrinter* built(qsizetype index);
    void restoreState();
    // Writes the state file when a printer's memory changed since the run began.
    void saveStateIfChanged();
    // Says on standard error how the printers that answer from a recording were answered.
    void reportReplays() const;

    SiteConfig m_config;
    QString m_driverDirectory;
    std::vector<std::unique_ptr<vprinter::VirtualPrinter>> m_devices; // as in m_config.devices;
                                                                      // null until built
    std::vector<int> m_usb;                                           // indexes of USB devices
    QHash<QString, QMap<QString, QString>> m_data;
    std::vector<vprinter::PrinterMemory> m_saved; // as in m_devices, when a state file is kept
    SiteState m_restored;                         // what the state file held at the start
    int m_built = 0;
    int m_stateWrites = 0;
    int m_schemeWrites = 0;
    std::recursive_mutex m_lock;
};

class SimSpooler : public Spooler {
public:
    explicit SimSpooler(std::shared_ptr<SimSite> site) : m_site(std::move(site)) {}
    bool canOpen(const QString& printer) const override;
    std::optional<PrinterInfo> printerInfo(const QString& printer) const override;
    std::optional<QStringList> dependentFiles(const QString& printer) const override;
    QString driverDirectory() const override;
    std::optional<QList<uint32_t>> jobStatuses(const QString& printer, int first,
                                               int count) const override;
    PrinterDataReply getPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t bufferSize) override;
    uint32_t setPrinterData(const QString& printer, const QString& valueName, uint32_t type,
                            const QByteArray& data) override;
    std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                    const QByteArray& data) override;
    // A port with a virtual printer behind it takes the bytes; anything else is the local
    // machine's port or file.
    bool writePort(const QString& portOrFile, QByteArrayView data) override;
    Result<QStringList> printerNames() const override;

private:
    // The printer driver's side of the driver data channel.
    PrinterDataReply exchangeThroughSection(const SitePrinter& printer, const QString& section);
    // The driver keeps the section mapped while the program keeps it under the same name.
    SharedSection* mappedSection(const QString& name);
    std::shared_ptr<SimSite> m_site;
    QString m_sectionName;
    std::unique_ptr<SharedSection> m_section;
    std::mutex m_sectionLock;
};

class SimVendorUsb : public VendorUsb {
public:
    explicit SimVendorUsb(std::shared_ptr<SimSite> site) : m_site(std::move(site)) {}
    int32_t USBPrintRefresh() override;
    bool GetUSBPrintFileName(int32_t index, QByteArray& fileName) override;
    bool GetUSBPrintSN(int32_t index, QByteArray& serial) override;
    bool GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId) override;
    Handle OpenPrinterUSBPort(int32_t number) override;
    int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs) override;
    int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs) override;
    void CancelIo(Handle handle) override;
    void CloseUSBPort(Handle handle) override;

private:
    vprinter::VirtualPrinter* printerOf(Handle handle);
    std::shared_ptr<SimSite> m_site;
    QHash<Handle, int> m_open; // handle -> USB index
    Handle m_next = 100;
    std::mutex m_handles;
};

class SimUsbDevices : public UsbPrintDevices {
public:
    explicit SimUsbDevices(std::shared_ptr<SimSite> site) : m_site(std::move(site)) {}
    std::unique_ptr<UsbDeviceFile> open(const QString& fileName) override;
    std::optional<uint8_t> lptStatus(const QString& fileName) override;
    std::optional<QByteArray> vendorStatus(const QString& fileName, int maxBytes) override;

private:
    std::shared_ptr<SimSite> m_site;
};

// Makes the simulated site the platform's spooler, vendor library and USB devices.
void installSimulatedPlatform(std::shared_ptr<SimSite> site);

} // namespace ps::sim
