#pragma once

#include "platform/Result.h"

#include <QString>
#include <QTextStream>

namespace ps {

// Why the chosen platform cannot be set up: the exit status the program ends with, and the
// reason it names.
struct PlatformFailure {
    int exitStatus = 0;
    QString reason;
};

// Sets up the platform the environment asks for: PRINTER_SETTINGS_PLATFORM "system" (the
// machine's CUPS queues and USB printers) or "sim" (the simulated site). Unset or empty, a
// site file (PRINTER_SETTINGS_SITE) chooses the simulated site and the system is the default.
// Fails with kExitUsage when the choice cannot be used, kExitFailed when the simulated site's
// state folder is not the user's own.
Result<void, PlatformFailure> InstallChosenPlatform();
// The platform the environment chooses, as InstallChosenPlatform reads it: "system", "sim", or
// the unknown name it was given.
QString ChosenPlatformName();

// Prints each printer the chosen platform knows with its port name (with json, every printer
// with its port, connection, model, online state and scheme, as docs/schemas describes); the
// exit status.
int ListPrinters(QTextStream& out, QTextStream& err, bool json = false);

} // namespace ps
