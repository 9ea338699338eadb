/*
 * Maps a queue's device URI to the port name the program uses and to what is needed to reach the
 * printer: a device file, or a host and port. The scheme picks the branch: USB URIs are matched
 * against the list of attached printers the caller passes in, socket and parallel URIs are worked
 * out from their text alone. What none of these branches accepts keeps the kind Other and is named
 * by its scheme. Nothing is opened here.
 */
#include "DeviceUri.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ps {

namespace {

// The fields of an IEEE 1284 device id ("MFG:Maker;MDL:Model;..."), keys in capitals, the
// long names folded to the short ones.
QHash<QString, QString> deviceIdFields(const QString& deviceId)
{
    QHash<QString, QString> fields;
    for (const QString& part : deviceId.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        // A part without a colon, or with nothing before it, has no key and is skipped.
        if (colon <= 0)
            continue;
        QString key = part.left(colon).trimmed().toUpper();
        if (key == u"MANUFACTURER")
            key = QStringLiteral("MFG");
        else if (key == u"MODEL")
            key = QStringLiteral("MDL");
        // The first value of a key wins, also across spellings: in "MANUFACTURER:A;MFG:B" the
        // maker is A.
        if (!fields.contains(key))
            fields.insert(key, part.mid(colon + 1).trimmed());
    }
    return fields;
}

DeviceTarget usbTarget(const QUrl& url, const std::vector<SysfsUsbPrinter>& usb)
{
    DeviceTarget target;
    target.kind = DeviceTarget::Kind::Usb;
    target.portName = QStringLiteral("USB");
    const QString serial =
        QUrlQuery(url).queryItemValue(QStringLiteral("serial"), QUrl::FullyDecoded);
    const SysfsUsbPrinter* found = nullptr;
    // A serial in the URI decides alone: when no attached printer has it, maker and model are not
    // tried, and the result stays "USB" with an empty device file.
    if (!serial.isEmpty()) {
        for (const SysfsUsbPrinter& printer : usb)
            if (printer.serial == serial) {
                found = &printer;
                break;
            }
    } else {
        const QString make = url.host(QUrl::FullyDecoded);
        const QString model = url.path(QUrl::FullyDecoded).mid(1);
        for (const SysfsUsbPrinter& printer : usb) {
            const auto fields = deviceIdFields(printer.deviceId);
            if (fields.value(QStringLiteral("MFG")).compare(make, Qt::CaseInsensitive) == 0 &&
                fields.value(QStringLiteral("MDL")).compare(model, Qt::CaseInsensitive) == 0) {
                found = &printer;
                break;
            }
        }
    }
    if (found) {
        target.portName = found->portName;
        target.deviceFile = found->deviceFile;
    }
    return target;
}

} // namespace

DeviceTarget TargetOfDeviceUri(const QString& uri, const std::vector<SysfsUsbPrinter>& usb)
{
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    DeviceTarget target;
    if (scheme == u"usb")
        return usbTarget(url, usb);
    if (scheme == u"socket" && !url.host().isEmpty()) {
        const int port = url.port(9100);
        if (port > 0 && port <= 65535) {
            target.kind = DeviceTarget::Kind::Tcp;
            target.host = url.host(QUrl::FullyDecoded);
            target.port = uint16_t(port);
            // QUrl gives an IPv6 host without brackets. The target keeps it that way for
            // connecting; only the port name gets them back, so that the port stays
            // distinguishable: "ZIZED_[::1]:9100".
            const QString host =
                target.host.contains(u':') ? u'[' + target.host + u']' : target.host;
            target.portName = QStringLiteral("ZIZED_%1:%2").arg(host).arg(port);
            return target;
        }
    }
    static const QRegularExpression parallel(QStringLiteral("^parallel:(/dev/lp(\\d{1,2}))$"));
    if (const auto match = parallel.match(uri); match.hasMatch()) {
        target.kind = DeviceTarget::Kind::Parallel;
        target.deviceFile = match.captured(1);
        // Device files count from 0 and LPT names from 1: /dev/lp0 becomes LPT1, /dev/lp10 becomes
        // LPT11.
        target.portName = QStringLiteral("LPT%1").arg(match.captured(2).toInt() + 1);
        return target;
    }
    // A port name that holds "USB" or "ZIZED" in any case would send the program down the
    // USB or network path (an IPP-over-USB queue is neither).
    const QString upper = scheme.toUpper();
    target.portName =
        upper.contains(u"USB") || upper.contains(u"ZIZED") ? QStringLiteral("other") : scheme;
    return target;
}

} // namespace ps
