#pragma once

#include "SettingItem.h"
#include "TagSections.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace ps {

// The get-values request that reads every item of a page in one exchange; a failure for a
// page of more items than one request can name.
Result<QString> PageValuesRequest(const TTagSections& scheme, const ArrSettingItems& items);

// The value of each item in a page reply that starts at the reply prefix: the prefix, the
// entry count at 5, then entries of code, length (1 to 3) and value bytes. An item that the
// reply does not name gets kValueNotRead; the first entry of a code counts; an entry cut off
// inside its value bytes ends the reply and names nothing. An item's code matches an entry
// only when it is exactly two hex digits. A failure when the reply is too short to hold a
// value or names none of the items.
Result<std::vector<int32_t>> ParsePageReply(QByteArrayView reply, const ArrSettingItems& items);

// Sends a request to the printer and gives back what it answered.
using PageExchange = std::function<Result<QByteArray>(const QString& commandHex)>;

// Reads a page: the request, one exchange, the values from the reply prefix on. When the
// prefix occurs more than once (a stray reply head before the real reply), the first
// occurrence whose reply names an item counts. A page without items is read without asking
// the printer and gives no values.
Result<std::vector<int32_t>> ReadPageValues(const TTagSections& scheme,
                                            const ArrSettingItems& items,
                                            const PageExchange& exchange);

} // namespace ps
