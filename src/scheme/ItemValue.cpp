/*
 * Builds hex command text from the scheme's frame pieces, turns it into bytes and exchanges them
 * with the printer's driver. Setting a value takes two calls: BuildSetItemCommand checks and
 * builds without sending, then SetItemValueWithReadBack sends those bytes, pauses and calls
 * ReadItemValue. No state is kept between the calls, and a refused value or frame never reaches
 * the driver.
 */
#include "ItemValue.h"

#include "comm/CommandFrames.h"
#include "comm/DriverChannel.h"
#include "platform/Platform.h"

namespace ps {

Result<std::optional<int32_t>> ReadItemValue(const QString& printer, const TTagSections& scheme,
                                             const TSettingItem& item)
{
    const QString command = scheme.InstructionGetValueClass + QStringLiteral(" 01 ") +
                            item.GetInstruction + u' ' + scheme.InstructionTail;
    const auto bytes = HexStrToBytesFixedStride(command);
    if (!bytes)
        return fail(QStringLiteral("the item's read frame is not hex: %1").arg(command));
    constexpr int32_t kReplyLength = 64;
    char reply[kReplyLength] = {};
    int32_t readLength = kReplyLength;
    if (!DriverWriteAndRead(printer, *bytes, readLength, reply, kReplyLength))
        return fail(QStringLiteral("the printer's driver did not answer the read"));
    // Taken as uint8_t so that a length byte of 0x80 or more does not turn negative where char is
    // signed.
    const int length = uint8_t(reply[7]);
    return DecodeValueBytes(QByteArrayView(reply + 8, kReplyLength - 8), length,
                            item.nParameterByte);
}

Result<QByteArray> BuildSetItemCommand(const TTagSections& scheme, const TSettingItem& item,
                                       int32_t value)
{
    // A value cut down to the item's width would set something the user did not choose.
    if (!ValueFitsWidth(value, item.nParameterByte))
        return fail(QStringLiteral("the value %1 does not fit the item's %2 value bytes")
                        .arg(value)
                        .arg(item.nParameterByte));
    const QString frame = BuildSetCommand(
        scheme.EnterInstruction,
        {BuildSetFrame(item.SetInstruction.trimmed(), value, item.nParameterByte,
                       scheme.InstructionTail)},
        scheme.SaveInstruction);
    auto bytes = HexStrToBytesFixedStride(frame);
    if (!bytes)
        return fail(QStringLiteral("the set frame is not hex: %1").arg(frame));
    // Counted in bytes, not in hex characters: 256 bytes pass, 257 are refused.
    if (bytes->size() > kSetFrameCapacity)
        return fail(QStringLiteral("the set frame is %1 bytes long, more than %2")
                        .arg(bytes->size())
                        .arg(kSetFrameCapacity));
    return std::move(*bytes);
}

SetItemOutcome SetItemValueWithReadBack(const QString& printer, const TTagSections& scheme,
                                        const TSettingItem& item, const QByteArray& command)
{
    SetItemOutcome outcome;
    int32_t replyLength = 0;
    char reply[kSetFrameCapacity] = {};
    // A failed exchange returns the outcome as it was made: SendFailed, no readBack, and no pause.
    if (!DriverWriteAndRead(printer, command, replyLength, reply, int32_t(kSetFrameCapacity)))
        return outcome;
    Platform::clock().sleepMs(scheme.SleepBeforeRead);
    const auto readBack = ReadItemValue(printer, scheme, item);
    if (readBack) {
        // Confirmed tells that the read exchange worked, not that the values match: readBack may
        // still be empty, and nothing here compares it with the value sent.
        outcome.kind = SetItemOutcome::Confirmed;
        outcome.readBack = *readBack;
    } else {
        // The command has gone out in both cases, so sent() is true; AffirmReadDisable only picks
        // the kind.
        outcome.kind = scheme.AffirmReadDisable ? SetItemOutcome::Unconfirmed
                                                : SetItemOutcome::ReadBackFailed;
    }
    return outcome;
}

} // namespace ps
