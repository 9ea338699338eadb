/*
 * Codes and decodes the values of the ink-jet settings: dry time, clock, screen unlock, paper
 * feed, firmware version and replies described by rule titles. The model code decides scale, byte
 * offset and whether a mode byte is sent, so the read, decode and set functions of one setting
 * must branch alike. Decoders test the reply's length before indexing and give nothing when it is
 * short. Their offsets count from the first byte passed in.
 */
#include "InkjetValues.h"

#include "InkjetFrames.h"
#include "comm/CommandFrames.h"

#include <QtEndian>

namespace ps::inkjet {

namespace {

bool isModel(const QString& model, const char16_t* code)
{
    return model == QStringView(code);
}

uint8_t byteAt(const QByteArray& bytes, qsizetype i)
{
    // The cast matters where char is signed: C8 would otherwise read as -56 instead of 200.
    return uint8_t(bytes.at(i));
}

} // namespace

QByteArray DryTimeReadFrame()
{
    return CommandFrame({0x12, 0x09});
}

int32_t DryTimePrinterValue(const QString& model, int32_t position)
{
    // 3C12 takes the position itself; the other models take 50 units per position.
    return isModel(model, u"3C12") ? position : position * 50;
}

QString DryTimeSetText(const QString& model, int32_t position)
{
    const int32_t value = DryTimePrinterValue(model, position);
    // Low byte first: position 6 is 300 on most models, sent as 2C 01. On 3C12 the high byte is 0.
    const uint32_t lo = isModel(model, u"3C12") ? uint32_t(position) : uint32_t(value) % 256;
    const uint32_t hi = isModel(model, u"3C12") ? 0 : uint32_t(value) / 256;
    return QStringLiteral("1B 1D 1E 11 1D %1 %2 1B 1D 1F ")
               .arg(HexByte(uint8_t(lo)), HexByte(uint8_t(hi))) +
           QString::fromLatin1(kClosingFrameHex);
}

std::optional<int32_t> DryTimePosition(const QString& model, const QByteArray& reply)
{
    if (isModel(model, u"3C12")) {
        if (reply.size() < 6)
            return std::nullopt;
        return int32_t(byteAt(reply, 5));
    }
    if (reply.size() < 7)
        return std::nullopt;
    // 2C 01 gives 300 and position 6 again; a value between steps, such as 320, also gives 6.
    return int32_t(byteAt(reply, 5) + 256 * byteAt(reply, 6)) / 50;
}

std::optional<QString> ClockText(const QByteArray& reply)
{
    if (reply.size() < 30)
        return std::nullopt;
    // The year needs two bytes, low one first: E8 07 is 232 + 1792 = 2024. The other parts are
    // read from one byte each.
    const uint32_t year = byteAt(reply, 28) + 256u * byteAt(reply, 29);
    return QStringLiteral("%1/ %2/ %3  %4: %5: %6 ")
        .arg(year)
        .arg(byteAt(reply, 24))
        .arg(byteAt(reply, 12))
        .arg(byteAt(reply, 8))
        .arg(byteAt(reply, 4))
        .arg(byteAt(reply, 0));
}

int64_t PrinterClockSeconds(const Clock& clock)
{
    return LocalWallClock(clock).toSecsSinceEpoch();
}

QByteArray ClockReadFrame()
{
    return CommandFrame({0x10, 0x35, 0x03});
}

QByteArray ClockSetFrames(int64_t printerSeconds)
{
    QByteArray frames = QByteArray::fromHex("1B1D1E103504");
    char seconds[4];
    // The low 32 bits go out low byte first: 1000000000 is 3B9ACA00 in hex and is sent as 00 CA 9A
    // 3B.
    qToLittleEndian<uint32_t>(uint32_t(int32_t(printerSeconds)), seconds);
    frames.append(seconds, 4);
    // Ends the time frame and adds a second, complete frame (11 01) behind it, so the caller gets
    // both in one array.
    frames += QByteArray::fromHex("1B1D1F1B1D1E11011B1D1F");
    return frames;
}

std::optional<QString> ScreenUnlockText(const QString& unlockParameter)
{
    const QString parameter = unlockParameter.trimmed();
    const std::optional<QByteArray> bytes = HexTextBytes(parameter);
    // Only two pairs with one blank between them pass, such as "1A 2B". The length is tested
    // before index 2 is read, and the bytes are dereferenced only once they are known to exist.
    if (parameter.size() != 5 || parameter[2] != u' ' || !bytes || bytes->size() != 2)
        return std::nullopt;
    return QStringLiteral("1B 1D 1E 10 38 02 %1 %2 1B 1D 1F")
        .arg(HexByte(byteAt(*bytes, 0)), HexByte(byteAt(*bytes, 1)));
}

bool HasFeedModes(const QString& model)
{
    return isModel(model, u"3C12") || isModel(model, u"3C15");
}

int32_t FeedModeCount(const QString& model)
{
    return HasFeedModes(model) ? 4 : 1;
}

FeedScale FeedPrecisionScale(const QString& model)
{
    return HasFeedModes(model) ? FeedScale{0, 12} : FeedScale{-5, 5};
}

QString FeedReadInstruction(const QString& model, int32_t mode)
{
    // With feed modes the read uses another class, 12 16, and names the mode.
    if (HasFeedModes(model))
        return QStringLiteral("12 16 00 ") + HexByte(uint8_t(mode));
    return QStringLiteral("12 14 00");
}

std::optional<int32_t> FeedValueFromReply(const QString& model, const QByteArray& reply)
{
    if (HasFeedModes(model)) {
        if (reply.size() < 8)
            return std::nullopt;
        // One byte later than on the other models and unsigned, as suits a scale that starts at 0.
        return int32_t(byteAt(reply, 7));
    }
    if (reply.size() < 7)
        return std::nullopt;
    const int32_t value = byteAt(reply, 6);
    // 251 becomes -5, while 200 itself stays positive.
    return value > 200 ? value - 256 : value;
}

QString FeedCheckText(const QString& model, int32_t mode)
{
    if (HasFeedModes(model))
        return QStringLiteral("1B 1D 1E 10 25 00 %1 1B 1D 1F").arg(HexByte(uint8_t(mode)));
    return QStringLiteral("1B 1D 1E 10 25 00 1B 1D 1F");
}

QByteArray FeedSetFrames(const QString& model, int32_t mode, int32_t position)
{
    QByteArray frame = QByteArray::fromHex("1B1D1E113100");
    // The mode byte must come before the position, and only models with feed modes get one.
    if (HasFeedModes(model))
        frame += char(mode);
    // A negative position goes out as two's complement, so -5 is FB, which FeedValueFromReply()
    // turns back into -5.
    frame += char(int8_t(position));
    frame += QByteArray::fromHex("1B1D1F");
    return WithClosingFrame(frame);
}

std::optional<QString> FirmwareVersionText(const QByteArray& reply)
{
    if (reply.size() < 8)
        return std::nullopt;
    auto h = [&](int i) { return HexByte(byteAt(reply, i)); };
    // Each group is stored low byte first, so it is printed backwards: bytes 01 to 08 give
    // "V0403.0201 0807-06-05".
    return u'V' + h(3) + h(2) + u'.' + h(1) + h(0) + u' ' + h(7) + h(6) + u'-' + h(5) + u'-' +
           h(4);
}

std::optional<ReplyBytes> SettingReplyRange(const QStringList& ruleTitles)
{
    if (ruleTitles.size() < 2)
        return std::nullopt;
    bool startOk = false;
    bool countOk = false;
    const int32_t start = ruleTitles[0].trimmed().toInt(&startOk, 10);
    const int32_t count = ruleTitles[1].trimmed().toInt(&countOk, 10);
    // Comparing count with the space left avoids a sum that could overflow; start is checked
    // first, so that space is not negative.
    if (!startOk || !countOk || start < 0 || count <= 0 || start > kSettingReplyBuffer ||
        count > kSettingReplyBuffer - start)
        return std::nullopt;
    return ReplyBytes{start, count};
}

std::optional<QString> SettingReplyText(const ReplyBytes& range, const QByteArray& reply)
{
    // The whole range must lie within the reply, else there is no text at all: start 3 with count
    // 2 needs five bytes.
    if (range.start < 0 || range.count < 0 || qsizetype(range.start) + range.count > reply.size())
        return std::nullopt;
    QString text;
    for (int32_t i = range.start; i < range.start + range.count; ++i)
        text += HexByte(byteAt(reply, i)) + u' ';
    return text;
}

} // namespace ps::inkjet
