#include "UsbExchange.h"

#include "ExchangeGuard.h"
#include "platform/LastError.h"
#include "platform/Platform.h"

namespace ps {

QString UsbOpenFailure(int32_t usbPrinter)
{
    // The library numbers its printers from 1.
    return Platform::vendorUsb().openFailure(usbPrinter + 1);
}

Result<QByteArray> ExchangeOverUsb(UsbExchangeRequest request)
{
    const ExchangeGuard guard;
    if (!guard.held())
        return fail(QStringLiteral("another exchange with the printer is under way"));
    TRWPrinter worker(std::move(request.record));
    worker.SetParameters(request.usbPrinter, request.commandHex, request.read, request.timeoutMs,
                         0, request.resetFirst, request.sleepBeforeReadMs,
                         uint32_t(qMax(0, request.readLength)));
    worker.SetReplyComplete(std::move(request.replyComplete));
    // The run's one exchange thread; each exchange starts there with no error, as on a thread
    // of its own.
    ExchangeWorker& thread = Platform::exchangeWorker();
    if (!thread.start([&worker] {
            SetLastError(kErrorSuccess);
            worker.Execute();
        }))
        return fail(QStringLiteral("another exchange with the printer is under way"));
    // Window messages are handled while the worker runs; the wait ends as soon as it has.
    do {
        Platform::ui().processMessages();
    } while (!thread.wait(50));

    if (!worker.Result()) {
        QString text =
            QStringLiteral("the USB exchange with printer %1 failed").arg(request.usbPrinter);
        // A port that did not open: the backend may say why (a device file the user may not open).
        if (worker.OpenFailed()) {
            if (const QString why = UsbOpenFailure(request.usbPrinter); !why.isEmpty())
                text += u": "_qs + why;
        }
        return fail(text);
    }
    QByteArray reply;
    if (request.read && request.readLength > 0 && request.replyCapacity > 0) {
        reply.resize(request.replyCapacity);
        int32_t count = 0;
        // Too much data, or no frame head when one is asked for: nothing usable came back.
        if (!worker.GetData(reply.data(), request.replyCapacity - 1, request.fromFrameHead, count))
            count = 0;
        reply.truncate(count);
    }
    return reply;
}

} // namespace ps
