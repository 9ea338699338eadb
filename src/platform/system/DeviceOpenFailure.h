#pragma once

#include <QString>

namespace ps {

// Why a printer's device file could not be opened, from the errno of the failed open: which
// file, and what the user can do about it (a denied open names the lp group, which the device
// files of USB printers belong to).
QString DeviceOpenFailureText(const QString& deviceFile, int error);

} // namespace ps
