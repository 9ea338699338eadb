/*
 * Converts between item values, raw bytes and the hex text of printer commands, and assembles
 * requests and set commands from them. The readers of hex text differ in how they treat bad input,
 * so they are not interchangeable. EncodeValueBytes and DecodeValueBytes hold the byte layout for
 * each value width. BuildSetFrame appends an encoded value to a set instruction, and
 * BuildSetCommand joins such frames between the enter and save instructions.
 */
#include "CommandFrames.h"

#include "platform/TextCodec.h"

namespace ps {

namespace {

// The byte of a pair of hex digits, or -1.
int pairValue(QChar high, QChar low)
{
    const int h = hexDigitValue(high);
    const int l = hexDigitValue(low);
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

QString withoutBlanks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t')
            result.append(c);
    return result;
}

} // namespace

QByteArray HexStrToAnsi(QStringView strHexString, bool bVisibleConv)
{
    QByteArray bytes = hexPairsLenient(strHexString);
    // The dots are for display only: the bytes they replace cannot be recovered from the result.
    if (bVisibleConv)
        for (char& b : bytes)
            if (uint8_t(b) < 32 || uint8_t(b) > 126)
                b = '.';
    return bytes;
}

QByteArray HexStrToBytesZeroFilled(QStringView strHexString)
{
    const QString text = withoutBlanks(strHexString);
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // A bad pair becomes a zero byte instead of being dropped, so the bytes after it keep their
    // positions. An odd last digit is ignored: "1B G0 4" gives 1B 00.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        bytes.append(char(qMax(0, pairValue(text[i], text[i + 1]))));
    return bytes;
}

std::optional<QByteArray> HexStrToBytesFixedStride(QStringView strHexString)
{
    const qsizetype length = strHexString.size();
    QByteArray bytes;
    if (length == 0)
        return bytes;
    // Each pair takes three characters, and the last may lack its separator: lengths 5 and 6 both
    // give two pairs. Length 7 gives a third pair with one digit, which fails below. The separator
    // character itself is not checked.
    const qsizetype pairs = (length - 1) / 3 + 1;
    bytes.reserve(pairs);
    for (qsizetype k = 0; k < pairs; ++k) {
        const qsizetype at = 3 * k;
        // A last pair cut short by the end of the text is not a hex pair.
        if (at + 1 >= length)
            return std::nullopt;
        const int b = pairValue(strHexString[at], strHexString[at + 1]);
        if (b < 0)
            return std::nullopt;
        bytes.append(char(b));
    }
    return bytes;
}

QString HexByte(uint8_t b)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const QChar pair[2] = {QChar(digits[b >> 4]), QChar(digits[b & 15])};
    return QString(pair, 2);
}

QByteArray CommandFrame(std::initializer_list<uint8_t> body)
{
    // The explicit length copies three bytes whatever their values; a zero byte would not end the
    // copy.
    QByteArray bytes(kFrameHead, 3);
    for (uint8_t b : body)
        bytes += char(b);
    return bytes + QByteArray(kFrameTail, 3);
}

QString BytesToHexText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes)
        text += HexByte(uint8_t(c));
    return text;
}

int32_t FindMem(QByteArrayView pSub, QByteArrayView pMem)
{
    if (pSub.size() > pMem.size())
        return -1;
    // An empty pattern is found at 0, even in empty memory.
    if (pSub.isEmpty())
        return 0;
    const qsizetype at = pMem.indexOf(pSub);
    return at < 0 || at > INT32_MAX ? -1 : int32_t(at);
}

