/*
 * Lists the printers bound to the kernel's printer class driver by reading small text attributes
 * from sysfs. Each lp entry gives the minor number, from which the device file and port name
 * follow; its device link leads to the interface folder and, one level up, to the USB device with
 * its serial, ids and bus position. Both root folders can be moved by environment variables.
 */
#include "SysfsUsbPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace ps {

namespace {

// sysfs attributes are a page at most.
constexpr qint64 kMaxAttributeBytes = 4096;

QString readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(kMaxAttributeBytes);
    // Texts end at a NUL or the line feed; control characters are not carried on.
    QString text = QString::fromLatin1(
                       bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')))
                       .trimmed();
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

// Returns -1 when the attribute is missing, empty or not a number in the given base.
int readNumber(const QString& path, int base = 10)
{
    bool ok = false;
    const int value = readAttribute(path).toInt(&ok, base);
    return ok ? value : -1;
}

QString rootFrom(const char* variable, const char* fallback)
{
    QString root = qEnvironmentVariable(variable);
    if (root.isEmpty())
        root = QString::fromLatin1(fallback);
    // Trailing slashes go, so "/dev/" becomes "/dev", but a lone "/" is kept.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

} // namespace

QString SysfsRoot()
{
    return rootFrom("PRINTER_SETTINGS_SYSFS_ROOT", "/sys");
}

QString DevRoot()
{
    return rootFrom("PRINTER_SETTINGS_DEV_ROOT", "/dev");
}

// Padded to three digits: minor 0 gives "USB001" and minor 11 gives "USB012".
QString UsbPortNameOfMinor(int minor)
{
    return QStringLiteral("USB%1").arg(minor + 1, 3, 10, QChar(u'0'));
}

std::vector<SysfsUsbPrinter> EnumerateSysfsUsbPrinters()
{
    // At most three digits, so the conversion to int below cannot overflow.
    static const QRegularExpression lpName(QStringLiteral("^lp(\\d{1,3})$"));
    const QDir usbmisc(SysfsRoot() + QStringLiteral("/class/usbmisc"));
    std::vector<SysfsUsbPrinter> printers;
    const QStringList entries = usbmisc.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        const auto match = lpName.match(entry);
        if (!match.hasMatch())
            continue;
        SysfsUsbPrinter printer;
        printer.minor = match.captured(1).toInt();
        printer.deviceFile = DevRoot() + QStringLiteral("/usb/") + entry;
        printer.portName = UsbPortNameOfMinor(printer.minor);
        // lp<n>/device is the printer's USB interface; its parent folder the USB device.
        const QString interface =
            QFileInfo(usbmisc.filePath(entry) + QStringLiteral("/device")).canonicalFilePath();
        // The path is empty when the link does not resolve; the printer is then listed with
        // default fields, and its busNumber of -1 makes KernelUsbControl::vendorStatus return
        // nothing.
        if (!interface.isEmpty()) {
            const QString device = QFileInfo(interface).absolutePath();
            printer.deviceId = readAttribute(interface + QStringLiteral("/ieee1284_id"));
            // The attribute is hexadecimal text, so "0a" is interface 10; an unreadable one falls
            // back to interface 0 instead of -1.
            printer.interfaceNumber =
                std::max(0, readNumber(interface + QStringLiteral("/bInterfaceNumber"), 16));
            printer.serial = readAttribute(device + QStringLiteral("/serial"));
            printer.vendorId = readAttribute(device + QStringLiteral("/idVendor"));
            printer.productId = readAttribute(device + QStringLiteral("/idProduct"));
            printer.busNumber = readNumber(device + QStringLiteral("/busnum"));
            printer.deviceAddress = readNumber(device + QStringLiteral("/devnum"));
        }
        printers.push_back(printer);
    }
    // The directory listing is ordered by name, which puts lp10 before lp2; sorting by number puts
    // lp2 first.
    std::sort(printers.begin(), printers.end(),
              [](const auto& a, const auto& b) { return a.minor < b.minor; });
    return printers;
}

} // namespace ps
