#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace ps {

// The value of one hexadecimal digit, or -1.
int hexDigitValue(QChar c);

// Text as UTF-16 little-endian bytes, without byte-order mark or terminator.
QByteArray toUtf16LE(QStringView text);
// UTF-16 little-endian bytes as text, up to the first NUL character; an odd last byte is
// ignored.
QString fromUtf16LEUntilNul(QByteArrayView bytes);

} // namespace ps
