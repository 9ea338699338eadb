#pragma once

#include "SettingItem.h"
#include "TagSections.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <optional>

// The frames of the group margin dialogs: the generic dialog sets the items of a sub-group
// with the scheme's own frames; the card and certificate-book dialog uses fixed frames and
// reads its values at fixed places of the reply.
namespace ps {

// One item of a sub-group and the value chosen for it, if any.
struct GroupChoice {
    TSettingItem item;
    std::optional<int32_t> value;
};

// The set frame text of one item: its trimmed set instruction, the value bytes for one
// (two's complement) or two (sign and magnitude, low byte first) parameter bytes and none for
// any other count, then the tail, with a blank after it. Empty when no value was chosen.
QString BuildGroupItemFrame(const GroupChoice& choice, const QString& tail);

// One write for the whole group: the enter frame, the frames of the chosen items in order,
// the save frame; with nothing chosen the enter frame is followed directly by the save frame.
// A failure, with nothing to send, when a chosen value does not fit its item's value bytes.
Result<QByteArray> BuildGroupSetCommand(const TTagSections& scheme,
                                        const QList<GroupChoice>& choices);

// ---- The card and certificate-book dialog ----

// The codes it reads: top margin, left margin, copy ability and, with the height panel,
// the page height; and the measured page length after a detection.
inline constexpr uint8_t kFormTopMarginCode = 0x4B;
inline constexpr uint8_t kFormLeftMarginCode = 0x0A;
inline constexpr uint8_t kFormCopyAbilityCode = 0x0F;
inline constexpr uint8_t kFormHeightCode = 0x4D;
inline constexpr uint8_t kFormDetectedLengthCode = 0x4E;

// The shortest reply the dialog reads values from.
inline constexpr qsizetype kFormReplyMinimum = 12;

// The top-margin list runs from -19/60 to 70/60 inch; the left margin from 0 to 5 tenths;
// the copy ability list is Auto and 1 to 7 plies.
inline constexpr int32_t kFormTopMarginMin = -19;
inline constexpr int32_t kFormTopMarginMax = 70;
inline constexpr int32_t kFormLeftMarginEntries = 6;
inline constexpr int32_t kFormCopyAbilityEntries = 8;
inline constexpr int32_t kFormCopyAbilityAuto = 7;

// 1B 1D 1E 05 03, the count, 4B 0A 0F (and 4D with the height), 1B 1D 1F.
QByteArray FormValuesRequest(bool withHeight);

// The list entries and the height a values reply shows. The entries come from fixed places
// in request order (top margin at 6, left margin at 10, copy ability at 13, height at 16:
// code, length, value bytes); an entry whose code or length byte is not the expected one,
// or that the reply does not reach, shows nothing, and so does a value without a list
// entry. A reply shorter than kFormReplyMinimum shows nothing at all.
struct FormValues {
    std::optional<int32_t> topMarginEntry;   // lst1 row: value + 19
    std::optional<int32_t> leftMarginEntry;  // lst3 row: the value
    std::optional<int32_t> copyAbilityEntry; // lst4 row: 0 for Auto (7), else value + 1
    std::optional<int32_t> heightUnits;      // 1/60 inch, 16-bit signed
};
FormValues ParseFormValuesReply(QByteArrayView reply, bool withHeight);

// 1B 1D 1E 00 1B 00 00 1B 1D 1F: the printer measures the page length.
QByteArray FormDetectionFrame();
// 1B 1D 1E 05 03 01 4E 1B 1D 1F: the length it measured.
QByteArray FormDetectedLengthRequest();
// The measured length (16-bit unsigned at 8, low byte first) of a reply of at least
// kFormReplyMinimum bytes that names code 4E with two value bytes at 6; nothing otherwise.
std::optional<uint16_t> ParseDetectedLength(QByteArrayView reply);

// What the dialog's Set sends, each part only when chosen.
struct FormSettings {
    std::optional<int32_t> topMarginEntry;   // lst1 row
    std::optional<int32_t> heightUnits;      // 1/60 inch, 1..32767
    std::optional<int32_t> leftMarginEntry;  // lst3 row
    std::optional<int32_t> copyAbilityEntry; // lst4 row
};
// Enter, top margin (04 13, sign and magnitude), height (00 1A), left margin (00 0B), copy
// ability (00 10: 7 for Auto, else row - 1), save.
QByteArray BuildFormSetCommand(const FormSettings& settings);

// The height the user typed, in 1/60 inch: nothing to send for 1 mm or less; a failure for
// a length the printer's 16-bit value cannot hold.
Result<std::optional<int32_t>> FormHeightUnits(double millimetres);

} // namespace ps
