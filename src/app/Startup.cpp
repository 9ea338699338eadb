#include "Startup.h"

#include "messages/MessageTable.h"
#include "WindowFactory.h"
#include "comm/SpoolerQueries.h"
#include "platform/IniFile.h"
#include "platform/IntText.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace ps {

namespace {

WindowFactory* g_windowFactory = nullptr;

void showError(const QString& text)
{
    Platform::ui().messageBox(text, MessageTable.ErrorTitle, MessageIcon::Error);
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
    if (CurrentPage == 1) {
        if (!windows || !windows->createItemModeWindows())
            return windowNotAvailable("item setting dialog");
    } else if (!windows || !windows->createMainView(true)) {
        return windowNotAvailable("main view");
    }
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

int RunStartup(const QStringList& arguments)
{
    // 1. Only one main view: a second start while one is open ends at once, silently.
    if (Platform::system().mainViewExists())
        return kExitOk;

    // 2. The process values.
    MenuDownloaded = false;
    CurrentPrinter.clear();
    CurrentPage = 100;
    StartPage = 100;
    CurrentItem = 0;
    ReadCount = 0;

    bool terminationRequested = false;
    if (!arguments.isEmpty()) {
        // 4. The page doubles as the run mode.
        CurrentPage = RunModeOf(arguments);
        if (arguments.size() >= 3)
            CurrentItem = commandLineInt(arguments[2]);
        StartPage = CurrentPage;
        CurrentPrinter = arguments[0];

        // 5. The work folder.
        QDir().mkpath(WorkFolder());

        // 6. The scheme, found through the printer's driver.
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        SchemePath.clear();
        GetPrinterSchemeFile(CurrentPrinter, SchemePath);
        QString error;
        if (!SchemeOptions->LoadFromFile(SchemePath, &error)) {
            showError(QStringLiteral("%1\r\n%2").arg(SchemePath, error));
            return kExitFailed;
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
        if (!QFileInfo(MenuPath).isFile()) {
            SchemeOptions->GetPrinterMenuResources();
            MenuDownloaded = true;
        }
        // 9. Still none: the user is told, and the program ends.
        if (!QFileInfo(MenuPath).isFile()) {
            if (g_windowFactory) {
                g_windowFactory->createMainView(false);
                g_windowFactory->bringToForeground();
            }
            showError(MessageTable.ReadPrinterFailRetry);
            return kExitFailed;
        }

        // 10. The item lists.
        if (!SchemeOptions->LoadPrinterMenu(MenuPath, &error)) {
            showError(QStringLiteral("%1\r\n%2").arg(MenuPath, error));
            return kExitFailed;
        }

        // 11. The count and outcome of earlier USB exchanges.
        if (const auto state = IniFile::fromFile(PrinterStateFilePath())) {
            ReadCount = state->readInteger(u"ReadPrinter", u"Count", 0);
            LastReadOk = state->readInteger(u"ReadPrinter", u"Last", 0) != 0;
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

    // 14. The run mode.
    switch (CurrentPage) {
    case 101: {
        SchemeOptions->CreatePrinterValuesIni_ForPage(101);
        return QFileInfo(CurrentValuesFilePath()).isFile() ? kExitOk : kExitFailed;
    }
    case 102: {
        const bool menuInPrinter = SchemeOptions->GlobalInfos().MenuVersion == 1;
        if (!MenuDownloaded && menuInPrinter)
            SchemeOptions->GetPrinterMenuResources();
        if (!QFileInfo(MenuPath).isFile()) {
            if (g_windowFactory)
                g_windowFactory->bringToForeground();
            showError(MessageTable.ReadPrinterFailRetry);
            return kExitFailed;
        }
        return kExitOk;
    }
    default:
        return runInteractive(terminationRequested);
    }
}

} // namespace ps
