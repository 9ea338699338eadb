#include "PlatformChoice.h"

#include "platform/Platform.h"
#include "platform/system/SystemPlatform.h"
#include "sim/SelectPlatform.h"

namespace ps {

bool InstallChosenPlatform(QString* error)
{
    const QString platform = qEnvironmentVariable("PRINTER_SETTINGS_PLATFORM");
    const bool system =
        platform == u"system" ||
        (platform.isEmpty() && qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_SITE"));
    if (system) {
        installSystemPlatform();
        return true;
    }
    if (platform.isEmpty() || platform == u"sim")
        return sim::installPlatformFromEnvironment(error);
    if (error)
        *error = QStringLiteral("PRINTER_SETTINGS_PLATFORM=%1 is not available; use system or sim.")
                     .arg(platform);
    return false;
}

int ListPrinters(QTextStream& out, QTextStream& err)
{
    const Spooler& spooler = Platform::spooler();
    QString error;
    const auto names = spooler.printerNames(&error);
    if (!names) {
        err << "printer-settings: " << error << "\n";
        return 1;
    }
    for (const QString& name : *names) {
        const auto info = spooler.printerInfo(name);
        out << name << "\t";
        if (info) {
            out << info->portName;
            if (info->attributes & kPrinterAttributeWorkOffline)
                out << "\toffline";
        } else {
            out << "(gone)";
        }
        out << "\n";
    }
    return 0;
}

} // namespace ps
