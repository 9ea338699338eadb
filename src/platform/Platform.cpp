/*
 * Keeps one owned backend for each operating-system service in a function-local static, made with
 * its default on first use and swapped by the setters. The driver channel's section and the
 * exchange worker are instead built on demand from what is set at that moment and dropped when
 * that changes, so the next request builds a new one. A reference from a getter should therefore
 * not be kept across a setter or endRun.
 */
#include "Platform.h"

#include "HeadlessUiServices.h"
#include "LastError.h"
#include "NoPrinters.h"
#include "system/LinuxSystemServices.h"

#include <QFile>

#include <atomic>

namespace ps {

bool writeLocalPortOrFile(const QString& portOrFile, QByteArrayView data)
{
    // A path is created anew; a port name must be an existing device node (/dev/lp0 for LPT1
    // is the caller's to name: names without a folder are looked up in /dev).
    const bool isPath = portOrFile.contains(u'/') || portOrFile.contains(u":\\");
    const QString target = isPath ? portOrFile : QStringLiteral("/dev/") + portOrFile;
    QFile file(target);
    // Opening for writing would otherwise create a plain file in /dev under a mistyped port name.
    if (!isPath && !file.exists())
        return false;
    if (!file.open(isPath ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly))
        return false;
    return file.write(data.data(), data.size()) == data.size();
}

int32_t NoVendorUsb::ReadPort(Handle, char*, int32_t, int32_t)
{
    SetLastError(kErrorInvalidHandle);
    return 0;
}

namespace {

// Each pair of Part and Default has a static of its own, so a getter and its setter must name the
// same Default or they would work on two different slots.
template <typename Part, typename Default>
std::unique_ptr<Part>& slot()
{
    static std::unique_ptr<Part> part = std::make_unique<Default>();
    return part;
}

template <typename Part, typename Default>
std::unique_ptr<Part> replace(std::unique_ptr<Part> part)
{
    // The first setter call still makes the default, which is then what the caller gets back.
    std::swap(slot<Part, Default>(), part);
    return part;
}

class DefaultUi : public HeadlessUiServices {
public:
    // The variable is read once, when the slot is first used; a later change to it has no effect.
    DefaultUi() : HeadlessUiServices(qEnvironmentVariable("PRINTER_SETTINGS_DIALOG_LOG")) {}
};

// Made after the parts it uses, so that at the program's exit it is removed before them.
std::unique_ptr<DriverChannelSection>& channelSlot()
{
    (void)slot<SharedSections, PosixSharedSections>();
    (void)slot<SystemServices, LinuxSystemServices>();
    static std::unique_ptr<DriverChannelSection> section;
    return section;
}

std::unique_ptr<ExchangeWorker>& workerSlot()
{
    static std::unique_ptr<ExchangeWorker> worker;
    return worker;
}

std::atomic<ExchangeWorker::Runs> exchangesRun{ExchangeWorker::Runs::OnItsThread};

} // namespace

ExchangeWorker& Platform::exchangeWorker()
{
    auto& worker = workerSlot();
    if (!worker)
        worker = std::make_unique<ExchangeWorker>(exchangesRun.load());
    return *worker;
}

void Platform::setExchangesOnCallersThread()
{
    // The mode is read only when a worker is made, so it is stored first and the present worker
    // dropped after it; the next exchangeWorker call then builds one in the new mode.
    exchangesRun = ExchangeWorker::Runs::OnCallersThread;
    workerSlot().reset();
}

DriverChannelSection& Platform::driverChannelSection()
{
    auto& section = channelSlot();
    if (!section)
        section = std::make_unique<DriverChannelSection>(sharedSections(), system().sessionId());
    return *section;
}

void Platform::endRun()
{
    // The worker goes first, while the backends are still installed. The replaced parts are not
    // kept, so each is destroyed at the end of its statement, when the getter already gives the
    // empty one.
    workerSlot().reset();
    exchangesRun = ExchangeWorker::Runs::OnItsThread;
    channelSlot().reset();
    setSpooler(std::make_unique<NoSpooler>());
    setVendorUsb(std::make_unique<NoVendorUsb>());
    setUsbDevices(std::make_unique<NoUsbDevices>());
}

// clang-format off
UiServices& Platform::ui() { return *slot<UiServices, DefaultUi>(); }
SystemServices& Platform::system() { return *slot<SystemServices, LinuxSystemServices>(); }
Clock& Platform::clock() { return *slot<Clock, SystemClock>(); }
Spooler& Platform::spooler() { return *slot<Spooler, NoSpooler>(); }
VendorUsb& Platform::vendorUsb() { return *slot<VendorUsb, NoVendorUsb>(); }
UsbPrintDevices& Platform::usbDevices() { return *slot<UsbPrintDevices, NoUsbDevices>(); }
SharedSections& Platform::sharedSections() { return *slot<SharedSections, PosixSharedSections>(); }

std::unique_ptr<UiServices> Platform::setUi(std::unique_ptr<UiServices> p) { return replace<UiServices, DefaultUi>(std::move(p)); }
// The section was made with the old system's session id, so it is dropped before the swap and made
// anew on the next request.
std::unique_ptr<SystemServices> Platform::setSystem(std::unique_ptr<SystemServices> p) { channelSlot().reset(); return replace<SystemServices, LinuxSystemServices>(std::move(p)); }
std::unique_ptr<Clock> Platform::setClock(std::unique_ptr<Clock> p) { return replace<Clock, SystemClock>(std::move(p)); }
std::unique_ptr<Spooler> Platform::setSpooler(std::unique_ptr<Spooler> p) { return replace<Spooler, NoSpooler>(std::move(p)); }
std::unique_ptr<VendorUsb> Platform::setVendorUsb(std::unique_ptr<VendorUsb> p) { return replace<VendorUsb, NoVendorUsb>(std::move(p)); }
std::unique_ptr<UsbPrintDevices> Platform::setUsbDevices(std::unique_ptr<UsbPrintDevices> p) { return replace<UsbPrintDevices, NoUsbDevices>(std::move(p)); }
std::unique_ptr<SharedSections> Platform::setSharedSections(std::unique_ptr<SharedSections> p) { channelSlot().reset(); return replace<SharedSections, PosixSharedSections>(std::move(p)); }
// clang-format on

} // namespace ps
