#include "SystemLibraries.h"

#include <QLibrary>
#include <mutex>

namespace ps {

namespace {

// A library and the outcome of loading it, kept for the rest of the run.
template <class Functions> struct Loaded {
    Functions functions;
    bool ok = false;
    QString error;
};

// Loads the library by its name and major version and resolves each function; the library
// stays loaded for the rest of the run.
template <class Functions, class ResolveAll>
void load(Loaded<Functions>& loaded, const char* name, int version, ResolveAll resolveAll)
{
    QLibrary library(QString::fromLatin1(name), version);
    if (!library.load()) {
        loaded.error = library.errorString();
        return;
    }
    QString missing;
    resolveAll([&](const char* function) {
        const QFunctionPointer pointer = library.resolve(function);
        if (!pointer && missing.isEmpty())
            missing = QString::fromLatin1(function);
        return pointer;
    });
    if (!missing.isEmpty()) {
        loaded.error = QStringLiteral("%1 has no function %2").arg(library.fileName(), missing);
        return;
    }
    loaded.ok = true;
}

template <class Functions> Result<const Functions*> result(const Loaded<Functions>& loaded)
{
    if (!loaded.ok)
        return fail(loaded.error);
    return &loaded.functions;
}

#define PS_RESOLVE(name)                                                                           \
    functions.name = reinterpret_cast<decltype(functions.name)>(resolve(#name));

} // namespace

Result<const CupsLibrary*> LoadCupsLibrary()
{
    static Loaded<CupsLibrary> loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, "cups", 2, [](auto resolve) {
            CupsLibrary& functions = loaded.functions;
            PS_CUPS_FUNCTIONS(PS_RESOLVE)
        });
    });
    return result(loaded);
}

Result<const UsbLibrary*> LoadUsbLibrary()
{
    static Loaded<UsbLibrary> loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        load(loaded, "usb-1.0", 0, [](auto resolve) {
            UsbLibrary& functions = loaded.functions;
            PS_USB_FUNCTIONS(PS_RESOLVE)
        });
    });
    return result(loaded);
}

} // namespace ps
