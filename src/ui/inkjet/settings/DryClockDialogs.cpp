/*
 * Maps an ItemDialog value to a newly built settings dialog, with null for values it does not
 * handle, so the caller must test the result. Both the unique_ptr and a non-null owner can delete
 * the dialog: the pointer must be destroyed or released before the owner is.
 */
#include "DryClockDialogs.h"

#include "ui/inkjet/InkjetConventions.h"
#include "ui/inkjet/settings/uDepthClean.h"
#include "ui/inkjet/settings/uFeedPrecision.h"
#include "ui/inkjet/settings/uFirewareVersion.h"
#include "ui/inkjet/settings/uInkDry.h"
#include "ui/inkjet/settings/uLock.h"
#include "ui/inkjet/settings/uNormalSet.h"
#include "ui/inkjet/settings/uTime.h"

namespace ps {

std::unique_ptr<QDialog> CreateDryClockDialog(ItemDialog dialog, QWidget* owner)
{
    switch (dialog) {
    case ItemDialog::DryTime:
        return std::make_unique<TInkDry>(owner);
    case ItemDialog::PrinterClock:
        return std::make_unique<TTime>(owner);
    case ItemDialog::Locks:
        return std::make_unique<TLock>(owner);
    case ItemDialog::DirectSetting:
        return std::make_unique<TNormalSet>(owner);
    case ItemDialog::FeedPrecision:
        return std::make_unique<TFormFeedPrecision>(owner);
    case ItemDialog::FirmwareVersion:
        return std::make_unique<TFormFirewareVersion>(owner);
    case ItemDialog::DeepCleaning: {
        auto clean = std::make_unique<TForm_DepthClean>(owner);
        // The same Name the constructor already took; FormShow looks up the job by it.
        clean->item_name = inkjet::DialogItem().Name;
        return clean;
    }
    default:
        return nullptr;
    }
}

} // namespace ps
