#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace ps {

// The value of one hexadecimal digit, or -1.
int hexDigitValue(QChar c);

// Hex pairs as bytes, leniently: blanks and tabs are removed, the text is read in pairs, a pair
// that is not two hex digits is skipped and an odd last character ignored.
QByteArray hexPairsLenient(QStringView text);

// Text as UTF-16 little-endian bytes, without byte-order mark or terminator.
QByteArray toUtf16LE(QStringView text);
// UTF-16 little-endian bytes as text, up to the first NUL character; an odd last byte is
// ignored.
QString fromUtf16LEUntilNul(QByteArrayView bytes);

// The name under which the converter knows the Windows code page of a language (a Windows
// language id): GB18030 for simplified Chinese, Big5 for traditional Chinese, Shift_JIS for
// Japanese, windows-1252 for every other language.
QByteArray windowsCodePageOf(uint16_t langId);

// Bytes in the named code page as text, through Qt's converter (ICU); nothing when the
// converter does not know the name. Bytes that the code page does not map become U+FFFD.
std::optional<QString> decodeCodePage(QByteArrayView bytes, QByteArrayView codePage);

// Bytes as UTF-8 when they are valid UTF-8, otherwise in the named code page. An empty or
// unknown code page reads them as UTF-8 all the same, with U+FFFD for what is not.
QString decodeUtf8OrCodePage(QByteArrayView bytes, QByteArrayView codePage);

} // namespace ps
