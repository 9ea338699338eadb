/*
 * Turns the vendor library's queries by number into text records. The refresh comes first because
 * it supplies the count, and a record's position in the vector is the library's own index.
 */
#include "UsbPrinterListing.h"

#include "platform/Platform.h"

#include <QByteArray>

namespace ps {

namespace {

// The library's texts are C strings read through 1024-byte buffers.
constexpr qsizetype kMaxTextBytes = 1023;

QString libraryText(const QByteArray& bytes)
{
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    return QString::fromLocal8Bit(bytes.constData(), qMin(end, kMaxTextBytes));
}

} // namespace

std::vector<UsbPrinterListing> ListUsbPrinters(bool serialFromFileName)
{
    VendorUsb& vendor = Platform::vendorUsb();
    const int32_t count = vendor.USBPrintRefresh();
    std::vector<UsbPrinterListing> printers;
    for (int32_t i = 0; i < count; ++i) {
        UsbPrinterListing& printer = printers.emplace_back();
        QByteArray fileName;
        // A failed query leaves its field empty but keeps the record, so later printers do not
        // move to another index.
        if (vendor.GetUSBPrintFileName(i, fileName))
            printer.fileName = libraryText(fileName);
        if (serialFromFileName) {
            printer.serial = SerialFromFileName(printer.fileName);
        } else {
            QByteArray serial;
            if (vendor.GetUSBPrintSN(i, serial))
                printer.serial = libraryText(serial);
        }
        QByteArray port;
        QByteArray deviceId;
        if (vendor.GetUSBHWID(i, port, deviceId)) {
            printer.portName = libraryText(port);
            printer.deviceId = libraryText(deviceId);
        }
    }
    return printers;
}

QString SerialFromFileName(const QString& fileName)
{
    const qsizetype first = fileName.indexOf(u'#', 9);
    if (first < 0)
        return {};
    const qsizetype second = fileName.indexOf(u'#', first + 3);
    if (second < 0)
        return {};
    return fileName.mid(first + 1, second - first - 1);
}

} // namespace ps
