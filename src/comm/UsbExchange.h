#pragma once

#include "ThreadRWPrinter.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ps {

// One exchange with a USB printer through the vendor library, as the page reads and the menu
// download make it.
struct UsbExchangeRequest {
    int32_t usbPrinter = -1;      // the printer's number in the vendor library's list
    QString commandHex;           // empty: read only
    bool read = true;
    int32_t timeoutMs = 0;
    bool resetFirst = false;      // drain stale input first, then read until the printer is silent
    uint32_t sleepBeforeReadMs = 0;
    int32_t readLength = 0;       // bytes wanted
    int32_t replyCapacity = 0;    // a reply larger than this is not usable
    bool fromFrameHead = false;   // the reply is taken from the first frame head on
    std::function<bool(QByteArrayView)> replyComplete; // see TRWPrinter::SetReplyComplete
    RWPrinterRecord record;
};

// Runs the exchange on the worker thread while window messages are handled. The reply (empty
// when nothing was read, when it was larger than the capacity, or when a frame head was
// asked for and none came), or a failure when the exchange itself failed.
Result<QByteArray> ExchangeOverUsb(UsbExchangeRequest request);

// Why the last exchange with USB printer `usbPrinter` could not open its port, in words for the
// user (such as a device file the user may not open); empty when it opened or nobody can tell.
QString UsbOpenFailure(int32_t usbPrinter);

} // namespace ps
