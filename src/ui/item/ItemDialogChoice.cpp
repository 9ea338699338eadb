#include "ItemDialogChoice.h"

namespace ps {

ItemDialog ItemDialogFor(const TSettingItem& item, const QString& modelCode)
{
    if (item.Icon == u"Ink_Adjust")
        return ItemDialog::InkSet;
    static const struct {
        const char16_t* name;
        ItemDialog dialog;
    } byName[] = {
        {u"Ink_Inquiry", ItemDialog::Inquiry}, {u"Ink_Inquiry2", ItemDialog::Inquiry2},
        {u"Ink_Dry", ItemDialog::InkDry},      {u"NormalSet", ItemDialog::NormalSet},
        {u"Ink_Timer", ItemDialog::Time},      {u"Ink_Lock", ItemDialog::Lock},
    };
    for (const auto& rule : byName) {
        if (item.Name == QStringView(rule.name))
            return rule.dialog;
    }
    if (item.Icon == u"Ink_Horizontal")
        return ItemDialog::Horizontal;
    if (item.Name == u"InkJet_FeedPrecision")
        return ItemDialog::FeedPrecision;
    if (item.Name == u"Ink_FirewareVersion")
        return ItemDialog::FirewareVersion;
    if ((modelCode == u"3C12" || modelCode == u"3C15") && item.Name.startsWith(u"Ink_Deepclean"))
        return ItemDialog::DepthClean;
    return ItemDialog::SetItem;
}

} // namespace ps
