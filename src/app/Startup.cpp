#include "Startup.h"

#include "MachinePrinters.h"
#include "WindowFactory.h"
#include "comm/SpoolerQueries.h"
#include "messages/DesignCaptions.h"
#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/IntText.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/TraceRecorder.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeCodePage.h"
#include "scheme/SchemeFileCheck.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace ps {

namespace {

WindowFactory* g_windowFactory = nullptr;

void showError(const QString& text)
{
    Platform::ui().messageBox(text, MessageTable.ErrorTitle, MessageIcon::Error);
}

bool silentMode()
{
    return CurrentPage == 101 || CurrentPage == 102;
}

// The precise cause of a failure, after the message box's general text: on standard error in
// the silent modes, where a script reads it.
void explain(const QString& cause)
{
    if (silentMode() && !cause.isEmpty())
        std::fprintf(stderr, "printer-settings: %s\n", cause.toLocal8Bit().constData());
}

// The menu file fetched from the printer; the reason when it could not be.
Status downloadMenu()
{
    MenuDownloaded = true;
    if (SchemeOptions->GetPrinterMenuResources())
        return {};
    const QString why = SchemeOptions->MenuDownloadError();
    return fail(why.isEmpty() ? QStringLiteral("the menu download failed") : why);
}

// Why there are no item lists to load: the download's reason, and a scheme that was not found.
QString whyNoMenu(const Status& download)
{
    const QString why =
        download ? QStringLiteral("%1 does not exist").arg(MenuPath) : download.error();
    if (SchemePath.isEmpty() || !QFileInfo(SchemePath).isFile())
        return QStringLiteral("no settings scheme was found for the printer \"%1\"; %2")
            .arg(CurrentPrinter, why);
    return why;
}

// The spooler cannot open the printer and does not list it.
bool printerUnknown(const QString& printer)
{
    const Spooler& spooler = Platform::spooler();
    if (spooler.canOpen(printer))
        return false;
    const auto names = spooler.printerNames();
    return names && !names->contains(printer, Qt::CaseInsensitive);
}

int windowNotAvailable(const char* what)
{
    std::fprintf(stderr,
                 "printer-settings: the %s cannot be shown without a display (DISPLAY, "
                 "WAYLAND_DISPLAY or QT_QPA_PLATFORM).\n",
                 what);
    return kExitNoWindow;
}

// Run mode 1, and the main view of any other page.
int runInteractive(bool terminationRequested)
{
    WindowFactory* windows = g_windowFactory;
    if (!windows)
        return windowNotAvailable(CurrentPage == 1 ? "item setting dialog" : "main view");
    // A window that cannot be made has said why.
    if (CurrentPage == 1 ? !windows->createItemModeWindows() : !windows->createMainView(true))
        return kExitFailed;
    windows->bringToForeground();
    if (terminationRequested)
        return kExitFailed;
    return windows->exec();
}

} // namespace

void RegisterWindowFactory(WindowFactory* factory)
{
    g_windowFactory = factory;
}

uint8_t RunModeOf(const QStringList& arguments)
{
    return arguments.size() >= 2 ? uint8_t(commandLineInt(arguments[1]) & 0xFF) : 100;
}

bool RunModeShowsWindows(const QStringList& arguments)
{
    const uint8_t mode = RunModeOf(arguments);
    return mode != 101 && mode != 102;
}

WindowFactory* RegisteredWindowFactory()
{
    return g_windowFactory;
}

