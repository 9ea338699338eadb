#pragma once

#include "platform/LastError.h"
#include "platform/NoPrinters.h"
#include "platform/Platform.h"

#include <deque>

namespace ps::test {

// One USB printer whose reads answer from a script (bytes and last error, with the time
// each takes), recording what was written and how long each read was allowed to wait.
class ScriptedVendorUsb : public NoVendorUsb {
public:
    struct Read {
        QByteArray bytes;
        uint32_t error = 0;
        int64_t takesMs = 0;
    };
    int32_t USBPrintRefresh() override { return 1; }
    bool GetUSBHWID(int32_t index, QByteArray& port, QByteArray& id) override
    {
        port = "USB001";
        id = "MFG:Veltrani;MDL:VD-240;";
        return index == 0;
    }
    Handle OpenPrinterUSBPort(int32_t number) override
    {
        opened.append(number);
        return number == 1 ? 7 : kInvalidHandle;
    }
    int32_t WritePort(Handle, const char* data, int32_t length, int32_t) override
    {
        written.append(QByteArray(data, length));
        return writeResult.value_or(length);
    }
    int32_t ReadPort(Handle, char* buffer, int32_t maxCount, int32_t timeoutMs) override
    {
        readRequests.append({maxCount, timeoutMs});
        if (reads.empty()) {
            Platform::clock().sleepMs(timeoutMs);
            SetLastError(kErrorTimeout);
            return 0;
        }
        Read r = reads.front();
        reads.pop_front();
        Platform::clock().sleepMs(r.takesMs);
        const int32_t n = qMin<int32_t>(maxCount, int32_t(r.bytes.size()));
        memcpy(buffer, r.bytes.constData(), size_t(n));
        SetLastError(r.error);
        return n;
    }
    void CancelIo(Handle) override { ++cancels; }
    void CloseUSBPort(Handle) override { ++closes; }

    std::deque<Read> reads;
    QList<int32_t> opened;
    QList<QByteArray> written;
    QList<std::pair<int32_t, int32_t>> readRequests; // count asked, time-out
    std::optional<int32_t> writeResult;
    int cancels = 0;
    int closes = 0;
};

} // namespace ps::test
