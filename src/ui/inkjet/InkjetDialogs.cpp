#include "InkjetDialogs.h"

// Alignment, vertical adjustment and counters.
#include "ui/inkjet/adjust/uHorizontal.h"
#include "ui/inkjet/adjust/uInkSet.h"
#include "ui/inkjet/counters/uInquiry.h"
#include "ui/inkjet/counters/uInquiry2.h"

// Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.
#include "ui/inkjet/settings/DryClockDialogs.h"

namespace ps {

bool OpenInkjetDialog(ItemDialog dialog, QWidget* owner)
{
    switch (dialog) {
    // Alignment, vertical adjustment and counters.
    case ItemDialog::Alignment: {
        TfrmInkSet form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::VerticalAdjustment: {
        THorizontal form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::PageCounter: {
        TInquiry form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::PageCounterNewerModels: {
        TInquiry2 form(owner);
        form.exec();
        return true;
    }

    // Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.
    case ItemDialog::DryTime:
    case ItemDialog::PrinterClock:
    case ItemDialog::Locks:
    case ItemDialog::DirectSetting:
    case ItemDialog::FeedPrecision:
    case ItemDialog::FirmwareVersion:
    case ItemDialog::DeepCleaning:
        if (const auto form = CreateDryClockDialog(dialog, owner)) {
            form->exec();
            return true;
        }
        return false;

    case ItemDialog::ItemSettingOrWizard:
        return false;
    }
    return false;
}

} // namespace ps
