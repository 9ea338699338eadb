#include "SimSite.h"
#include "SiteState.h"

#include "platform/DriverSection.h"
#include "platform/FrameBounds.h"
#include "platform/IniFile.h"
#include "platform/LastError.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/PrinterDataText.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ps::sim {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Another run saving the same site's state holds its lock for a moment.
constexpr int kStateLockTimeoutMs = 5000;

// A state file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxStateFileBytes = 1024 * 1024;

// The machine's local time, against which a printer's clock is kept between runs.
int64_t localSeconds()
{
    return LocalWallClock(Platform::clock()).toSecsSinceEpoch();
}

// The driver keeps waiting for a printer's reply this long.
constexpr int64_t kDriverReplyTimeoutMs = 5000;

// Installs a scheme the site names into the driver directory; its path, or nothing.
QString installScheme(const QString& scheme, const QString& driverDirectory, int& writes)
{
    const QString target = driverDirectory + QStringLiteral("/3/") + QFileInfo(scheme).fileName();
    QDir().mkpath(QFileInfo(target).absolutePath());
    auto bytes = Resources::find(QFileInfo(scheme).fileName());
    if (!bytes) {
        const auto read = ReadRegularFile(scheme, IniFile::kMaxFileBytes, true);
        if (!read)
            return {};
        bytes = *read;
    }
    // A file of ours that already holds the scheme stays as it is (no link is taken for one).
    const auto installed = ReadRegularFile(target, IniFile::kMaxFileBytes, false);
    if (installed && *installed == *bytes)
        return target;
    // A new file renamed into place: never written through a name or link found there.
    if (!WriteFileAtomically(target, *bytes))
        return {};
    ++writes;
    return target;
}

} // namespace

QString defaultSiteFolder()
{
    return Platform::system().tempFolder() + QStringLiteral("printer-settings-sim");
}

SimSite::SimSite(SiteConfig config) : m_config(std::move(config))
{
    // The default driver folder sits in a folder of the user's own; when that is refused (a
    // link, another user's), no scheme is installed and the printers have none.
    if (m_config.driverDirectory.isEmpty()) {
        const auto own = OwnFolder(defaultSiteFolder());
        m_driverDirectory = own ? *own + QStringLiteral("drivers") : QString();
    } else {
        m_driverDirectory = m_config.driverDirectory;
    }
    for (SitePrinter& printer : m_config.printers) {
        if (!printer.scheme.isEmpty() && !m_driverDirectory.isEmpty()) {
            const QString installed =
                installScheme(printer.scheme, m_driverDirectory, m_schemeWrites);
            if (!installed.isEmpty())
                printer.dependentFiles.prepend(installed);
        }
        m_data.insert(printer.name, printer.data);
    }
    // A virtual printer is built when the program first speaks to it: a run reaches one.
    m_devices.resize(size_t(m_config.devices.size()));
    m_saved.resize(m_devices.size());
    for (qsizetype i = 0; i < m_config.devices.size(); ++i)
        if (m_config.devices[i].usb)
            m_usb.push_back(int(i));
    if (!m_config.stateFile.isEmpty())
        restoreState();
}

SimSite::~SimSite()
{
    reportReplays();
    // What the printers keep is written once, as the run ends.
    if (!m_config.stateFile.isEmpty())
        saveStateIfChanged();
}

vprinter::VirtualPrinter* SimSite::built(qsizetype index)
{
    Guard guard(m_lock);
    std::unique_ptr<vprinter::VirtualPrinter>& printer = m_devices[size_t(index)];
    if (printer)
        return printer.get();
    const SiteDevice& device = m_config.devices[index];
    vprinter::PrinterConfig config = device.config;
    if (!m_config.stateFile.isEmpty() && config.hasMenu)
        config.packedMenuFile = packedMenuFile(m_config.stateFile, device.id);
    printer = std::make_unique<vprinter::VirtualPrinter>(config);
    const QString transcripts = qEnvironmentVariable("PRINTER_SETTINGS_TRANSCRIPTS");
    if (!device.transcript.isEmpty())
        printer->setTranscriptFile(device.transcript);
    else if (!transcripts.isEmpty())
        printer->setTranscriptFile(transcripts + u'/' + device.id + QStringLiteral(".txt"));
    ++m_built;
    if (!m_config.stateFile.isEmpty()) {
        const int64_t now = Platform::clock().monotonicMs();
        const int64_t local = localSeconds();
        const auto it = m_restored.devices.constFind(device.id);
        if (it != m_restored.devices.cend())
            printer->restore(*it, now, local);
        m_saved[size_t(index)] = printer->memory(now, local);
    }
    return printer.get();
}

