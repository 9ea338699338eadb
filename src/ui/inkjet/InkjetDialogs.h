#pragma once

#include "ui/item/ItemDialogChoice.h"

class QWidget;

namespace ps {

// Opens the ink-jet dialog for the current item modally and returns when it is closed; false
// when the dialog is not one of the ink-jet dialogs this version has.
bool OpenInkjetDialog(ItemDialog dialog, QWidget* owner);

} // namespace ps
