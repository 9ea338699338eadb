/*
 * Picks the dialog for an item by testing its icon, its name and the model code against fixed
 * rules from top to bottom, the first match winning.
 */
#include "ItemDialogChoice.h"

namespace ps {

ItemDialog ItemDialogFor(const TSettingItem& item, const QString& modelCode)
{
    // Comes before the name table, so an item with this icon gets Alignment even if its name is
    // listed there.
    if (item.Icon == u"Ink_Adjust")
        return ItemDialog::Alignment;
    static const struct {
        const char16_t* name;
        ItemDialog dialog;
    } byName[] = {
        {u"Ink_Inquiry", ItemDialog::PageCounter}, {u"Ink_Inquiry2", ItemDialog::PageCounterNewerModels},
        {u"Ink_Dry", ItemDialog::DryTime},      {u"NormalSet", ItemDialog::DirectSetting},
        {u"Ink_Timer", ItemDialog::PrinterClock},      {u"Ink_Lock", ItemDialog::Locks},
    };
    for (const auto& rule : byName) {
        if (item.Name == QStringView(rule.name))
            return rule.dialog;
    }
    if (item.Icon == u"Ink_Horizontal")
        return ItemDialog::VerticalAdjustment;
    if (item.Name == u"InkJet_FeedPrecision")
        return ItemDialog::FeedPrecision;
    if (item.Name == u"Ink_FirewareVersion")
        return ItemDialog::FirmwareVersion;
    // Only the start of the name counts here, so names with a suffix after Ink_Deepclean match
    // too.
    if ((modelCode == u"3C12" || modelCode == u"3C15") && item.Name.startsWith(u"Ink_Deepclean"))
        return ItemDialog::DeepCleaning;
    return ItemDialog::ItemSettingOrWizard;
}

} // namespace ps