const SitePrinter* SimSite::printer(const QString& name) const
{
    for (const SitePrinter& printer : m_config.printers)
        if (printer.name.compare(name, Qt::CaseInsensitive) == 0)
            return &printer;
    return nullptr;
}

vprinter::VirtualPrinter* SimSite::deviceOnPort(const QString& port)
{
    for (qsizetype i = 0; i < m_config.devices.size(); ++i)
        if (m_config.devices[i].port.compare(port, Qt::CaseInsensitive) == 0)
            return built(i);
    return nullptr;
}

vprinter::VirtualPrinter* SimSite::device(const QString& id)
{
    for (qsizetype i = 0; i < m_config.devices.size(); ++i)
        if (m_config.devices[i].id == id)
            return built(i);
    return nullptr;
}

const SiteDevice* SimSite::usbDevice(int index) const
{
    return index >= 0 && index < usbCount() ? &m_config.devices[m_usb[size_t(index)]] : nullptr;
}

vprinter::VirtualPrinter* SimSite::usbPrinter(int index)
{
    return index >= 0 && index < usbCount() ? built(m_usb[size_t(index)]) : nullptr;
}

vprinter::VirtualPrinter* SimSite::printerByDeviceFile(const QString& fileName)
{
    for (int i = 0; i < usbCount(); ++i)
        if (usbDevice(i)->deviceFile.compare(fileName, Qt::CaseInsensitive) == 0)
            return usbPrinter(i);
    return nullptr;
}

QMap<QString, QString>& SimSite::printerData(const QString& printer)
{
    return m_data[printer];
}

int SimSite::write(vprinter::VirtualPrinter* device, QByteArrayView bytes,
                   std::optional<trace::Channel> channel)
{
    Guard guard(m_lock);
    return device->write(bytes, Platform::clock().monotonicMs(), channel);
}

void SimSite::reportReplays() const
{
    // The run is over: a replay shows here where the program's conversation went another way.
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    for (const auto& device : m_devices) {
        if (!device)
            continue;
        for (const QString& line : device->replayReport())
            std::fprintf(stderr, "%s: %s\n", program.constData(), qPrintable(line));
    }
    std::fflush(stderr);
}

int SimSite::writeJob(vprinter::VirtualPrinter* device, QByteArrayView bytes)
{
    Guard guard(m_lock);
    return device->printJob(bytes, Platform::clock().monotonicMs());
}

void SimSite::restoreState()
{
    if (m_config.freshState) {
        QFile::remove(m_config.stateFile);
        return;
    }
    // A state file that is damaged, of another site or not a regular file of the user's is
    // passed over: the printers start from the site's values.
    const auto bytes = ReadRegularFile(m_config.stateFile, kMaxStateFileBytes, false);
    m_restored = parseSiteState(bytes ? *bytes : QByteArray(), m_config.stateSite);
}

void SimSite::saveStateIfChanged()
{
    Guard guard(m_lock);
    const int64_t now = Platform::clock().monotonicMs();
    const int64_t local = localSeconds();
    std::vector<bool> changed(m_devices.size(), false);
    bool anyChanged = false;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        if (!m_devices[i])
            continue; // a printer the run never reached keeps what it had
        vprinter::PrinterMemory memory = m_devices[i]->memory(now, local);
        if (!memory.sameAs(m_saved[i])) {
            m_saved[i] = memory;
            changed[i] = anyChanged = true;
        }
    }
    if (!anyChanged)
        return;
    // A folder that is not the user's own keeps nothing (start-up refuses such a folder).
    const QFileInfo file(m_config.stateFile);
    if (!OwnFolder(file.absolutePath()))
        return;
    // Other runs on the same site may have saved since this one started (two printers set at
    // once): the file is read again under a lock, and only the printers this run changed are
    // written over.
    QLockFile lock(m_config.stateFile + QStringLiteral(".lock"));
    lock.tryLock(kStateLockTimeoutMs);
    const auto bytes = ReadRegularFile(m_config.stateFile, kMaxStateFileBytes, false);
    SiteState state = parseSiteState(bytes ? *bytes : QByteArray(), m_config.stateSite);
    // The file holds every printer of the site, as if each had been reached.
    for (qsizetype i = 0; i < m_config.devices.size(); ++i) {
        const SiteDevice& device = m_config.devices[i];
        if (changed[size_t(i)])
            state.devices.insert(device.id, m_saved[size_t(i)]);
        else if (!state.devices.contains(device.id))
            state.devices.insert(device.id,
                                 vprinter::VirtualPrinter(device.config).memory(now, local));
    }
    if (WriteFileAtomically(m_config.stateFile, siteStateText(state)))
        ++m_stateWrites;
}

