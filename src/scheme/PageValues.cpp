#include "PageValues.h"

#include "comm/CommandFrames.h"

#include <QHash>
#include <QStringList>

namespace ps {

QString PageValuesRequest(const TTagSections& scheme, const ArrSettingItems& items)
{
    QStringList codes;
    codes.reserve(qsizetype(items.size()));
    for (const TSettingItem& item : items)
        codes.append(item.GetInstruction);
    return BuildGetValuesRequest(scheme.InstructionGetValueClass, codes, scheme.InstructionTail);
}

std::vector<int32_t> ParsePageReply(QByteArrayView reply, const ArrSettingItems& items)
{
    const qsizetype count = reply.size();
    if (count <= 6)
        return {};
    std::vector<int32_t> result(items.size(), kValueNotRead);
    auto byteAt = [&](qsizetype i) { return i >= 0 && i < count ? uint8_t(reply[i]) : uint8_t(0); };
    const int entries = byteAt(5);
    qsizetype pos = 6;
    // Item code -> value; the first entry of a code counts.
    QHash<uint8_t, int32_t> values;
    for (int i = 0; i <= entries; ++i) {
        const uint8_t code = byteAt(pos);
        const int length = byteAt(pos + 1);
        if (length < 1 || length > 3)
            break;
        // Bytes beyond the reply read as zero, as in the zeroed reply buffer.
        const char valueBytes[3] = {char(byteAt(pos + 2)), char(byteAt(pos + 3)),
                                    char(byteAt(pos + 4))};
        const uint32_t width = size_t(i) < items.size() ? items[size_t(i)].nParameterByte : 0;
        if (!values.contains(code))
            values.insert(code, *DecodeValueBytes(QByteArrayView(valueBytes, 3), length, width));
        pos += 2 + length;
        if (pos >= count - 5)
            break;
    }
    // An entry is named by its code in two hex digits, so only such instructions can match.
    for (size_t i = 0; i < items.size(); ++i) {
        const QString& code = items[i].GetInstruction;
        bool ok = false;
        const uint number = code.size() == 2 ? code.toUInt(&ok, 16) : 0;
        if (ok)
            result[i] = values.value(uint8_t(number), kValueNotRead);
    }
    return result;
}

Result<std::vector<int32_t>> ReadPageValues(const TTagSections& scheme,
                                            const ArrSettingItems& items,
                                            const PageExchange& exchange)
{
    if (items.empty())
        return fail(QStringLiteral("the page has no items"));
    const Result<QByteArray> reply = exchange(PageValuesRequest(scheme, items));
    if (!reply)
        return fail(reply.error().text);
    const int32_t at = FindMem(scheme.ReturnPrefix, *reply);
    if (at < 0)
        return fail(QStringLiteral("the printer's reply holds no reply prefix"));
    return ParsePageReply(QByteArrayView(*reply).sliced(at), items);
}

} // namespace ps
