#pragma once

#include "Clock.h"
#include "DriverChannelSection.h"
#include "ExchangeWorker.h"
#include "SharedSections.h"
#include "Spooler.h"
#include "SystemServices.h"
#include "UiServices.h"
#include "UsbPrintDevices.h"
#include "VendorUsb.h"

#include <memory>

namespace ps {

// The process-wide choice of backends for every operating-system service. main() sets it up
// once (the system backend or the simulated site); tests install their own parts and put the
// old ones back.
class Platform {
public:
    static UiServices& ui();
    static SystemServices& system();
    static Clock& clock();
    static Spooler& spooler();
    static VendorUsb& vendorUsb();
    static UsbPrintDevices& usbDevices();
    static SharedSections& sharedSections();
    // The driver data channel's section for this run, named after the session it began in.
    static DriverChannelSection& driverChannelSection();
    // The thread that serves this run's exchanges with printers.
    static ExchangeWorker& exchangeWorker();
    // A run without windows serves its exchanges on the thread that asks for them (see
    // ExchangeWorker); endRun sets it back.
    static void setExchangesOnCallersThread();

    // Each returns the part it replaced.
    static std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> part);
    static std::unique_ptr<SystemServices> setSystem(std::unique_ptr<SystemServices> part);
    static std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> part);
    static std::unique_ptr<Spooler> setSpooler(std::unique_ptr<Spooler> part);
    static std::unique_ptr<VendorUsb> setVendorUsb(std::unique_ptr<VendorUsb> part);
    static std::unique_ptr<UsbPrintDevices> setUsbDevices(std::unique_ptr<UsbPrintDevices> part);
    static std::unique_ptr<SharedSections> setSharedSections(std::unique_ptr<SharedSections> part);

    // The run ends, by whatever path: the exchange worker stops (the next run's has a thread of
    // its own again), the driver channel's section
    // is removed and the spooler, vendor library and USB devices are put back to none, so that
    // a backend writes what it keeps for the next run now, while the clock and the files still
    // serve it.
    static void endRun();
};

// Installs a part for the lifetime of a scope, then puts the previous one back.
template <typename Part, auto Setter>
class ScopedPart {
public:
    explicit ScopedPart(std::unique_ptr<Part> part) : m_previous(Setter(std::move(part))) {}
    ~ScopedPart() { Setter(std::move(m_previous)); }
    ScopedPart(const ScopedPart&) = delete;
    ScopedPart& operator=(const ScopedPart&) = delete;

private:
    std::unique_ptr<Part> m_previous;
};

using ScopedUi = ScopedPart<UiServices, &Platform::setUi>;
using ScopedSystem = ScopedPart<SystemServices, &Platform::setSystem>;
using ScopedClock = ScopedPart<Clock, &Platform::setClock>;
using ScopedSpooler = ScopedPart<Spooler, &Platform::setSpooler>;
using ScopedVendorUsb = ScopedPart<VendorUsb, &Platform::setVendorUsb>;
using ScopedUsbDevices = ScopedPart<UsbPrintDevices, &Platform::setUsbDevices>;

} // namespace ps