QByteArray SimSite::read(vprinter::VirtualPrinter* device, int maxBytes, int64_t timeoutMs,
                         bool wholeFrame, bool* timedOut)
{
    Clock& clock = Platform::clock();
    const int64_t deadline = clock.monotonicMs() + qMax<int64_t>(0, timeoutMs);
    QByteArray received;
    for (;;) {
        int64_t next = -1;
        {
            Guard guard(m_lock);
            const int64_t now = clock.monotonicMs();
            received += device->read(maxBytes - int(received.size()), now);
            next = device->nextReadableAtMs();
            // A whole frame, or, for replies without a frame, everything the printer had.
            const bool done =
                received.size() >= maxBytes ||
                (!received.isEmpty() && (!wholeFrame || HoldsWholeFrame(received) || next < 0));
            if (done) {
                *timedOut = false;
                return received;
            }
            if (now >= deadline) {
                *timedOut = true;
                return received;
            }
        }
        const int64_t now = clock.monotonicMs();
        const int64_t wakeAt = next >= 0 ? qMin(qMax(next, now + 1), deadline) : deadline;
        clock.sleepMs(qMax<int64_t>(1, wakeAt - now));
    }
}

// ---- spooler ----------------------------------------------------------------------------

bool SimSpooler::canOpen(const QString& printer) const
{
    return m_site->printer(printer) != nullptr;
}

std::optional<PrinterInfo> SimSpooler::printerInfo(const QString& printer) const
{
    const SitePrinter* p = m_site->printer(printer);
    if (!p)
        return std::nullopt;
    return PrinterInfo{p->port, p->driver, p->offline ? kPrinterAttributeWorkOffline : 0u};
}

std::optional<QStringList> SimSpooler::dependentFiles(const QString& printer) const
{
    const SitePrinter* p = m_site->printer(printer);
    if (!p)
        return std::nullopt;
    return p->dependentFiles;
}

QString SimSpooler::driverDirectory() const
{
    return m_site->driverDirectory();
}

std::optional<QList<uint32_t>> SimSpooler::jobStatuses(const QString& printer, int first,
                                                       int count) const
{
    const SitePrinter* p = m_site->printer(printer);
    if (!p || first < 0 || count < 0)
        return std::nullopt;
    return p->jobStatuses.mid(first, count);
}

PrinterDataReply SimSpooler::getPrinterData(const QString& printer, const QString& valueName,
                                            uint32_t bufferSize)
{
    const SitePrinter* p = m_site->printer(printer);
    if (!p)
        return {};
    static const QRegularExpression section(QStringLiteral("^Session\\\\\\d+\\\\VTPRW_APP1$"));
    if (section.match(valueName).hasMatch())
        return exchangeThroughSection(*p, valueName);

    Guard guard(m_site->lock());
    const auto& data = m_site->printerData(p->name);
    const auto it = data.constFind(valueName);
    if (it == data.cend())
        return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
    return TextValueReply(*it, bufferSize);
}

uint32_t SimSpooler::setPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t type, const QByteArray& data)
{
    const SitePrinter* p = m_site->printer(printer);
    if (!p)
        return kErrorInvalidPrinterName;
    if (type != kRegSz)
        return kErrorInvalidAccess;
    Guard guard(m_site->lock());
    m_site->printerData(p->name).insert(valueName, TextOfValueBytes(data));
    return kErrorSuccess;
}

