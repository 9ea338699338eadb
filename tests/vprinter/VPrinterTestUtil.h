#pragma once

#include "vprinter/VirtualPrinter.h"

#include <QByteArray>
#include <QString>

namespace ps::vprinter::test {

// Bytes from hex text; blanks are ignored: hex("0C 1B 40").
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A frame: head, the given class and parameters, tail. frame("05 03 01 10").
inline QByteArray frame(const char* body)
{
    return hex("1B 1D 1E") + hex(body) + hex("1B 1D 1F");
}

// Writes bytes and reads everything the printer then has readable at once.
inline QByteArray exchange(VirtualPrinter& printer, const QByteArray& bytes, int64_t nowMs = 0)
{
    printer.write(bytes, nowMs);
    return printer.read(1 << 20, nowMs);
}

// An ink-jet printer of the given model with no settings.
inline PrinterConfig inkjetConfig(const char* modelCode)
{
    PrinterConfig config;
    config.name = QStringLiteral("test");
    config.modelCode = QString::fromLatin1(modelCode);
    return config;
}

} // namespace ps::vprinter::test
