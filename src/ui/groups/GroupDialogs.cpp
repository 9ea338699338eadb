/*
 * Keeps one instance of each of two modal dialogs and picks between them by an item's sub-group
 * and the chosen position. The QPointers turn null when the owner deletes its dialogs, so the next
 * CreateGroupDialogs makes new ones and the accessors return null until then.
 */
#include "GroupDialogs.h"

#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "ui/groups/uInvoiceTypeSetGroup.h"
#include "ui/groups/uSetGroupItem.h"

#include <QPointer>

namespace ps {

namespace {

constexpr int32_t kFormGroup = 64;
constexpr int32_t kFirstFormPosition = 3;

QPointer<TFormSetGroupItem>& genericDialog()
{
    static QPointer<TFormSetGroupItem> dialog;
    return dialog;
}

QPointer<TfrmInvoiceType_SetGruop>& formDialog()
{
    static QPointer<TfrmInvoiceType_SetGruop> dialog;
    return dialog;
}

} // namespace

void CreateGroupDialogs(QWidget* owner)
{
    if (!genericDialog())
        genericDialog() = new TFormSetGroupItem(owner);
    if (!formDialog())
        formDialog() = new TfrmInvoiceType_SetGruop(owner);
}

TFormSetGroupItem* FormSetGroupItem()
{
    return genericDialog();
}

TfrmInvoiceType_SetGruop* frmInvoiceType_SetGruop()
{
    return formDialog();
}

void ShowGroupDialog(QWidget* owner, const TSettingItem& item, int32_t position)
{
    CreateGroupDialogs(owner);
    // A position outside the titles gives an empty caption, where operator[] would be out of
    // range.
    const QString caption = item.RuleValues.RuleTitle.value(position);
    if (item.iSubGroup == kFormGroup && position >= kFirstFormPosition) {
        TfrmInvoiceType_SetGruop* dialog = formDialog();
        dialog->ArrangePanels(position);
        dialog->setWindowTitle(caption);
        dialog->exec();
        return;
    }
    TFormSetGroupItem* dialog = genericDialog();
    // The page has to be stored before exec, because the dialog fills its lists from it when
    // shown.
    const Status ready = dialog->SetParameters(caption, item.iSubGroup);
    if (!ready) {
        Platform::ui().messageBox(ready.error(), MessageTable.ErrorTitle, MessageIcon::Error);
        return;
    }
    dialog->exec();
}

} // namespace ps
