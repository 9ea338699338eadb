#pragma once

#include "SysfsUsbPrinters.h"

#include <QString>
#include <vector>

namespace ps {

// Where a print queue's device URI leads.
struct DeviceTarget {
    enum class Kind { Usb, Tcp, Parallel, Other };
    Kind kind = Kind::Other;
    QString host;       // Tcp
    uint16_t port = 0;  // Tcp
    QString deviceFile; // Usb (of the matching attached printer), Parallel
    QString portName;   // the name the program knows the port by
};

// The one rule from a device URI to a port name:
// - usb://Make/Model?serial=S: the "USB" port name of the attached USB printer with serial S,
//   or else of the one whose IEEE 1284 id names the same maker and model; "USB" alone when none
//   is attached (no attached printer has that name);
// - socket://host[:port]: "ZIZED_<host>:<port>" (port 9100 when left out), the network port;
// - parallel:/dev/lpN: "LPT<N+1>";
// - anything else: its scheme ("other" when that holds "usb" or "zized"), without host,
//   path or any credentials.
DeviceTarget TargetOfDeviceUri(const QString& uri, const std::vector<SysfsUsbPrinter>& usb);

} // namespace ps
