/*
 * Checks a head serial and builds the hex text that stores it, refusing an unacceptable serial
 * before any text is made.
 */
#include "HeadSerial.h"

#include <algorithm>

namespace ps {

bool HeadSerialAcceptable(const QString& serial)
{
    if (serial.size() < kHeadSerialMinLength || serial.size() > kHeadSerialMaxLength)
        return false;
    return std::all_of(serial.cbegin(), serial.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

QString BytesToHexString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString HeadChangeFinishCommand(const QString& serial)
{
    if (!HeadSerialAcceptable(serial))
        return {};
    // The check above makes the Latin-1 conversion lossless; a serial of 7 characters gets 9
    // blanks, keeping the field at 16 bytes.
    const QByteArray padded = serial.toLatin1().leftJustified(kHeadSerialMaxLength, ' ');
    return u"1B1D1E 113304 "_qs + BytesToHexString(padded) +
           u" 0000000000000000 1B1D1F 1B1D1E 1007 1B1D1F"_qs;
}

} // namespace ps