int PrepareRun(const QStringList& arguments, PreparedRun& prepared)
{
    // 1. Only one main view: a second start while one is open ends at once, silently, and
    // says so in its exit status.
    if (Platform::system().mainViewExists())
        return kExitFailed;

    // 2. The process values.
    MenuDownloaded = false;
    CurrentPrinter.clear();
    CurrentPage = 100;
    StartPage = 100;
    CurrentItem = 0;
    ReadCount = 0;

    bool& terminationRequested = prepared.terminationRequested;
    Status& download = prepared.download;
    if (!arguments.isEmpty()) {
        // 4. The page doubles as the run mode.
        CurrentPage = RunModeOf(arguments);
        if (arguments.size() >= 3)
            CurrentItem = commandLineInt(arguments[2]);
        StartPage = CurrentPage;
        CurrentPrinter = arguments[0];

        // The printer's name names its work files: one that leads out of the work folder is
        // refused before any file is touched.
        if (!IsPlainFileName(CurrentPrinter)) {
            const QString why =
                QStringLiteral("The printer name \"%1\" cannot be used: a printer name that is "
                               "empty, \".\" or \"..\", or holds \"/\", \"\\\" or NUL, "
                               "cannot name its files.")
                    .arg(CurrentPrinter);
            showError(why);
            return kExitFailed;
        }
        if (NameTakesAnotherPrintersFiles(CurrentPrinter)) {
            const QString why =
                QStringLiteral("The printer name \"%1\" cannot be used: a name that ends in "
                               "\".DAT\" or \".ini\" would share the files of the printer "
                               "\"%2\". Rename the print queue.")
                    .arg(CurrentPrinter, CurrentPrinter.chopped(4));
            showError(why);
            explain(why);
            return kExitFailed;
        }

        // A name the spooler does not know is said as such, before the messages about a
        // printer that does not answer or has no scheme would send the user the wrong way.
        if (printerUnknown(CurrentPrinter)) {
            showError(DesignCaptions.UnknownPrinter.arg(CurrentPrinter));
            explain(DesignCaptions.UnknownPrinter.arg(CurrentPrinter));
            return kExitFailed;
        }

        // 5. The work folder, the user's own.
        if (const auto folder = MakeWorkFolder(); !folder) {
            showError(folder.error());
            return kExitFailed;
        }

        // 6. The scheme, found through the printer's driver.
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        SchemePath.clear();
        GetPrinterSchemeFile(CurrentPrinter, SchemePath);
        // Read once: a scheme that holds its item lists is parsed again for nothing otherwise.
        std::optional<IniFile> schemeIni;
        if (!SchemePath.isEmpty() && QFileInfo(SchemePath).isFile()) {
            Result<IniFile> read = IniFile::fromFile(SchemePath, schemeCodePage());
            if (!read) {
                showError(QStringLiteral("%1\r\n%2").arg(SchemePath, read.error()));
                return kExitFailed;
            }
            schemeIni = std::move(*read);
            // The same check as the scheme listing's: any other file would give a run of no
            // values that looks like success.
            if (!HoldsSettingsScheme(*schemeIni)) {
                const QString why =
                    SchemePath + u' ' + QString::fromLatin1(kNoSchemeReason) + u'.';
                showError(why);
                explain(why);
                return kExitFailed;
            }
            SchemeOptions->LoadDriverSettings(&*schemeIni);
            const TTagSections& global = SchemeOptions->GlobalInfos();
            trace::setModel(global.SettingCommand.isEmpty()
                                ? global.PrinterName
                                : QStringLiteral("%1 (%2)").arg(global.PrinterName,
                                                                global.SettingCommand));
        }

        // 7. Where the item lists are.
        const int32_t menuVersion = SchemeOptions->GlobalInfos().MenuVersion;
        if (menuVersion == 0) {
            MenuPath = SchemePath;
        } else if (menuVersion == 1) {
            MenuPath = MenuFilePath();
        } else {
            showError(DesignCaptions.MenuVersionNotImplemented.arg(menuVersion));
            return kExitFailed;
        }

        // 8. A missing list file is fetched from the printer (whatever the version says).
        if (!QFileInfo(MenuPath).isFile())
            download = downloadMenu();
        // 9. Still none: the user is told, and the program ends.
        if (!QFileInfo(MenuPath).isFile()) {
            if (g_windowFactory) {
                g_windowFactory->createMainView(false);
                g_windowFactory->bringToForeground();
            }
            showError(MessageTable.ReadPrinterFailRetry);
            explain(whyNoMenu(download));
            return kExitFailed;
        }

        // 10. The item lists. Mode 102 replaces the menu of a printer that holds its own, so it
        // does not read the cached one first (one that no longer loads must not stop it).
        const bool replacedByThisRun = CurrentPage == 102 && menuVersion == 1 && !MenuDownloaded;
        const bool listsInScheme = schemeIni && MenuPath == SchemePath;
        if (!replacedByThisRun) {
            const Status lists = listsInScheme ? SchemeOptions->LoadSettings(&*schemeIni)
                                               : SchemeOptions->LoadPrinterMenu(MenuPath);
            if (!lists) {
                showError(QStringLiteral("%1\r\n%2").arg(MenuPath, lists.error()));
                return kExitFailed;
            }
        }

        // 11. The count and outcome of earlier USB exchanges (the state file itself, never
        // what a link in its place points to).
        const auto bytes = ReadRegularFile(PrinterStateFilePath(), IniFile::kMaxFileBytes, false);
        if (bytes) {
            const IniFile state = IniFile::fromBytes(*bytes);
            ReadCount = state.readInteger(u"ReadPrinter", u"Count", 0);
            LastReadOk = state.readInteger(u"ReadPrinter", u"Last", 0) != 0;
        }
    }

    // 12. A printer that cannot be opened ends the run once its mode has started.
    Spooler& spooler = Platform::spooler();
    terminationRequested = !spooler.canOpen(CurrentPrinter);

    // 13. Jobs in the queue: settings must not be changed under a print job.
    if (const auto jobs = spooler.jobStatuses(CurrentPrinter, 0, 10); jobs && !jobs->isEmpty()) {
        Platform::ui().messageBox(MessageTable.mPrintQueue, MessageTable.HintTitle,
                                  MessageIcon::Error);
        return kExitFailed;
    }

    return kExitOk;
}

int RunStartup(const QStringList& arguments)
{
    // Started from the desktop's menu: the user picks the printer first.
    if (arguments.isEmpty() && g_windowFactory) {
        if (Platform::system().mainViewExists())
            return kExitFailed;
        const auto printers = MachinePrinters();
        const auto chosen =
            g_windowFactory->choosePrinter(printers.value_or(QList<ListedPrinter>()),
                                           printers ? QString() : printers.error());
        return chosen ? RunStartup(QStringList{*chosen}) : kExitOk;
    }
    PreparedRun prepared;
    if (const int status = PrepareRun(arguments, prepared); status != kExitOk)
        return status;
    Status& download = prepared.download;

    // 14. The run mode.
    switch (CurrentPage) {
    case 101: {
        // Success is this run's own write, not a file that another run may have left.
        const Status written = SchemeOptions->CreatePrinterValuesIni_ForPage(101);
        if (!written) {
            explain(written.error());
            return kExitFailed;
        }
        return kExitOk;
    }
    case 102: {
        const bool menuInPrinter = SchemeOptions->GlobalInfos().MenuVersion == 1;
        if (!MenuDownloaded && menuInPrinter)
            download = downloadMenu();
        if (!download || !QFileInfo(MenuPath).isFile()) {
            if (g_windowFactory)
                g_windowFactory->bringToForeground();
            showError(MessageTable.ReadPrinterFailRetry);
            explain(whyNoMenu(download));
            return kExitFailed;
        }
        return kExitOk;
    }
    default:
        return runInteractive(prepared.terminationRequested);
    }
}

} // namespace ps