QByteArray EncodeValueBytes(int32_t value, uint32_t nParameterByte)
{
    QByteArray bytes;
    switch (nParameterByte) {
    case 1:
        bytes.append(char(uint8_t(value)));
        break;
    case 2: {
        // Two-byte values are sign and magnitude, low byte first: -5 becomes 0x8005 and goes out
        // as 05 80. Negating in 64 bits avoids overflow for the smallest int32_t.
        const uint32_t word = value < 0 ? (uint32_t(-int64_t(value)) | 0x8000u) : uint32_t(value);
        bytes.append(char(uint8_t(word)));
        bytes.append(char(uint8_t(word >> 8)));
        break;
    }
    case 3:
        // Three-byte values go high byte first, the reverse of the two-byte order.
        bytes.append(char(uint8_t(uint32_t(value) >> 16)));
        bytes.append(char(uint8_t(uint32_t(value) >> 8)));
        bytes.append(char(uint8_t(value)));
        break;
    default:
        break;
    }
    return bytes;
}

std::optional<int32_t> DecodeValueBytes(QByteArrayView bytes, int length, uint32_t nParameterByte)
{
    // length is the number of bytes to decode, which may differ from the item's own width in
    // nParameterByte.
    if (length < 1 || length > 3 || bytes.size() < length)
        return std::nullopt;
    // Bytes from 192 up are read as negative: 191 stays 191, but 200 becomes -56. Comparing with a
    // value written as 200 therefore has to go by the byte.
    auto oneByte = [](uint8_t b) { return b >= 192 ? int32_t(b) - 256 : int32_t(b); };
    const auto b0 = uint8_t(bytes[0]);
    switch (length) {
    case 1:
        return oneByte(b0);
    case 2: {
        const auto b1 = uint8_t(bytes[1]);
        // For a one-byte item held in two bytes the value is the second byte; the first is
        // ignored.
        if (nParameterByte == 1)
            return oneByte(b1);
        const int32_t word = b0 + 256 * b1;
        // Undoes the sign and magnitude form: 05 80 is 32773, which gives -5.
        return word >= 32768 ? -(word - 32768) : word;
    }
    default:
        return int32_t(b0) * 65536 + uint8_t(bytes[1]) * 256 + uint8_t(bytes[2]);
    }
}

bool ValueFitsWidth(int32_t value, uint32_t nParameterByte)
{
    // EncodeValueBytes cuts off high bits silently, so 256 at width 1 would go out as 00. Width 2
    // excludes -32768 because its magnitude is just the sign bit and would read back as 0.
    switch (nParameterByte) {
    case 1:
        return value >= -128 && value <= 255;
    case 2:
        return value >= -0x7FFF && value <= 0x7FFF;
    case 3:
        return value >= 0 && value <= 0xFFFFFF;
    default:
        return false;
    }
}

Result<QString> BuildGetValuesRequest(const QString& getValueClass, const QStringList& itemCodes,
                                      const QString& tail)
{
    if (itemCodes.size() > kMaxItemsPerRequest)
        return fail(QStringLiteral("%1 items cannot be read in one request (at most %2)")
                        .arg(itemCodes.size())
                        .arg(kMaxItemsPerRequest));
    // " %.2X ": at least two upper-case digits.
    const QString count = QString::number(itemCodes.size(), 16).toUpper().rightJustified(2, u'0');
    // The count is hexadecimal, so ten codes are announced as "0A". Each piece brings its own
    // trailing blank, which is why the tail is added without one.
    QString request = getValueClass + u' ' + count + u' ';
    for (const QString& code : itemCodes)
        request += code + u' ';
    return request + tail;
}

QString BuildSetFrame(const QString& setInstruction, int32_t value, uint32_t nParameterByte,
                      const QString& tail)
{
    // Trimming keeps a single blank before the value bytes: "AA BB" with -5 at width 2 gives "AA
    // BB 05 80", then a blank and the tail. A width outside 1 to 3 adds no value bytes.
    QString frame = setInstruction.trimmed();
    for (char b : EncodeValueBytes(value, nParameterByte))
        frame += u' ' + HexByte(uint8_t(b));
    return frame + u' ' + tail;
}

QString BuildSetCommand(const QString& enterInstruction, const QStringList& setFrames,
                        const QString& saveInstruction)
{
    // Without any frames the result is just the enter and save instructions, separated by a blank.
    QStringList parts{enterInstruction};
    parts += setFrames;
    parts += saveInstruction;
    return parts.join(u' ');
}

} // namespace ps
