/*
 * Builds the byte commands that set a scheme's grouped items and the form's values, and decodes
 * the printer's replies about the form. Grouped items are joined as hexadecimal text and converted
 * once at the end, while form frames are made as bytes from the start. Form entries count from
 * zero but the printer's values need not, so the reply parser and the set command shift them in
 * opposite directions and must be changed together. A value that is absent adds no frame, and one
 * that cannot be read stays unset.
 */
#include "GroupFrames.h"

#include "GroupUnits.h"
#include "comm/CommandFrames.h"

#include <cmath>

namespace ps {

namespace {

// Adds no length or count of its own: a caller whose command needs one puts it in the parameters.
QByteArray frame(uint8_t c0, uint8_t c1, const QByteArray& parameters)
{
    return QByteArray(kFrameHead) + char(c0) + char(c1) + parameters + kFrameTail;
}

// The entry at a fixed place: code, length byte, value bytes, all inside the reply.
std::optional<QByteArrayView> entryAt(QByteArrayView reply, qsizetype offset, uint8_t code,
                                      uint8_t length)
{
    // The size is tested first, so neither header byte is read past the end. A two-byte value at
    // offset 6 needs a reply of at least 10 bytes.
    if (offset + 2 + length > reply.size() || uint8_t(reply[offset]) != code ||
        uint8_t(reply[offset + 1]) != length)
        return std::nullopt;
    // This is a view into the reply, valid only as long as the caller's bytes are.
    return reply.sliced(offset + 2, length);
}

// Low byte first: 34 12 gives 0x1234. The size is not checked, so callers pass entries already
// matched with length 2.
uint16_t le16(QByteArrayView bytes)
{
    return uint16_t(uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8));
}

std::optional<int32_t> rowIfInside(int32_t row, int32_t rows)
{
    return row >= 0 && row < rows ? std::optional<int32_t>(row) : std::nullopt;
}

} // namespace

QString BuildGroupItemFrame(const GroupChoice& choice, const QString& tail)
{
    if (!choice.value)
        return {};
    // Other widths are passed on as 0; they are also the ones BuildGroupSetCommand does not check
    // for fit.
    const uint32_t valueBytes = choice.item.nParameterByte == 1 || choice.item.nParameterByte == 2
                                    ? choice.item.nParameterByte
                                    : 0;
    return BuildSetFrame(choice.item.SetInstruction.trimmed(), *choice.value, valueBytes, tail) +
           u' ';
}

Result<QByteArray> BuildGroupSetCommand(const TTagSections& scheme,
                                        const QList<GroupChoice>& choices)
{
    QString text = scheme.EnterInstruction + u' ';
    for (const GroupChoice& choice : choices) {
        const uint32_t width = choice.item.nParameterByte;
        // A value cut down to its bytes would set something the user did not choose.
        if (choice.value && (width == 1 || width == 2) && !ValueFitsWidth(*choice.value, width))
            return fail(QStringLiteral("the value %1 of \"%2\" does not fit its %3 value bytes")
                            .arg(*choice.value)
                            .arg(choice.item.Title)
                            .arg(width));
        text += BuildGroupItemFrame(choice, scheme.InstructionTail);
    }
    // The save instruction follows all the items. A value that does not fit has already returned,
    // so no partial command is built.
    text += scheme.SaveInstruction;
    return HexStrToAnsi(text);
}

QByteArray FormValuesRequest(bool withHeight)
{
    QByteArray codes;
    codes.append(char(kFormTopMarginCode));
    codes.append(char(kFormLeftMarginCode));
    codes.append(char(kFormCopyAbilityCode));
    if (withHeight)
        codes.append(char(kFormHeightCode));
    // The count leads the codes, 3 or 4 with the height. ParseFormValuesReply expects the entries
    // in this same order.
    return frame(0x05, 0x03, char(codes.size()) + codes);
}

FormValues ParseFormValuesReply(QByteArrayView reply, bool withHeight)
{
    FormValues values;
    if (reply.size() < kFormReplyMinimum)
        return values;
    // Each entry takes two bytes more than its value, which gives the offsets: 6 + 4 = 10, 10 + 3
    // = 13, 13 + 3 = 16. A mismatch leaves only its own field unset.
    if (const auto top = entryAt(reply, 6, kFormTopMarginCode, 2)) {
        if (const auto value = DecodeValueBytes(*top, 2, 2))
            values.topMarginEntry =
                rowIfInside(*value - kFormTopMarginMin, kFormTopMarginMax - kFormTopMarginMin + 1);
    }
    if (const auto left = entryAt(reply, 10, kFormLeftMarginCode, 1))
        values.leftMarginEntry = rowIfInside(uint8_t((*left)[0]), kFormLeftMarginEntries);
    if (const auto copy = entryAt(reply, 13, kFormCopyAbilityCode, 1)) {
        const int32_t value = uint8_t((*copy)[0]);
        // The automatic value is entry 0 and the others move up by one, so a plain 0 becomes entry
        // 1.
        values.copyAbilityEntry =
            rowIfInside(value == kFormCopyAbilityAuto ? 0 : value + 1, kFormCopyAbilityEntries);
    }
    if (withHeight) {
        // Read as signed and without a range check: FF FF gives -1, where ParseDetectedLength
        // would give 65535.
        if (const auto height = entryAt(reply, 16, kFormHeightCode, 2))
            values.heightUnits = int16_t(le16(*height));
    }
    return values;
}

QByteArray FormDetectionFrame()
{
    return CommandFrame({0x00, 0x1B, 0x00, 0x00});
}

QByteArray FormDetectedLengthRequest()
{
    return CommandFrame({0x05, 0x03, 0x01, kFormDetectedLengthCode});
}

std::optional<uint16_t> ParseDetectedLength(QByteArrayView reply)
{
    if (reply.size() < kFormReplyMinimum)
        return std::nullopt;
    const auto entry = entryAt(reply, 6, kFormDetectedLengthCode, 2);
    if (!entry)
        return std::nullopt;
    return le16(*entry);
}

QByteArray BuildFormSetCommand(const FormSettings& settings)
{
    QByteArray bytes = CommandFrame({0x05, 0x01});
    if (settings.topMarginEntry)
        bytes +=
            frame(0x04, 0x13, EncodeValueBytes(*settings.topMarginEntry + kFormTopMarginMin, 2));
    if (settings.heightUnits)
        bytes += frame(0x00, 0x1A, EncodeValueBytes(*settings.heightUnits, 2));
    if (settings.leftMarginEntry)
        bytes += frame(0x00, 0x0B, QByteArray(1, char(*settings.leftMarginEntry)));
    if (settings.copyAbilityEntry) {
        const int32_t entry = *settings.copyAbilityEntry;
        bytes +=
            frame(0x00, 0x10, QByteArray(1, char(entry == 0 ? kFormCopyAbilityAuto : entry - 1)));
    }
    // The opening and closing frames are sent even when no setting is present between them.
    return bytes + CommandFrame({0x05, 0x02});
}

Result<std::optional<int32_t>> FormHeightUnits(double millimetres)
{
    // A height within 1 mm of zero, of either sign, succeeds with no value, which callers must
    // tell apart from a failure.
    if (std::abs(millimetres) <= 1.0)
        return std::optional<int32_t>();
    const auto units = MillimetresToUnits(millimetres);
    // The upper limit keeps the height positive when the reply parser reads it back as a signed
    // 16-bit number.
    if (!units || *units < 1 || *units > 0x7FFF)
        return fail(
            QStringLiteral("a height of %1 mm does not fit the printer's value").arg(millimetres));
    return std::optional<int32_t>(*units);
}

} // namespace ps
