// The forms module's entry: the program loads the module for a run with windows and gives it
// the rest of the run.
#include "app/FormsModule.h"
#include "app/Startup.h"
#include "platform/Platform.h"
#include "ui/common/QtUiServices.h"
#include "ui/main/UiWindowFactory.h"

#include <QApplication>
#include <QFontMetrics>
#include <memory>
#include <thread>

extern "C" __attribute__((visibility("default"))) int
printer_settings_forms(int& argc, char** argv, const ps::RunWithHooks& run)
{
    // The entry's type is the program's.
    static_assert(std::is_same_v<decltype(&printer_settings_forms), ps::FormsEntry>);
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
    return run(hooks);
}
