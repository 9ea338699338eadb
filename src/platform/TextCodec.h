#pragma once

#include <QByteArray>
#include <QStringView>

namespace ps {

// The value of one hexadecimal digit, or -1.
int hexDigitValue(QChar c);

// Text as UTF-16 little-endian bytes, without byte-order mark or terminator.
QByteArray toUtf16LE(QStringView text);

} // namespace ps
