#include "InkjetDialogs.h"

// Alignment, vertical adjustment and counters.

// Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.
#include "DryClockDialogs.h"

namespace ps {

bool OpenInkjetDialog(ItemDialog dialog, QWidget* owner)
{
    (void)owner;
    switch (dialog) {
    // Alignment, vertical adjustment and counters.
    case ItemDialog::InkSet:
        return false;
    case ItemDialog::Horizontal:
        return false;
    case ItemDialog::Inquiry:
        return false;
    case ItemDialog::Inquiry2:
        return false;

    // Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.
    case ItemDialog::InkDry:
    case ItemDialog::Time:
    case ItemDialog::Lock:
    case ItemDialog::NormalSet:
    case ItemDialog::FeedPrecision:
    case ItemDialog::FirewareVersion:
    case ItemDialog::DepthClean:
        CreateDryClockDialog(dialog, owner)->exec();
        return true;

    case ItemDialog::SetItem:
        return false;
    }
    return false;
}

} // namespace ps
