// Snapshots keep the items whose buttons open the item setting dialog and are no ink-jet
// functions: the app layer's rule must agree with the dialog the main view picks.
#include "app/SnapshotItems.h"
#include "ui/common/FormSupport.h"
#include "ui/item/ItemDialogChoice.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// Builds each name and icon pair as an item and puts it to both sides under four model codes: 18
// pairs by 4 models make 72 comparisons. The expected answer is computed from IsInkIcon and
// ItemDialogFor instead of being written in the table, so a new pair needs no expected value.
TEST(SnapshotSettingItems, AgreeWithTheDialogChoice)
{
    // Some names come twice with different icons, such as Ink_Dry with its own icon and with
    // 10_BUZZER, so that name and icon vary independently.
    const struct {
        const char16_t* name;
        const char16_t* icon;
    } items[] = {
        {u"PrintQuality", u"01_PRINT_QUALITY"},
        {u"Ink_Clean", u"Ink_Clean"},
        {u"Ink_Adjust", u"Ink_Adjust"},
        {u"Ink_Inquiry", u"100_Settings"},
        {u"Ink_Inquiry2", u"100_Settings"},
        {u"Ink_Dry", u"Ink_Dry"},
        {u"Ink_Dry", u"10_BUZZER"},
        {u"NormalSet", u"100_Settings"},
        {u"Ink_Timer", u"Ink_Timer"},
        {u"Ink_Lock", u"100_Settings"},
        {u"Ink_Horizontal2", u"Ink_Horizontal"},
        {u"InkJet_FeedPrecision", u"InkJet_FeedPrecision"},
        {u"InkJet_FeedPrecision", u"30_PAPER_SIZE"},
        {u"Ink_FirewareVersion", u"Ink_SelfTest"},
        {u"Ink_FirewareVersion", u"100_Settings"},
        {u"Ink_Deepclean_3C12_BG", u"100_Settings"},
        {u"Ink_DeepcleanX", u"100_Settings"},
        {u"PaperPath", u"06_PAPER_PATH"},
    };
    for (const char16_t* model : {u"2D40", u"3C10", u"3C12", u"3C15"}) {
        for (const auto& entry : items) {
            TSettingItem item;
            item.Name = QString::fromUtf16(entry.name);
            item.Icon = QString::fromUtf16(entry.icon);
            item.GetInstruction = u"10"_qs;
            item.SetInstruction = u"1B 1D 1E 05 04 10"_qs;
            item.nParameterByte = 1;
            // The count has to match the one value and the one title given below.
            item.nRuleValueCount = 1;
            item.RuleValues.RuleValue = {0};
            item.RuleValues.RuleTitle = {u"Off"_qs};
            const QString code = QString::fromUtf16(model);
            // The icon is tested first, so ItemDialogFor is not asked about an item with an ink
            // icon.
            const bool setting =
                !IsInkIcon(item.Icon) && ItemDialogFor(item, code) == ItemDialog::ItemSettingOrWizard;
            EXPECT_EQ(IsSettingItem(item, code), setting)
                << item.Name.toStdString() << " " << item.Icon.toStdString() << " "
                << code.toStdString();
        }
    }
}

} // namespace
} // namespace ps
