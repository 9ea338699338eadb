/*
 * Answers questions about an installed printer through the platform's spooler: its port and online
 * state, its count of jobs in certain states, and the path of its settings scheme. The functions
 * keep no state, and an output parameter is assigned only on the way to returning true.
 */
#include "SpoolerQueries.h"

#include "platform/Platform.h"

namespace ps {

namespace {

// JOB_STATUS_PAUSED, OFFLINE, PRINTED, DELETED, COMPLETE.
constexpr uint32_t kCountedJobStatus = 0x11A1;

} // namespace

bool GetPrinterPort(const QString& printer, QString& port, bool& online)
{
    if (printer.isEmpty())
        return false;
    const auto info = Platform::spooler().printerInfo(printer);
    if (!info)
        return false;
    port = info->portName;
    online = (info->attributes & kPrinterAttributeWorkOffline) == 0;
    return true;
}

int32_t GetPrinterJobCount(const QString& printer)
{
    const auto jobs = Platform::spooler().jobStatuses(printer, 0, 1000);
    // A failed query also gives 0, so the caller cannot tell it from a queue without such jobs.
    if (!jobs)
        return 0;
    int32_t count = 0;
    // A job counts once however many of the bits it has: 0x81, paused and printed, adds one.
    for (uint32_t status : *jobs)
        if (status & kCountedJobStatus)
            ++count;
    return count;
}

bool GetPrinterSchemeFile(const QString& printer, QString& path)
{
    Spooler& spooler = Platform::spooler();
    if (printer.isEmpty() || !spooler.canOpen(printer))
        return false;
    // A scheme file the spooler names directly wins over the search through the driver's files.
    if (const auto named = spooler.namedSchemeFile(printer)) {
        path = *named;
        return true;
    }
    if (const auto files = spooler.dependentFiles(printer)) {
        for (const QString& file : *files) {
            if (file.contains(u"Settings.Dat", Qt::CaseInsensitive)) {
                path = file;
                return true;
            }
        }
    }
    const auto info = spooler.printerInfo(printer);
    if (!info)
        return false;
    const qsizetype blank = info->driverName.indexOf(u' ');
    // "Brand X80 II" gives "X80 II"; a name without a blank is used whole. The path built from it
    // is not checked for existence.
    const QString model = blank < 0 ? info->driverName : info->driverName.mid(blank + 1);
    path = spooler.driverDirectory() + QStringLiteral("/3/") + model + QStringLiteral("_Settings.Dat");
    return true;
}

} // namespace ps
