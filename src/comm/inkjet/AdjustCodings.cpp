/*
 * Builds the printer frames for alignment, vertical adjustment and page counters, and converts
 * between reply bytes, values and track bar positions. A read goes from model and mode through
 * modeCode() into a frame; its reply passes answers() before a value is taken and turned into a
 * position. A set runs the other way, from position to value to frame or hex text. Nothing is kept
 * between calls, so each encoder must stay the inverse of its decoder.
 */
#include "AdjustCodings.h"

#include "InkjetFrames.h"
#include "comm/CommandFrames.h"

#include <QtEndian>

namespace ps::inkjet {

namespace {

bool isOneOf(const QString& model, std::initializer_list<const char16_t*> codes)
{
    for (const char16_t* code : codes) {
        if (model == QStringView(code))
            return true;
    }
    return false;
}

// The models that number the print modes 00 draft, 01 normal, 02 quality when they read and
// set; the others count them down from 03.
bool countsModesUp(const QString& model)
{
    return isOneOf(model, {u"3C10", u"3C11", u"3C12", u"3C15"});
}

// Draft, normal and quality counted up (00, 01, 02) or down (03, 02, 01); the fine tuning
// modes keep their own codes.
uint8_t modeCode(bool up, int32_t mode)
{
    switch (mode) {
    case kDraftMode:
        return up ? 0x00 : 0x03;
    case kNormalMode:
        return up ? 0x01 : 0x02;
    case kQualityMode:
        return up ? 0x02 : 0x01;
    case kHorizontalFineMode:
        return 0x05;
    case kVerticalFineMode:
        return 0x06;
    default:
        return 0x00;
    }
}

// A reply is the printer's answer to a read when it opens with the frame head and the read's
// class; stray bytes would otherwise be taken for a value.
bool answers(QByteArrayView reply, uint8_t c0, uint8_t c1, qsizetype valueEnd)
{
    // valueEnd is one past the last value byte, so a caller may index up to it without another
    // check. The size test must come first because first(5) needs five bytes.
    return reply.size() >= valueEnd &&
           reply.first(5) == QByteArrayView(CommandFrame({c0, c1}).first(5));
}

} // namespace

bool AlignmentByCombo(const QString& model)
{
    return isOneOf(model, {u"3C12", u"3C15"});
}

bool AlignmentDoubled(const QString& model)
{
    return isOneOf(model, {u"3C14", u"3C13"});
}

int32_t AlignmentModeOfComboIndex(int index)
{
    static constexpr int32_t kModes[] = {kDraftMode, kNormalMode, kQualityMode,
                                         kHorizontalFineMode, kVerticalFineMode};
    return index >= 0 && index < 5 ? kModes[index] : kDraftMode;
}

uint8_t AlignmentReadCode(const QString& model, int32_t mode)
{
    return modeCode(countsModesUp(model), mode);
}

uint8_t AlignmentPatternCode(const QString& model, int32_t mode)
{
    // Both fine tuning modes print the same pattern.
    if (mode == kVerticalFineMode)
        return 0x05;
    // 3C19 counts up for the check page only: draft is 00 here but 03 in its read and set codes.
    return modeCode(countsModesUp(model) || model == u"3C19", mode);
}

uint8_t AlignmentResultCode(int32_t mode)
{
    // The result page counts up on all models, so no model code is needed.
    return modeCode(true, mode);
}

QString AlignmentSetSubCode(const QString& model, int32_t mode)
{
    return QStringLiteral("%1").arg(modeCode(countsModesUp(model), mode), 2, 16, QLatin1Char('0'));
}

QByteArray AlignmentReadFrame(const QString& model, int32_t mode)
{
    return CommandFrame({0x12, 0x02, 0x01, AlignmentReadCode(model, mode)});
}

std::optional<int32_t> DecodeAlignmentReply(const QString& model, QByteArrayView reply)
{
    if (!answers(reply, 0x12, 0x02, 8))
        return std::nullopt;
    const int32_t byte = uint8_t(reply[7]);
    // Byte 251 becomes -5, and then -2 on a doubling model; byte 191 stays 191.
    int32_t value = byte >= 192 ? byte - 256 : byte;
    if (AlignmentDoubled(model))
        value /= 2; // C++ division truncates toward zero
    return value;
}

QByteArray AlignmentCheckPageFrame(const QString& model, int32_t mode)
{
    return CommandFrame({0x10, 0x10, 0x01, AlignmentPatternCode(model, mode)});
}

QByteArray AlignmentResultPageFrame(int32_t mode)
{
    return CommandFrame({0x10, 0x10, 0x02, AlignmentResultCode(mode)});
}

int32_t AlignmentPositionOfValue(const QString& model, int32_t value)
{
    // On the rule models -10 lands on position 0 and 10 on position 20. AlignmentValueAt() goes
    // back through the rule list, so the two agree only while that list rises by one from -10.
    return AlignmentByCombo(model) ? value : value + 10;
}

std::optional<int32_t> AlignmentValueAt(const QString& model, int32_t position,
                                        const QList<int32_t>& ruleValues)
{
    // The combo models ignore ruleValues and do not limit the position here; AlignmentSetText()
    // makes the byte range check.
    if (AlignmentByCombo(model))
        return position;
    if (position < 0 || position >= ruleValues.size())
        return std::nullopt;
    return ruleValues[position];
}

std::optional<QString> AlignmentSetText(const QString& model, int32_t mode,
                                        const QString& setInstruction,
                                        const QString& instructionTail, int32_t value)
{
    // Doubled before the range check, so a doubling model accepts only -64 to 127.
    int32_t v = AlignmentDoubled(model) ? value * 2 : value;
    // One byte goes out: a value beyond it would widen the text and shift every later pair.
    if (v < -128 || v > 255)
        return std::nullopt;
    // On a doubling model -3 becomes -6 and goes out as 250 (FA), which DecodeAlignmentReply()
    // turns back into -3.
    if (v < 0)
        v += 256;
    const QString byte = HexByte(uint8_t(v));
    // Trimmed so that exactly one blank joins the pieces, since hex text is read at fixed
    // character positions.
    const QString middle = setInstruction.trimmed() + u' ' + AlignmentSetSubCode(model, mode).toUpper()
                           + u' ' + byte;
    return QStringLiteral("1B 1D 1E 10 00 00 1B 1D 1F ") + middle + u' ' + instructionTail + u' '
           + QLatin1String(kClosingFrameHex);
}

VerticalVariant VerticalVariantOf(const QString& itemName)
{
    // Only this exact name selects Direct; any other name, an empty one included, gives Step.
    return itemName == u"Ink_Horizontal2" ? VerticalVariant::Direct : VerticalVariant::Step;
}

QByteArray VerticalReadFrame(VerticalVariant variant)
{
    return CommandFrame({0x12, uint8_t(variant == VerticalVariant::Step ? 0x14 : 0x16), 0x00});
}

int32_t VerticalReplyLength(VerticalVariant variant)
{
    // The length to ask for; DecodeVerticalReply() already accepts a reply that reaches the end of
    // the value, 8 or 7 bytes.
    return variant == VerticalVariant::Step ? 11 : 10;
}

std::optional<int32_t> DecodeVerticalReply(VerticalVariant variant, QByteArrayView reply)
{
    if (variant == VerticalVariant::Step) {
        if (!answers(reply, 0x12, 0x14, 8))
            return std::nullopt;
        // The cast to int16_t restores the sign: bytes C4 FF are 65476 unsigned and -60 signed.
        return int32_t(int16_t(qFromLittleEndian<uint16_t>(reply.data() + 6)));
    }
    if (!answers(reply, 0x12, 0x16, 7))
        return std::nullopt;
    const int32_t byte = uint8_t(reply[6]);
    return byte >= 200 ? byte - 256 : byte;
}

int32_t VerticalPositionOfValue(VerticalVariant variant, int32_t value)
{
    // -60 shows at position 4. A value between steps moves toward the middle: 45 gives 7 and -45
    // gives 5.
    return variant == VerticalVariant::Step ? value / 30 + 6 : value;
}

QByteArray VerticalSetFrame(VerticalVariant variant, int32_t position)
{
    if (variant == VerticalVariant::Step) {
        // Position 4 gives -60, sent as C4 FF, the same form that DecodeVerticalReply() reads.
        const auto v = uint16_t(int16_t((position - 6) * 30));
        return WithClosingFrame(
            CommandFrame({0x11, 0x31, 0x00, uint8_t(v & 0xFF), uint8_t(v >> 8)}));
    }
    // Masking keeps the two's complement byte, so -5 goes out as FB and reads back as 251 - 256.
    return WithClosingFrame(CommandFrame({0x11, 0x31, 0x00, uint8_t(position & 0xFF)}));
}

QByteArray VerticalCheckPageFrame()
{
    return CommandFrame({0x10, 0x25, 0x00});
}

QByteArray CounterReadFrame(uint8_t selector)
{
    return CommandFrame({0x12, 0x07, selector});
}

std::optional<int32_t> DecodeCounterReply(QByteArrayView reply)
{
    // The counter fills bytes 6 to 9, so ten bytes are needed.
    if (!answers(reply, 0x12, 0x07, 10))
        return std::nullopt;
    return int32_t(qFromLittleEndian<uint32_t>(reply.data() + 6));
}

bool IsMakersPrinter(const QString& schemePrinterName)
{
    return schemePrinterName.contains(u"Veltrani");
}

} // namespace ps::inkjet
