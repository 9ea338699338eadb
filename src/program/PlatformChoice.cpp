/*
 * Settles which platform the environment asks for, installs it and prints the printers it knows.
 * The name is worked out in one place, so the installer and a recording that stores the name
 * follow the same rule. The listing reads the machine's printers through the application layer, so
 * RunProgram installs the platform before it calls the listing. Failures carry an exit status: the
 * installer returns it with a reason, while the listing writes its reason to the error stream
 * itself.
 */
#include "PlatformChoice.h"

#include "app/ExitStatus.h"
#include "app/MachinePrinters.h"
#include "platform/Platform.h"
#include "platform/system/SystemPlatform.h"
#include "sim/SelectPlatform.h"
#include "sim/SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ps {

QString ChosenPlatformName()
{
    const QString platform = qEnvironmentVariable("PRINTER_SETTINGS_PLATFORM");
    // A name given here wins over a site file and is returned unchecked. Later comparisons are
    // case-sensitive, so "Sim" ends as a platform that is not available.
    if (!platform.isEmpty())
        return platform;
    return qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_SITE") ? QStringLiteral("system")
                                                                : QStringLiteral("sim");
}

Result<void, PlatformFailure> InstallChosenPlatform()
{
    const auto failure = [](int exitStatus, QString reason) {
        return Unexpected<PlatformFailure>{{exitStatus, std::move(reason)}};
    };
    const QString platform = ChosenPlatformName();
    if (platform == u"system") {
        installSystemPlatform();
        return {};
    }
    // The two checks fail differently: an installation that fails is bad use, an unusable state
    // folder is a failed run, found only after the simulated platform is in place.
    if (platform == u"sim") {
        if (const Status installed = sim::installPlatformFromEnvironment(); !installed)
            return failure(kExitUsage, installed.error());
        // Checked before anything is set: a set that the printers cannot keep is not a success.
        if (const auto state = sim::usableSiteStateFolder(); !state)
            return failure(kExitFailed, state.error());
        return {};
    }
    return failure(
        kExitUsage,
        QStringLiteral("PRINTER_SETTINGS_PLATFORM=%1 is not available; use system or sim.")
            .arg(platform));
}

namespace {

// How the program reaches a printer, from its port name.
QString connectionOf(const QString& port)
{
    // As the rest of the program tells ports apart.
    if (port.contains(u"USB"))
        return QStringLiteral("usb");
    if (port.contains(u"ZIZED"))
        return QStringLiteral("network");
    // The first match wins. LPT and COM match in either case but the tests above do not: "lpt1" is
    // local, "usb001" is other.
    if (port.startsWith(u"LPT", Qt::CaseInsensitive) || port.startsWith(u"COM", Qt::CaseInsensitive))
        return QStringLiteral("local");
    return QStringLiteral("other");
}

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Every key is written for each printer, so a reader tests for null, not for a missing key. A gone
// printer has a null port and connection and is never online, whatever its offline flag says.
QJsonObject printerJson(const ListedPrinter& printer)
{
    return QJsonObject{
        {QStringLiteral("name"), printer.name},
        {QStringLiteral("port"), printer.gone ? QJsonValue(QJsonValue::Null) : QJsonValue(printer.port)},
        {QStringLiteral("connection"),
         printer.gone ? QJsonValue(QJsonValue::Null) : QJsonValue(connectionOf(printer.port))},
        {QStringLiteral("model"), textOrNull(printer.model)},
        {QStringLiteral("online"), !printer.gone && !printer.offline},
        {QStringLiteral("schemeFound"), !printer.schemePath.isEmpty()},
        {QStringLiteral("scheme"), textOrNull(printer.schemePath)},
        {QStringLiteral("whyNoScheme"), textOrNull(printer.whyNoScheme)},
    };
}

} // namespace

int ListPrinters(QTextStream& out, QTextStream& err, bool json)
{
    const auto printers = MachinePrinters();
    if (!printers) {
        err << "printer-settings: " << printers.error() << "\n"
            << "printer-settings: PRINTER_SETTINGS_PLATFORM=sim shows the demo printers.\n";
        return kExitFailed;
    }
    if (json) {
        QJsonArray listed;
        for (const ListedPrinter& printer : *printers)
            listed.append(printerJson(printer));
        out << QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("printers"), listed}})
                .toJson(QJsonDocument::Indented));
        return kExitOk;
    }
    // Fields are separated by tabs, and "offline" is added only for a printer that still exists.
    for (const ListedPrinter& printer : *printers) {
        out << printer.name << "\t";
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
