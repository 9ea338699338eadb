#include "FormsLoader.h"

#include "DisplayProbe.h"
#include "app/ExitStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace ps {

namespace {

int noWindows(const QString& reason)
{
    std::fprintf(stderr, "printer-settings: %s.\n", qPrintable(reason));
    return kExitNoWindow;
}

// Where the build and the installation put the module, relative to the program.
QString formsModulePath()
{
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return QDir::cleanPath(program.absolutePath() + QLatin1String("/" PS_FORMS_MODULE_FOLDER "/") +
                           QLatin1String(kFormsModuleName));
}

} // namespace

bool DisplayNamed()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}

int RunWithWindows(int& argc, char** argv, const CommandLine& commandLine)
{
    // Qt ends the process when no platform can start: say why first.
    ChooseWaylandWithoutX11();
    if (const QStringList reasons = WhyNoDisplay(); !reasons.isEmpty())
        return noWindows(u"the display cannot be opened: "_qs + reasons.join(u"; "));

    const QString module = formsModulePath();
    // Bound lazily, as the program's own libraries are; the entry is looked up at once.
    void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        return noWindows(u"the windows cannot be shown: cannot load "_qs + module + u": "_qs +
                         QString::fromLocal8Bit(dlerror()));
    }
    const auto entry = reinterpret_cast<FormsEntry>(dlsym(handle, kFormsEntryName));
    if (!entry) {
        return noWindows(u"the windows cannot be shown: "_qs + module + u" has no entry "_qs +
                         QLatin1String(kFormsEntryName));
    }
    // The module stays loaded to the end of the process: objects it made may outlive the run.
    return entry(argc, argv,
                 [&](const WindowHooks& hooks) { return RunProgram(commandLine, &hooks); });
}

} // namespace ps
