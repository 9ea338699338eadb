#pragma once

#include <QString>
#include <cstdint>

namespace ps {

// The printer's port name, and whether it is online (not set to work offline). False, with
// both outputs as the caller set them, when the printer cannot be opened or asked.
bool GetPrinterPort(const QString& printer, QString& port, bool& online);

// The number of queued jobs whose status is paused, offline, printed, deleted or complete.
int32_t GetPrinterJobCount(const QString& printer);

// Where the printer's settings scheme is: the first dependent file of its driver whose path
// holds "Settings.Dat" (any case), else the driver directory + "/3/" + the model (the driver
// name after its first blank) + "_Settings.Dat".
bool GetPrinterSchemeFile(const QString& printer, QString& path);

} // namespace ps
