#pragma once

#include <cstdint>

// The program's view of the maker's USB printer library: the library's calls with their
// buffer conventions. Text comes back NUL-terminated in the caller's buffer; *length is the
// buffer's size on entry and the text's length on return.
namespace ps::VTPCOMM {

using Handle = intptr_t;
inline constexpr int32_t kTextBufferSize = 1024;

int32_t USBPrintRefresh();
int32_t GetUSBPrintFileName(int32_t index, char* buffer, int32_t* length);
int32_t GetUSBPrintSN(int32_t index, char* buffer, int32_t* length);
int32_t GetUSBHWID(int32_t index, char* port, int32_t portSize, char* deviceId,
                   int32_t deviceIdSize);
Handle OpenPrinterUSBPort(int32_t number);
int32_t WritePort(Handle handle, const char* data, int32_t length, int32_t timeoutMs);
int32_t ReadPort(Handle handle, char* buffer, int32_t maxCount, int32_t timeoutMs);
void CancelIo(Handle handle);
void CloseUSBPort(Handle handle);

} // namespace ps::VTPCOMM
