/*
 * Builds the printer list a user chooses from: it asks the spooler for the names, then for each
 * printer's details and scheme file. Only a failure to get the names fails the whole call; trouble
 * with one printer is recorded in its own entry.
 */
#include "MachinePrinters.h"

#include "comm/SpoolerQueries.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace ps {

Result<QList<ListedPrinter>> MachinePrinters()
{
    const Spooler& spooler = Platform::spooler();
    const auto names = spooler.printerNames();
    if (!names)
        return fail(names.error());
    QList<ListedPrinter> printers;
    for (const QString& name : *names) {
        ListedPrinter printer;
        printer.name = name;
        if (const auto info = spooler.printerInfo(name)) {
            printer.gone = false;
            printer.port = info->portName;
            printer.model = info->driverName;
            printer.offline = info->attributes & kPrinterAttributeWorkOffline;
        }
        // This runs for gone printers too, so each entry ends with either a scheme path or a
        // reason.
        QString scheme;
        if (!GetPrinterSchemeFile(name, scheme))
            printer.whyNoScheme = QStringLiteral("the printer cannot be opened");
        else if (!QFileInfo(scheme).isFile())
            printer.whyNoScheme = QStringLiteral("%1 does not exist").arg(scheme);
        else
            printer.schemePath = scheme;
        printers.append(printer);
    }
    return printers;
}

} // namespace ps
