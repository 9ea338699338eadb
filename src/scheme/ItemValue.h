#pragma once

#include "SettingItem.h"
#include "TagSections.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace ps {

// Reads one item's value through the printer's driver: the get-values frame for the item's
// code, the value at the reply's fixed places (the length byte at 7, the value from 8).
// Nothing in the value when the reply holds none that can be decoded; a failure when the
// frame is not hex or the driver exchange failed.
Result<std::optional<int32_t>> ReadItemValue(const QString& printer, const TTagSections& scheme,
                                             const TSettingItem& item);

// A set frame may be at most this long; a longer one is refused without sending anything.
inline constexpr qsizetype kSetFrameCapacity = 256;

// The bytes that set an item to a value: the enter frame, the item's set frame with the
// value bytes, the save frame. A failure when the value does not fit the item's width
// (ValueFitsWidth), or when the frame is not hex or is too long.
Result<QByteArray> BuildSetItemCommand(const TTagSections& scheme, const TSettingItem& item,
                                       int32_t value);

// How setting a value went.
struct SetItemOutcome {
    enum Kind {
        Confirmed,     // sent, and the value read back afterwards
        Unconfirmed,   // sent; the read-back failed while reads without confirmation are on
        SendFailed,    // the driver did not take the command
        ReadBackFailed // sent, but the value could not be read back
    };
    Kind kind = SendFailed;
    // The value read back, when the read-back brought one.
    std::optional<int32_t> readBack;

    bool sent() const { return kind != SendFailed; }
};

// Sends a set command through the printer's driver, waits the scheme's pause before reading,
// and reads the item's value back.
SetItemOutcome SetItemValueWithReadBack(const QString& printer, const TTagSections& scheme,
                                        const TSettingItem& item, const QByteArray& command);

} // namespace ps
