/*
 * Hands Platform its CUPS spooler, vendor USB library and USB device files, the last sending their
 * control requests through a KernelUsbControl.
 */
#include "SystemPlatform.h"

#include "CupsSpooler.h"
#include "LinuxUsbDevices.h"
#include "LinuxVendorUsb.h"

#include "../Platform.h"

namespace ps {

void installSystemPlatform()
{
    Platform::setSpooler(std::make_unique<CupsSpooler>());
    Platform::setVendorUsb(std::make_unique<LinuxVendorUsb>());
    Platform::setUsbDevices(
        std::make_unique<LinuxUsbDevices>(std::make_shared<KernelUsbControl>()));
}

} // namespace ps
