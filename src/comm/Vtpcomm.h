#pragma once

#include <cstdint>

// The program's view of the maker's USB printer library: the calls on an open printer's
// handle, with the library's buffer conventions. The printer list is read by ListUsbPrinters.
namespace ps::VTPCOMM {

using Handle = intptr_t;

Handle OpenPrinterUSBPort(int32_t number);
int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs);
int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs);
void CancelIo(Handle handle);
void CloseUSBPort(Handle handle);

} // namespace ps::VTPCOMM
