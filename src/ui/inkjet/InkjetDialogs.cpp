#include "InkjetDialogs.h"

// Alignment, vertical adjustment and counters.
#include "uHorizontal.h"
#include "uInkSet.h"
#include "uInquiry.h"
#include "uInquiry2.h"

// Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.

namespace ps {

bool OpenInkjetDialog(ItemDialog dialog, QWidget* owner)
{
    (void)owner;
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
        return false;
    case ItemDialog::Time:
        return false;
    case ItemDialog::Lock:
        return false;
    case ItemDialog::NormalSet:
        return false;
    case ItemDialog::FeedPrecision:
        return false;
    case ItemDialog::FirewareVersion:
        return false;
    case ItemDialog::DepthClean:
        return false;

    case ItemDialog::SetItem:
        return false;
    }
    return false;
}

} // namespace ps
