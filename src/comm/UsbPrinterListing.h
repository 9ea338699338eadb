#pragma once

#include <QString>
#include <vector>

namespace ps {

// One printer as the vendor library lists it: its texts as the library gives them.
struct UsbPrinterListing {
    QString fileName;
    QString serial;
    QString portName;
    QString deviceId;
};

// Asks the vendor library to enumerate the attached printers again, then reads each one's
// device file name, serial number, port name and IEEE 1284 device id, in that order. With
// serialFromFileName the library is not asked for serial numbers: the serial is the one inside
// the file name. A text the library cannot give is empty; each text ends at its first NUL and
// holds at most 1023 bytes, as the library's C buffers do.
std::vector<UsbPrinterListing> ListUsbPrinters(bool serialFromFileName);

// The serial number inside a device file name: between the "#" at or after character 10 and
// the next "#" at least three characters later.
QString SerialFromFileName(const QString& fileName);

} // namespace ps
