#pragma once

#include "scheme/SettingItem.h"

#include <QString>

namespace ps {

// The dialog a click on an item's button opens.
enum class ItemDialog {
    InkSet,          // alignment
    Inquiry,         // page counter
    Inquiry2,        // page counter, newer models
    InkDry,          // dry time
    NormalSet,       // direct setting
    Time,            // printer clock
    Lock,            // locks
    Horizontal,      // vertical adjustment
    FeedPrecision,   // paper feed precision
    FirewareVersion, // firmware version
    DepthClean,      // deep cleaning of models 3C12 and 3C15
    SetItem,         // the item setting dialog and the maintenance wizard
};

// The first rule that matches the item (exact comparisons; modelCode is the scheme's model
// code).
ItemDialog ItemDialogFor(const TSettingItem& item, const QString& modelCode);

} // namespace ps
