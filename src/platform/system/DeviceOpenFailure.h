#pragma once

#include <QString>

namespace ps {

// The udev rule the package installs, which gives the user of the local session the maker's USB
// printers (packaging/udev).
inline constexpr char kUdevRuleFile[] = "70-printer-settings.rules";

// Why a printer's device file could not be opened, from the errno of the failed open: which
// file, and what the user can do about it (a denied open names the udev rule and the lp group,
// which the device files of USB printers belong to).
QString DeviceOpenFailureText(const QString& deviceFile, int error);

} // namespace ps
