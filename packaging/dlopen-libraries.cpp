// Every function the program resolves from the print client library and libusb at run time
// (src/platform/system/SystemLibraries.h), referred to from a module linked against those two
// libraries alone, so that dpkg-shlibdeps finds the packages, and the versions of them, that
// provide the functions. Built for packaging only, never installed (cmake/Install.cmake).
#include "platform/system/SystemLibraries.h"

#define PS_REFERENCE(name) reinterpret_cast<void (*)()>(&::name),

extern "C" __attribute__((visibility("default"))) void (*const ps_dlopen_functions[])() = {
    PS_CUPS_FUNCTIONS(PS_REFERENCE) PS_USB_FUNCTIONS(PS_REFERENCE)};
