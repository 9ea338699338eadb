#include "Vtpcomm.h"

#include "platform/Platform.h"

#include <cstring>

namespace ps::VTPCOMM {

namespace {

// Copies a text into a caller's buffer, cut to fit with its NUL.
int32_t copyText(const QByteArray& text, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    const int32_t n = qMin<int32_t>(int32_t(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
    return n;
}

} // namespace

int32_t USBPrintRefresh()
{
    return Platform::vendorUsb().USBPrintRefresh();
}

namespace {

// One text of the library into the caller's buffer; *length: its size in, the text's out.
int32_t textCall(bool (VendorUsb::*call)(int32_t, QByteArray&), int32_t index, char* buffer,
                 int32_t* length)
{
    QByteArray text;
    if (!(Platform::vendorUsb().*call)(index, text))
        return 0;
    const int32_t n = copyText(text, buffer, length ? *length : 0);
    if (length)
        *length = n;
    return 1;
}

} // namespace

int32_t GetUSBPrintFileName(int32_t index, char* buffer, int32_t* length)
{
    return textCall(&VendorUsb::GetUSBPrintFileName, index, buffer, length);
}

int32_t GetUSBPrintSN(int32_t index, char* buffer, int32_t* length)
{
    return textCall(&VendorUsb::GetUSBPrintSN, index, buffer, length);
}

int32_t GetUSBHWID(int32_t index, char* port, int32_t portSize, char* deviceId,
                   int32_t deviceIdSize)
{
    QByteArray portName;
    QByteArray id;
    if (!Platform::vendorUsb().GetUSBHWID(index, portName, id))
        return 0;
    copyText(portName, port, portSize);
    copyText(id, deviceId, deviceIdSize);
    return 1;
}

Handle OpenPrinterUSBPort(int32_t number)
{
    return Platform::vendorUsb().OpenPrinterUSBPort(number);
}

int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs)
{
    return Platform::vendorUsb().WritePort(handle, data, length, timeoutMs);
}

int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs)
{
    return Platform::vendorUsb().ReadPort(handle, buffer, maxCount, timeoutMs);
}

void CancelIo(Handle handle)
{
    Platform::vendorUsb().CancelIo(handle);
}

void CloseUSBPort(Handle handle)
{
    Platform::vendorUsb().CloseUSBPort(handle);
}

} // namespace ps::VTPCOMM
