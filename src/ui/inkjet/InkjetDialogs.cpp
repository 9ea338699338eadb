#include "InkjetDialogs.h"

// Alignment, vertical adjustment and counters.

// Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean.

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
