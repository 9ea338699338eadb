#pragma once

#include "scheme/SettingItem.h"

#include <cstdint>

class QWidget;

namespace ps {

class TFormSetGroupItem;
class TfrmInvoiceType_SetGruop;

// The two group margin dialogs, made once and shown as often as needed. Run mode 1 makes
// them at start-up; elsewhere the first item dialog that needs them makes them. They belong
// to their owner and are gone with it.
void CreateGroupDialogs(QWidget* owner);
TFormSetGroupItem* FormSetGroupItem();
TfrmInvoiceType_SetGruop* frmInvoiceType_SetGruop();

// After a confirmed set of an item with a sub-group: the card and certificate-book dialog
// for sub-group 64 and a chosen position of 3 or more, laid out for that position; the
// sub-group's item lists otherwise. The chosen value's title is the caption. A sub-group
// without a page is said in a message box instead.
void ShowGroupDialog(QWidget* owner, const TSettingItem& item, int32_t position);

} // namespace ps
