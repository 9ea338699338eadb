#pragma once

#include "ui/item/ItemDialogChoice.h"

#include <QDialog>
#include <memory>

namespace ps {

// Creates the dry time, clock, lock, direct setting, feed precision, firmware version or deep
// clean dialog for the current item, owned by `owner`; nothing for any other dialog.
std::unique_ptr<QDialog> CreateDryClockDialog(ItemDialog dialog, QWidget* owner);

} // namespace ps
