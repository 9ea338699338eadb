// printer-settings-windows: the runs of printer-settings that open windows. The program
// starts it in its own place with the user's arguments.
#include "DisplayProbe.h"
#include "ProgramShell.h"
#include "app/Startup.h"
#include "platform/Platform.h"
#include "ui/QtUiServices.h"
#include "ui/UiWindowFactory.h"

#include <QApplication>
#include <QFontMetrics>
#include <cstdio>
#include <memory>
#include <thread>

int main(int argc, char** argv)
{
    // Qt ends the process when no platform can start: say why first.
    ps::ChooseWaylandWithoutX11();
    const QStringList reasons = ps::WhyNoDisplay();
    if (!reasons.isEmpty()) {
        std::fprintf(stderr, "printer-settings: the display cannot be opened: %s.\n",
                     qPrintable(reasons.join(u"; ")));
        return ps::kExitNoWindow;
    }
    QApplication application(argc, argv);
    // The first text measured makes Qt read the font configuration and list the machine's
    // fonts: a helper does it while the program reads its messages, site and scheme. Font
    // look-ups are thread-safe; a window that measures text first waits for it. It ends
    // before the application.
    const std::jthread fontWarmUp(
        [] { QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("0")); });

    std::unique_ptr<ps::UiWindowFactory> factory;
    std::unique_ptr<ps::UiServices> headlessUi;
    ps::WindowHooks hooks;
    hooks.setUp = [&] {
        // A dialog log asked for keeps message boxes off the screen.
        if (qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_DIALOG_LOG"))
            headlessUi = ps::Platform::setUi(std::make_unique<ps::QtUiServices>());
        factory = std::make_unique<ps::UiWindowFactory>(
            !qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_QUIT_AFTER_SHOW"));
        ps::RegisterWindowFactory(factory.get());
    };
    hooks.tearDown = [&] {
        ps::RegisterWindowFactory(nullptr);
        // The windows go before the user interface they may still call while closing.
        factory.reset();
        if (headlessUi)
            ps::Platform::setUi(std::move(headlessUi));
    };
    return ps::RunProgram(&hooks);
}
