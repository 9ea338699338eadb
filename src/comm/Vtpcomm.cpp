/*
 * Forwards each call to the vendor library object that the platform supplies at that moment,
 * without checks, retries or conversions, so the caller gets the library's results unchanged and
 * must handle failures itself.
 */
#include "Vtpcomm.h"

#include "platform/Platform.h"

namespace ps::VTPCOMM {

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
