#pragma once

#include "Spooler.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ps {

// Printer data values are text values (REG_SZ): UTF-16LE with a terminator. Every spooler
// backend keeps them as text and converts at its edge.

// The bytes of a text value.
QByteArray TextValueBytes(const QString& text);
// The text of a text value's bytes, up to its terminator.
QString TextOfValueBytes(const QByteArray& utf16);
// The reply to a request for a stored text value with a buffer of bufferSize bytes: the bytes,
// or "more data" with the size needed when they do not fit.
PrinterDataReply TextValueReply(const QString& text, uint32_t bufferSize);

} // namespace ps
