// printer-settings: reads and sets the settings of the maker's dot-matrix and ink-jet printers.
#include "DisplayProbe.h"
#include "PlatformChoice.h"
#include "app/Startup.h"
#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "scheme/SchemeCodePage.h"
#include "scheme/SchemeOptions2.h"
#include "ui/QtUiServices.h"
#include "ui/UiWindowFactory.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

const char kUsage[] =
    "Usage: printer-settings [PRINTER [PAGE [ITEM]]]\n"
    "       printer-settings --show-scheme [FILE]\n"
    "       printer-settings --list-printers\n"
    "       printer-settings -h | --help | --version\n"
    "\n"
    "  PRINTER   the printer's name as the spooler knows it (quote names with blanks)\n"
    "  PAGE      100 base settings (default), 99 maintenance, 0 advanced; and the run modes\n"
    "            1    the item setting dialog for item ITEM of page 1\n"
    "            101  read the base page from the printer into the current-values file\n"
    "            102  download the printer's menu again\n"
    "            Decimal, or hexadecimal with $ or 0x; only the low 8 bits count.\n"
    "  --show-scheme [FILE]  list the pages and items of a settings scheme, in the system's\n"
    "                        language, with each item's factory value; without FILE, the\n"
    "                        built-in demo printer's scheme.\n"
    "  --list-printers       the printers the platform knows, each with its port name.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad use, 3 no display for the windows.\n"
    "Environment: PRINTER_SETTINGS_PLATFORM (system or sim), PRINTER_SETTINGS_SITE,\n"
    "PRINTER_SETTINGS_CLOCK, PRINTER_SETTINGS_DIALOG_LOG,\n"
    "PRINTER_SETTINGS_TRANSCRIPTS, PRINTER_SETTINGS_DRIVER_ROOT,\n"
    "PRINTER_SETTINGS_QUIT_AFTER_SHOW (see the README).\n";

const char kDemoScheme[] = "VD-240_Settings.Dat";

int showScheme(const QString& path, QTextStream& out, QTextStream& err)
{
    ps::IniFile ini;
    if (path.isEmpty()) {
        ini = ps::IniFile::fromBytes(ps::Resources::find(QLatin1String(kDemoScheme)).value_or(""));
    } else {
        QString error;
        const auto file = ps::IniFile::fromFile(path, &error, ps::schemeCodePage());
        if (!file) {
            err << "printer-settings: cannot read " << path << ": " << error << "\n";
            return 1;
        }
        ini = *file;
        // Any other file reads as an empty scheme: a listing of nothing that looks like success.
        const char16_t* const sections[] = {
            u"GlobalSettings", u"BaseSection", u"AdvanceSection", u"MaintenanceSection",
            u"SubGroup01",     u"SubGroup02",  u"SubGroup64"};
        if (std::none_of(std::begin(sections), std::end(sections),
                         [&](const char16_t* name) { return ini.hasSection(QStringView(name)); })) {
            err << "printer-settings: " << path
                << " holds no settings scheme: none of its sections is GlobalSettings, "
                   "BaseSection, AdvanceSection, MaintenanceSection or SubGroupNN\n";
            return 1;
        }
    }
    ps::TSchemeOptions2 scheme;
    scheme.LoadDriverSettings(&ini);
    QString error;
    if (!scheme.LoadSettings(&ini, &error)) {
        err << "printer-settings: the scheme's item lists are malformed: " << error << "\n";
        return 1;
    }
    out << scheme.GlobalInfos().PrinterName << " (" << scheme.GlobalInfos().SettingCommand
        << ", driver " << scheme.GlobalInfos().DriverVersion << ")\n";
    for (uint8_t page : {100, 99, 0, 128, 129, 191}) {
        const int32_t count = scheme.GetItemLength(page);
        if (count == 0)
            continue;
        out << "\nPage " << page << "\n";
        for (int32_t i = 0; i < count; ++i) {
            ps::TSettingItem item;
            scheme.GetItem(page, i, item);
            QString title;
            scheme.GetTitleFromValue(page, i, title, item.ValueDefault);
            out << "  " << qSetFieldWidth(2) << i << qSetFieldWidth(0) << "  " << item.Title;
            if (!title.isEmpty())
                out << ": " << title.section(u'\t', 0, 0);
            out << "\n";
        }
    }
    return 0;
}

// Every run shows windows except the silent modes and the program's own options. The
// application object that decides how arguments are read does not exist yet.
bool runShowsWindows(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return !arguments.value(0).startsWith(u'-') && ps::RunModeShowsWindows(arguments);
}

bool displayAvailable()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}


} // namespace

int main(int argc, char** argv)
{
    const bool windows = runShowsWindows(argc, argv) && displayAvailable();
    if (windows) {
        const QStringList reasons = ps::WhyNoDisplay();
        if (!reasons.isEmpty()) {
            std::fprintf(stderr, "printer-settings: the display cannot be opened: %s.\n",
                         qPrintable(reasons.join(u"; ")));
            return ps::kExitNoWindow;
        }
    }
    std::unique_ptr<QCoreApplication> application;
    if (windows)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printer-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PS_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString error;
    if (!ps::LoadMessageTable(QStringLiteral("RESSTRING"), &error)) {
        err << "printer-settings: " << error << "\n";
        return 1;
    }
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == u"--help" || args.value(0) == u"-h") {
        out << kUsage;
        return 0;
    }
    if (args.value(0) == u"--version") {
        out << "printer-settings " << PS_VERSION << "\n";
        return 0;
    }
    if (args.value(0) == u"--show-scheme")
        return showScheme(args.value(1), out, err);
    if (args.value(0) == u"--list-printers") {
        if (!ps::InstallChosenPlatform(&error)) {
            err << "printer-settings: " << error << "\n";
            return ps::kExitUsage;
        }
        return ps::ListPrinters(out, err);
    }
    // No printer name starts with "-": a mistyped option is not sent to the spooler.
    if (args.value(0).startsWith(u'-')) {
        err << "printer-settings: unknown option " << args.value(0) << "\n\n" << kUsage;
        return ps::kExitUsage;
    }

    if (!ps::InstallChosenPlatform(&error)) {
        err << "printer-settings: " << error << "\n";
        return ps::kExitUsage;
    }
    std::unique_ptr<ps::UiWindowFactory> factory;
    std::unique_ptr<ps::UiServices> headlessUi;
    if (windows) {
        // A dialog log asked for keeps message boxes off the screen.
        if (qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_DIALOG_LOG"))
            headlessUi = ps::Platform::setUi(std::make_unique<ps::QtUiServices>());
        factory = std::make_unique<ps::UiWindowFactory>(
            !qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_QUIT_AFTER_SHOW"));
        ps::RegisterWindowFactory(factory.get());
    }
    const int status = ps::RunStartup(args);
    ps::RegisterWindowFactory(nullptr);
    // The windows go before the user interface they may still call while closing.
    factory.reset();
    if (headlessUi)
        ps::Platform::setUi(std::move(headlessUi));
    return status;
}
