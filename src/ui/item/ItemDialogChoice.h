#pragma once

#include "scheme/SettingItem.h"

#include <QString>

namespace ps {

// The dialog a click on an item's button opens.
enum class ItemDialog {
    Alignment,              // TfrmInkSet
    PageCounter,            // TInquiry
    PageCounterNewerModels, // TInquiry2
    DryTime,
    DirectSetting,
    PrinterClock,
    Locks,
    VerticalAdjustment,     // THorizontal
    FeedPrecision,
    FirmwareVersion,
    DeepCleaning,           // of models 3C12 and 3C15
    ItemSettingOrWizard,    // the item setting dialog, which runs the maintenance wizard too
};

// The first rule that matches the item (exact comparisons; modelCode is the scheme's model
// code).
ItemDialog ItemDialogFor(const TSettingItem& item, const QString& modelCode);

} // namespace ps
