#pragma once

#include "../Result.h"

#include <QString>

#include <cups/cups.h>
#include <libusb-1.0/libusb.h>

namespace ps {

// The print client and USB libraries are loaded when the system platform first needs them, not
// when the program starts: a run on the simulated site, or one that only prints its help, does
// not pay for them and the network, encryption and service libraries they bring in (together
// more than the start of Qt Core itself).

#define PS_CUPS_FUNCTIONS(X)                                                                       \
    X(cupsCreateJob)                                                                               \
    X(cupsDoRequest) X(cupsEncryption) X(cupsFinishDocument) X(cupsFreeJobs) X(cupsGetJobs2)       \
        X(cupsServer) X(cupsStartDocument) X(cupsWriteRequestData) X(httpAssembleURIf)             \
            X(httpClose) X(httpConnect2) X(httpGetFd) X(httpSetTimeout) X(ippAddString) X(ippAddStrings)        \
                X(ippDelete) X(ippFindAttribute) X(ippFindNextAttribute) X(ippGetBoolean)          \
                    X(ippGetInteger) X(ippGetStatusCode) X(ippGetString) X(ippNewRequest)          \
                        X(ippPort)

#define PS_USB_FUNCTIONS(X)                                                                        \
    X(libusb_init)                                                                                 \
    X(libusb_exit) X(libusb_get_device_list) X(libusb_free_device_list) X(libusb_get_bus_number)   \
        X(libusb_get_device_address) X(libusb_open) X(libusb_close) X(libusb_control_transfer)

#define PS_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

struct CupsLibrary {
    PS_CUPS_FUNCTIONS(PS_FUNCTION_POINTER)
};

struct UsbLibrary {
    PS_USB_FUNCTIONS(PS_FUNCTION_POINTER)
};

#undef PS_FUNCTION_POINTER

// The library with every function resolved, loaded at the first call; fails, with the
// reason, when it cannot be loaded. Loading is tried once per run.
Result<const CupsLibrary*> LoadCupsLibrary();
Result<const UsbLibrary*> LoadUsbLibrary();

} // namespace ps
