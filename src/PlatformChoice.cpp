/*
 * Chooses the platform a run works on from two environment variables, and prints the machine's
 * printers as tab-separated lines. Both functions answer with an exit status; the choice hands its
 * error text back to the caller, while the listing writes its own to the error stream.
 */
#include "PlatformChoice.h"

#include "app/ExitStatus.h"
#include "app/MachinePrinters.h"
#include "platform/Platform.h"
#include "platform/system/SystemPlatform.h"
#include "sim/SelectPlatform.h"
#include "sim/SiteState.h"

namespace ps {

int InstallChosenPlatform(QString* error)
{
    const QString platform = qEnvironmentVariable("PRINTER_SETTINGS_PLATFORM");
    // An explicit "system" wins even when a site is named. With no platform given, a non-empty
    // PRINTER_SETTINGS_SITE alone leads to the simulated branch below.
    const bool system =
        platform == u"system" ||
        (platform.isEmpty() && qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_SITE"));
    if (system) {
        installSystemPlatform();
        return kExitOk;
    }
    if (platform.isEmpty() || platform == u"sim") {
        if (!sim::installPlatformFromEnvironment(error))
            return kExitUsage;
        // Checked before anything is set: a set that the printers cannot keep is not a success.
        if (const auto state = sim::usableSiteStateFolder(); !state) {
            if (error)
                *error = state.error().text;
            return kExitFailed;
        }
        return kExitOk;
    }
    if (error)
        *error = QStringLiteral("PRINTER_SETTINGS_PLATFORM=%1 is not available; use system or sim.")
                     .arg(platform);
    return kExitUsage;
}

int ListPrinters(QTextStream& out, QTextStream& err)
{
    // An empty list is no failure: nothing is printed and the status is kExitOk.
    const auto printers = MachinePrinters();
    if (!printers) {
        err << "printer-settings: " << printers.error().text << "\n"
            << "printer-settings: PRINTER_SETTINGS_PLATFORM=sim shows the demo printers.\n";
        return kExitFailed;
    }
    for (const ListedPrinter& printer : *printers) {
        out << printer.name << "\t";
        // A gone printer shows "(gone)" in place of its port, and its offline state is not
        // printed.
        if (printer.gone) {
            out << "(gone)";
        } else {
            out << printer.port;
            if (printer.offline)
                out << "\toffline";
        }
        out << "\n";
    }
    return kExitOk;
}

} // namespace ps
