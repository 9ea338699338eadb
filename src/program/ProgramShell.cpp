// What every run of the program does: the program's own options, the platform and start-up.
// A run with windows adds the forms' hooks (see FormsLoader.cpp).
#include "ProgramShell.h"

#include "PlatformChoice.h"
#include "app/SnapshotCommands.h"
#include "app/Startup.h"
#include "comm/PrinterStateRecord.h"
#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/TraceRecorder.h"
#include "platform/TracingBackends.h"
#include "scheme/SchemeCodePage.h"
#include "scheme/SchemeFileCheck.h"
#include "scheme/SchemeOptions2.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace ps {

namespace {


const char kUsage[] =
    "Usage: printer-settings [PRINTER [PAGE [ITEM]]]\n"
    "       printer-settings --show-scheme [FILE]\n"
    "       printer-settings --export PRINTER [FILE] [--pages 100,0]\n"
    "       printer-settings --compare PRINTER FILE [--json] [--force]\n"
    "       printer-settings --apply PRINTER FILE [--dry-run] [--force] [--json]\n"
    "       printer-settings --list-printers [--json]\n"
    "       printer-settings -h | --help | --version\n"
    "       printer-settings --trace FILE [--trace-jobs] ...  any of the above, recording\n"
    "                 its conversation with the printer in FILE (docs/trace-format.md); print\n"
    "                 jobs as their length and hash, with --trace-jobs with their bytes too\n"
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
    "  --list-printers       the printers the platform knows, each with its port name;\n"
    "                        --json: with connection, model, online state and scheme.\n"
    "  --export   write a snapshot of the printer's settings (JSON; standard output without\n"
    "             FILE or with -); --compare  list the settings that differ from a snapshot;\n"
    "             --apply  set them, after a backup snapshot beside FILE (docs/snapshots.md);\n"
    "             --json  a report for programs on standard output (docs/schemas/)\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad use or a snapshot that cannot be used,\n"
    "3 no display for the windows, 4 compare found differences.\n"
    "Environment: PRINTER_SETTINGS_PLATFORM (system or sim), PRINTER_SETTINGS_SITE,\n"
    "PRINTER_SETTINGS_CLOCK, PRINTER_SETTINGS_DIALOG_LOG,\n"
    "PRINTER_SETTINGS_TRANSCRIPTS, PRINTER_SETTINGS_DRIVER_ROOT, PRINTER_SETTINGS_TRACE,\n"
    "PRINTER_SETTINGS_QUIT_AFTER_SHOW (see the README).\n";

const char kDemoScheme[] = "VD-240_Settings.Dat";

int showScheme(const QString& path, QTextStream& out, QTextStream& err)
{
    IniFile ini;
    if (path.isEmpty()) {
        ini = IniFile::fromBytes(Resources::find(QLatin1String(kDemoScheme)).value_or(""));
    } else {
        const auto file = IniFile::fromFile(path, schemeCodePage());
        if (!file) {
            err << "printer-settings: cannot read " << path << ": " << file.error() << "\n";
            return 1;
        }
        ini = *file;
        if (!HoldsSettingsScheme(ini)) {
            err << "printer-settings: " << path << " " << kNoSchemeReason << "\n";
            return 1;
        }
    }
    TSchemeOptions2 scheme;
    scheme.LoadDriverSettings(&ini);
    if (const Status lists = scheme.LoadSettings(&ini); !lists) {
        err << "printer-settings: the scheme's item lists are malformed: " << lists.error() << "\n";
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
            TSettingItem item;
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

// Starts the run's recording once its platform is in place; one that cannot be made is said
// once and the run goes on.
void startTrace(const CommandLine& line, const QString& printer, QTextStream& err)
{
    const QString& file = line.traceFile;
    if (file.isEmpty())
        return;
    const trace::Jobs jobs = line.traceJobs ? trace::Jobs::WithBytes : trace::Jobs::Hashed;
    if (const Status started = trace::start(file, ChosenPlatformName(), printer, jobs); !started) {
        err << "printer-settings: " << started.error() << "; the run goes on without it\n";
        err.flush();
        return;
    }
    WrapBackendsForTrace();
}

} // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // As the application object reads them on this system.
    for (int i = 1; i < argc; ++i)
        line.arguments.append(QString::fromLocal8Bit(argv[i]));
    // "--trace FILE" and "--trace-jobs", in either order, before the rest.
    bool traceGiven = false;
    for (;;) {
        if (!traceGiven && line.arguments.size() >= 2 && line.arguments[0] == u"--trace") {
            line.traceFile = line.arguments[1];
            line.arguments.remove(0, 2);
            traceGiven = true;
        } else if (!line.traceJobs && line.arguments.value(0) == u"--trace-jobs") {
            line.traceJobs = true;
            line.arguments.removeFirst();
        } else {
            break;
        }
    }
    // Without a recording of its own there is none to put the jobs in: left for the run to
    // refuse.
    if (line.traceJobs && !traceGiven) {
        line.traceJobs = false;
        line.arguments.prepend(QStringLiteral("--trace-jobs"));
    }
    // For runs the driver or the desktop starts.
    if (!traceGiven)
        line.traceFile = qEnvironmentVariable("PRINTER_SETTINGS_TRACE");
    // Options (help, snapshots, listings) never open a window; modes decide for themselves.
    line.showsWindows =
        !line.arguments.value(0).startsWith(u'-') && RunModeShowsWindows(line.arguments);
    return line;
}

int RunProgram(const CommandLine& commandLine, const WindowHooks* windows)
{
    // Whichever way the run ends, what it set up for its exchanges goes and what the platform
    // keeps for the next run is written.
    struct RunEnd {
        ~RunEnd()
        {
            trace::stop();
            PrinterStateRecord::endRun();
            Platform::endRun();
        }
    } runEnd;
    QCoreApplication::setApplicationName(QStringLiteral("printer-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PS_VERSION));
    // The standard streams are set up when first used: a mode's run writes to neither.
    std::optional<QTextStream> outStream;
    std::optional<QTextStream> errStream;
    const auto out = [&]() -> QTextStream& {
        return outStream ? *outStream : outStream.emplace(stdout);
    };
    const auto err = [&]() -> QTextStream& {
        return errStream ? *errStream : errStream.emplace(stderr);
    };

    if (const Status messages = LoadMessageTable(QStringLiteral("RESSTRING")); !messages) {
        err() << "printer-settings: " << messages.error() << "\n";
        return kExitFailed;
    }
    const QStringList& args = commandLine.arguments;
    // The platform the environment chooses, then the run's recording of its printer; the exit
    // status when the platform cannot be set up.
    const auto setUpPlatform = [&](const QString& printer) -> std::optional<int> {
        if (const auto installed = InstallChosenPlatform(); !installed) {
            err() << "printer-settings: " << installed.error().reason << "\n";
            return installed.error().exitStatus;
        }
        startTrace(commandLine, printer, err());
        return std::nullopt;
    };
    // A run without windows is over within moments: its record of exchanges is written once,
    // and its exchanges run where they are asked for, with no window messages to handle.
    if (!commandLine.showsWindows) {
        PrinterStateRecord::setWrites(PrinterStateRecord::Writes::AtRunEnd);
        Platform::setExchangesOnCallersThread();
    }
    if (args.value(0) == u"--help" || args.value(0) == u"-h") {
        out() << kUsage;
        return kExitOk;
    }
    if (args.value(0) == u"--version") {
        out() << "printer-settings " << PS_VERSION << "\n";
        return kExitOk;
    }
    if (args.value(0) == u"--show-scheme")
        return showScheme(args.value(1), out(), err());
    if (args.value(0) == u"--list-printers") {
        const bool json = args.size() == 2 && args[1] == u"--json";
        if (args.size() > 1 && !json) {
            err() << "printer-settings: --list-printers takes only --json\n";
            return kExitUsage;
        }
        if (const std::optional<int> failed = setUpPlatform(QStringLiteral("-")))
            return *failed;
        return ListPrinters(out(), err(), json);
    }
    // Settings snapshots: export, compare, apply.
    if (IsSnapshotCommand(args.value(0))) {
        if (const std::optional<int> failed = setUpPlatform(args.value(1)))
            return *failed;
        return RunSnapshotCommand(args, out(), err());
    }
    if (args.value(0) == u"--trace-jobs") {
        err() << "printer-settings: --trace-jobs goes with --trace FILE\n";
        return kExitUsage;
    }
    // No printer name starts with "-": a mistyped option is not sent to the spooler.
    if (args.value(0).startsWith(u'-')) {
        err() << "printer-settings: unknown option " << args.value(0) << "\n\n" << kUsage;
        return kExitUsage;
    }

    if (const std::optional<int> failed = setUpPlatform(args.value(0)))
        return *failed;
    if (windows && windows->setUp)
        windows->setUp();
    const int status = RunStartup(args);
    if (windows && windows->tearDown)
        windows->tearDown();
    return status;
}

} // namespace ps