std::optional<int64_t> SimSpooler::printRaw(const QString& printer, const QString&,
                                            const QByteArray& data)
{
    const SitePrinter* p = m_site->printer(printer);
    vprinter::VirtualPrinter* device = p ? m_site->deviceOnPort(p->port) : nullptr;
    if (!p)
        return std::nullopt;
    // A printer without a device behind its port still takes the job into its queue.
    if (device && m_site->writeJob(device, data) < 0)
        return 0;
    return data.size();
}

bool SimSpooler::writePort(const QString& portOrFile, QByteArrayView data)
{
    if (vprinter::VirtualPrinter* device = m_site->deviceOnPort(portOrFile))
        return m_site->write(device, data, trace::Channel::RawJob) == data.size();
    return writeLocalPortOrFile(portOrFile, data);
}

Result<QStringList> SimSpooler::printerNames() const
{
    QStringList names;
    for (const SitePrinter& printer : m_site->config().printers)
        names.append(printer.name);
    return names;
}

SharedSection* SimSpooler::mappedSection(const QString& name)
{
    SharedSections& sections = Platform::sharedSections();
    if (m_section && (m_sectionName != name || !sections.stillNamed(name, *m_section)))
        m_section.reset();
    if (!m_section) {
        m_section = sections.open(name, DriverSection::kSize);
        m_sectionName = name;
    }
    return m_section.get();
}

PrinterDataReply SimSpooler::exchangeThroughSection(const SitePrinter& printer,
                                                    const QString& sectionName)
{
    using namespace DriverSection;
    const std::lock_guard<std::mutex> sectionGuard(m_sectionLock);
    SharedSection* section = mappedSection(sectionName);
    if (!section)
        return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
    uint8_t* base = section->data();
    // The program's counts are not trusted beyond the section.
    const uint32_t writeLength = lengthAt(base, kWriteLengthOffset);
    const uint32_t readLength = lengthAt(base, kReadLengthOffset);

    bool ok = false;
    uint32_t received = 0;
    if (vprinter::VirtualPrinter* device = m_site->deviceOnPort(printer.port)) {
        const QByteArrayView command(reinterpret_cast<const char*>(base + kDataOffset),
                                     writeLength);
        const int written = m_site->write(device, command, trace::Channel::Driver);
        ok = written == int(writeLength);
        if (ok && readLength > 0) {
            bool timedOut = false;
            const QByteArray reply =
                m_site->read(device, int(readLength), kDriverReplyTimeoutMs, true, &timedOut);
            received = uint32_t(reply.size());
            std::memcpy(base + kDataOffset, reply.constData(), received);
            ok = received > 0;
        }
    }
    qToLittleEndian<uint32_t>(received, base + kReadLengthOffset);
    return PrinterDataReply{kErrorSuccess, kRegDword, QByteArray(ok ? "\x01\0\0\0" : "\0\0\0\0", 4),
                            4};
}

// ---- vendor library ---------------------------------------------------------------------

int32_t SimVendorUsb::USBPrintRefresh()
{
    return m_site->usbCount();
}

bool SimVendorUsb::GetUSBPrintFileName(int32_t index, QByteArray& fileName)
{
    const SiteDevice* d = m_site->usbDevice(index);
    if (d)
        fileName = d->deviceFile.toLocal8Bit();
    return d != nullptr;
}

bool SimVendorUsb::GetUSBPrintSN(int32_t index, QByteArray& serial)
{
    const SiteDevice* d = m_site->usbDevice(index);
    if (d)
        serial = d->config.serialNumber.toLocal8Bit();
    return d != nullptr;
}

bool SimVendorUsb::GetUSBHWID(int32_t index, QByteArray& portName, QByteArray& deviceId)
{
    const SiteDevice* d = m_site->usbDevice(index);
    if (d) {
        portName = d->port.toLocal8Bit();
        deviceId = d->config.deviceId.toLocal8Bit();
    }
    return d != nullptr;
}

