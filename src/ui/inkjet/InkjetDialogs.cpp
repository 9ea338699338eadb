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
    case ItemDialog::InkSet: {
        TfrmInkSet form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::Horizontal: {
        THorizontal form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::Inquiry: {
        TInquiry form(owner);
        form.exec();
        return true;
    }
    case ItemDialog::Inquiry2: {
        TInquiry2 form(owner);
        form.exec();
        return true;
    }

    // Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.
    case ItemDialog::InkDry:
    case ItemDialog::Time:
    case ItemDialog::Lock:
    case ItemDialog::NormalSet:
    case ItemDialog::FeedPrecision:
    case ItemDialog::FirewareVersion:
    case ItemDialog::DepthClean:
        if (const auto form = CreateDryClockDialog(dialog, owner)) {
            form->exec();
            return true;
        }
        return false;

    case ItemDialog::SetItem:
        return false;
    }
    return false;
}

} // namespace ps
