#pragma once

#include <QString>
#include <vector>

namespace ps {

// A USB printer the kernel's printer class driver has bound.
struct SysfsUsbPrinter {
    int minor = 0;      // lp<minor>
    QString deviceFile; // <dev root>/usb/lp<minor>
    QString portName;   // "USB001" for lp0: the minor number plus one
    QString serial;     // the USB device's serial number, or empty
    QString vendorId;   // four hex digits, or empty
    QString productId;
    QString deviceId;   // the IEEE 1284 device id, or empty
    int busNumber = -1; // for control requests to the device
    int deviceAddress = -1;
    int interfaceNumber = 0;
};

// Enumerates <sysfs root>/class/usbmisc/lp* in minor order. The roots are
// PRINTER_SETTINGS_SYSFS_ROOT (default "/sys") and PRINTER_SETTINGS_DEV_ROOT (default "/dev").
// Every file read is small and bounded; an entry whose folder cannot be read is left out.
std::vector<SysfsUsbPrinter> EnumerateSysfsUsbPrinters();

QString SysfsRoot();
QString DevRoot();

// The port name of printer lp<minor>.
QString UsbPortNameOfMinor(int minor);

} // namespace ps