VendorUsb::Handle SimVendorUsb::OpenPrinterUSBPort(int32_t number)
{
    const SiteDevice* d = m_site->usbDevice(number - 1);
    if (!d || d->config.unplugged)
        return kInvalidHandle;
    std::lock_guard guard(m_handles);
    const Handle handle = m_next++;
    m_open.insert(handle, number - 1);
    return handle;
}

vprinter::VirtualPrinter* SimVendorUsb::printerOf(Handle handle)
{
    std::lock_guard guard(m_handles);
    const auto it = m_open.constFind(handle);
    return it == m_open.cend() ? nullptr : m_site->usbPrinter(*it);
}

int32_t SimVendorUsb::WritePort(Handle handle, const char* data, int32_t length, int32_t)
{
    vprinter::VirtualPrinter* device = printerOf(handle);
    if (!device || length < 0)
        return -2;
    const int written =
        m_site->write(device, QByteArrayView(data, length), trace::Channel::VendorUsb);
    return written < 0 ? -2 : written;
}

int32_t SimVendorUsb::ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs)
{
    vprinter::VirtualPrinter* device = printerOf(handle);
    if (!device || maxCount < 0) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    bool timedOut = false;
    const QByteArray bytes = m_site->read(device, maxCount, timeoutMs, false, &timedOut);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    SetLastError(timedOut ? kErrorTimeout : kErrorSuccess);
    return int32_t(bytes.size());
}

void SimVendorUsb::CancelIo(Handle) {}

void SimVendorUsb::CloseUSBPort(Handle handle)
{
    std::lock_guard guard(m_handles);
    m_open.remove(handle);
}

// ---- USB printing devices -----------------------------------------------------------------

namespace {

class SimDeviceFile : public UsbDeviceFile {
public:
    SimDeviceFile(std::shared_ptr<SimSite> site, vprinter::VirtualPrinter* device)
        : m_site(std::move(site)), m_device(device)
    {
    }
    int32_t read(char* buffer, int32_t maxCount, uint32_t timeoutMs, uint32_t& error) override
    {
        bool timedOut = false;
        const QByteArray bytes =
            m_site->read(m_device, qMax(0, maxCount), int64_t(timeoutMs), false, &timedOut);
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        error = timedOut ? kErrorTimeout : kErrorSuccess;
        return int32_t(bytes.size());
    }
    int32_t write(const char* data, int32_t length, uint32_t, uint32_t& error) override
    {
        const int written = m_site->write(m_device, QByteArrayView(data, qMax(0, length)),
                                          trace::Channel::UsbDevice);
        if (written < 0) {
            error = kErrorInvalidAccess;
            return 0;
        }
        // A printer that takes fewer bytes keeps the rest of the transfer waiting.
        error = written < length ? kErrorTimeout : kErrorSuccess;
        return written;
    }

private:
    std::shared_ptr<SimSite> m_site;
    vprinter::VirtualPrinter* m_device;
};

} // namespace

std::unique_ptr<UsbDeviceFile> SimUsbDevices::open(const QString& fileName)
{
    vprinter::VirtualPrinter* device = m_site->printerByDeviceFile(fileName);
    if (!device || device->config().unplugged)
        return nullptr;
    return std::make_unique<SimDeviceFile>(m_site, device);
}

std::optional<uint8_t> SimUsbDevices::lptStatus(const QString& fileName)
{
    vprinter::VirtualPrinter* device = m_site->printerByDeviceFile(fileName);
    if (!device || device->config().unplugged)
        return std::nullopt;
    Guard guard(m_site->lock());
    return device->lptStatus(Platform::clock().monotonicMs());
}

std::optional<QByteArray> SimUsbDevices::vendorStatus(const QString& fileName, int maxBytes)
{
    vprinter::VirtualPrinter* device = m_site->printerByDeviceFile(fileName);
    if (!device || device->config().unplugged)
        return std::nullopt;
    Guard guard(m_site->lock());
    return device->vendorStatus(Platform::clock().monotonicMs()).left(qMax(0, maxBytes));
}

void installSimulatedPlatform(std::shared_ptr<SimSite> site)
{
    Platform::setSpooler(std::make_unique<SimSpooler>(site));
    Platform::setVendorUsb(std::make_unique<SimVendorUsb>(site));
    Platform::setUsbDevices(std::make_unique<SimUsbDevices>(site));
}

} // namespace ps::sim
