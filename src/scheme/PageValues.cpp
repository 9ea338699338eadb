#include "PageValues.h"

#include "comm/CommandFrames.h"

#include "platform/TextCodec.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace ps {

Result<QString> PageValuesRequest(const TTagSections& scheme, const ArrSettingItems& items)
{
    QStringList codes;
    codes.reserve(qsizetype(items.size()));
    for (const TSettingItem& item : items)
        codes.append(item.GetInstruction);
    return BuildGetValuesRequest(scheme.InstructionGetValueClass, codes, scheme.InstructionTail);
}

namespace {

// The prefix, the count byte, then at least one entry of code, length and one value byte.
constexpr qsizetype kShortestValueReply = 9;

// The reply code an item's get instruction names: exactly two hex digits, nothing else.
std::optional<uint8_t> replyCodeOf(const QString& instruction)
{
    if (instruction.size() != 2)
        return std::nullopt;
    const int high = hexDigitValue(instruction[0]);
    const int low = hexDigitValue(instruction[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return uint8_t(high * 16 + low);
}

} // namespace

Result<std::vector<int32_t>> ParsePageReply(QByteArrayView reply, const ArrSettingItems& items)
{
    const qsizetype count = reply.size();
    if (count < kShortestValueReply)
        return fail(QStringLiteral("the page reply is %1 bytes long, too short to hold a value")
                        .arg(count));
    const int entries = uint8_t(reply[5]);
    qsizetype pos = 6;
    // A two-byte entry is read by the width of the item it names: a printer leaves out the
    // codes it does not know, so an entry's place need not be its item's.
    QHash<uint8_t, uint32_t> widthOfCode;
    for (const TSettingItem& item : items)
        if (const auto code = replyCodeOf(item.GetInstruction); code && !widthOfCode.contains(*code))
            widthOfCode.insert(*code, item.nParameterByte);
    // Item code -> value; the first entry of a code counts.
    QHash<uint8_t, int32_t> values;
    for (int i = 0; i <= entries && pos + 1 < count; ++i) {
        const auto code = uint8_t(reply[pos]);
        const int length = uint8_t(reply[pos + 1]);
        // A length other than 1 to 3, or value bytes the reply does not hold, end the reply.
        if (length < 1 || length > 3 || pos + 2 + length > count)
            break;
        const uint32_t width = widthOfCode.value(
            code, size_t(i) < items.size() ? items[size_t(i)].nParameterByte : 0);
        if (!values.contains(code))
            values.insert(code, *DecodeValueBytes(reply.sliced(pos + 2, length), length, width));
        pos += 2 + length;
        if (pos >= count - 5)
            break;
    }
    std::vector<int32_t> result(items.size(), kValueNotRead);
    bool named = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto code = replyCodeOf(items[i].GetInstruction);
        if (code && values.contains(*code)) {
            result[i] = values.value(*code);
            named = true;
        }
    }
    if (!named)
        return fail(QStringLiteral("the page reply holds a value for none of the page's items"));
    return result;
}

Result<std::vector<int32_t>> ReadPageValues(const TTagSections& scheme,
                                            const ArrSettingItems& items,
                                            const PageExchange& exchange)
{
    if (items.empty())
        return std::vector<int32_t>{};
    const Result<QString> request = PageValuesRequest(scheme, items);
    if (!request)
        return fail(request.error());
    const Result<QByteArray> reply = exchange(*request);
    if (!reply)
        return fail(reply.error());
    const QByteArrayView bytes(*reply);
    const QByteArrayView prefix(scheme.ReturnPrefix);
    int32_t at = FindMem(prefix, bytes);
    if (at < 0)
        return fail(QStringLiteral("the printer's reply holds no reply prefix"));
    // A stray reply head may come before the real reply: the first reply that names an item
    // counts.
    for (;;) {
        auto values = ParsePageReply(bytes.sliced(at), items);
        const qsizetype next =
            prefix.isEmpty() ? -1 : bytes.indexOf(prefix, qsizetype(at) + 1);
        if (values || next < 0)
            return values;
        at = int32_t(next);
    }
}

} // namespace ps
