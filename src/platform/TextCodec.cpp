/*
 * Converts between text and the byte forms the program meets: hex pairs, UTF-16 little-endian,
 * UTF-8 and Windows code pages. The functions keep no state. A language id becomes a code page
 * name in windowsCodePageOf, and that name is what decodeCodePage and decodeUtf8OrCodePage take.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <QtEndian>

namespace ps {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QByteArray hexPairsLenient(QStringView text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            digits.append(c);
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    // Pairs are counted from the start, so a stray character shifts what follows: "1B,40" is read
    // as "1B", ",4" and a lone "0", and gives the single byte 1B.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int high = hexDigitValue(digits[i]);
        const int low = hexDigitValue(digits[i + 1]);
        if (high >= 0 && low >= 0)
            bytes.append(char(high * 16 + low));
    }
    return bytes;
}

QByteArray toUtf16LE(QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<uint16_t>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString fromUtf16LEUntilNul(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = qFromLittleEndian<uint16_t>(bytes.data() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArray windowsCodePageOf(uint16_t langId)
{
    constexpr uint16_t kChinese = 0x04;
    constexpr uint16_t kJapanese = 0x11;
    // The low ten bits hold the primary language, so 0x0404, 0x0804 and 0x0C04 all come out as
    // 0x04; the full id then tells the Chinese forms apart.
    switch (langId & 0x3FF) {
    case kJapanese:
        return QByteArrayLiteral("Shift_JIS");
    case kChinese:
        // The PRC and Singapore write simplified Chinese; Taiwan, Hong Kong and Macau
        // traditional.
        return langId == 0x0804 || langId == 0x1004 ? QByteArrayLiteral("GB18030")
                                                    : QByteArrayLiteral("Big5");
    default:
        return QByteArrayLiteral("windows-1252");
    }
}

std::optional<QString> decodeCodePage(QByteArrayView bytes, QByteArrayView codePage)
{
    if (codePage.isEmpty())
        return std::nullopt;
    // The converter wants a NUL-terminated name.
    const QByteArray name = codePage.toByteArray();
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(bytes));
}

QString decodeUtf8OrCodePage(QByteArrayView bytes, QByteArrayView codePage)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call. The decoding runs when the result becomes a QString, so hasError is asked after that.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCodePage(bytes, codePage).value_or(std::move(text));
}

} // namespace ps
