/*
 * Builds two parallel lists, one of texts to show and one of the port files behind them, from a
 * configured port text and the USB printers found. An entry at one position in the first list
 * belongs to the same position in the second, so both must grow together. USB printers are named
 * from their device ID, and the port lookup reuses that listing.
 */
#include "PortLists.h"

#include "UsbPrinterListing.h"

namespace ps {

namespace {

// Entries are separated by blanks, control characters or commas; a double-quoted entry may
// hold blanks ("" inside quotes is one quote).
QStringList splitPortEntries(const QString& text)
{
    QStringList entries;
    qsizetype p = 0;
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c.unicode() <= 32 || c == u','; };
    while (p < n) {
        while (p < n && isSeparator(text[p]))
            ++p;
        if (p >= n)
            break;
        QString entry;
        if (text[p] == u'"') {
            for (++p; p < n; ++p) {
                if (text[p] == u'"') {
                    // A doubled quote adds one quote and stays inside the entry, so "a""b" in
                    // quotes gives a"b. A missing closing quote lets the entry run to the end of
                    // the text.
                    if (p + 1 < n && text[p + 1] == u'"') {
                        entry += u'"';
                        ++p;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry += text[p];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isSeparator(text[p]))
                ++p;
            entry = text.mid(start, p - start);
        }
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

} // namespace

int32_t BuildPortLists(const QString& portListText, QStringList* display, QStringList* portFiles)
{
    if (!display || !portFiles)
        return -1;
    display->clear();
    portFiles->clear();
    for (const QString& entry : splitPortEntries(portListText)) {
        // A leading underscore marks a keyword, not a port: "_USB" is replaced by the printers
        // found, and other such entries are dropped.
        if (entry.startsWith(u'_')) {
            if (entry == u"_USB")
                AppendUSBPrinters(*display, *portFiles, QStringLiteral(" - "));
            continue;
        }
        display->append(entry);
        portFiles->append(entry);
    }
    return int32_t(portFiles->size());
}

int32_t AppendUSBPrinters(QStringList& display, QStringList& portFiles, const QString& separator)
{
    // The serial numbers are not used here: the library is not asked for them.
    for (const UsbPrinterListing& printer : ListUsbPrinters(true)) {
        QString model;
        if (!GetDeviceIdField(printer.deviceId, QStringLiteral("MDL:"), model))
            continue;
        QString maker;
        GetDeviceIdField(printer.deviceId, QStringLiteral("MFG:"), maker);
        display.append(maker + model + separator + printer.portName);
        portFiles.append(printer.fileName);
    }
    // The size of the whole list, including entries that were there before the call.
    return int32_t(display.size());
}

bool GetDeviceIdField(const QString& deviceId, const QString& key, QString& value)
{
    const qsizetype at = deviceId.indexOf(key);
    if (at < 0)
        return false;
    // The offset of 4 fits only keys of four characters, such as "MDL:". In "MFG:ABC;MDL:X1;" the
    // key is at 8, the text from 12 on is read, and the value is "X1".
    const QString following = deviceId.mid(at + 4, 50);
    const qsizetype end = following.indexOf(u';');
    // Without a semicolon within those 50 characters the value is empty, yet the result is still
    // true because the key was found.
    value = end < 0 ? QString() : following.left(end);
    return true;
}

int32_t GetUSBPortIndex(const QString& portName)
{
    QStringList display;
    QStringList portFiles;
    AppendUSBPrinters(display, portFiles, QStringLiteral("="));
    int32_t found = -1;
    for (qsizetype i = 0; i < display.size(); ++i) {
        const QString& line = display[i];
        // There is no early exit, so the last match wins. The position counts only printers whose
        // device ID has a model field.
        if (QStringView(line).sliced(line.indexOf(u'=') + 1) == portName)
            found = int32_t(i);
    }
    return found;
}

} // namespace ps
