#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace ps {

// Waits and transfers on a file descriptor (a device file, a TCP or local socket) with
// time-outs that count on the platform clock, where the callers' waits are: the descriptor is
// polled in short real slices, and a clock that does not follow real time (the virtual one)
// is moved on by the time the slice really took.
namespace FdIo {

enum class Outcome { Done, TimedOut, Failed, Closed };

// A deadline on the platform clock, `timeoutMs` from now.
int64_t deadlineAfter(int64_t timeoutMs);

// Waits until the descriptor is ready for `events` (POLLIN/POLLOUT) or the deadline passes.
Outcome waitReady(int fd, short events, int64_t deadlineMs);

// Writes the bytes whole unless the deadline passes or the peer fails; `written` counts what
// went out.
Outcome writeAll(int fd, QByteArrayView bytes, int64_t deadlineMs, int64_t& written);

// Reads what arrives first, at most maxCount bytes, into buffer; `count` is what was read.
Outcome readSome(int fd, char* buffer, int32_t maxCount, int64_t deadlineMs, int32_t& count);

// Connects to host:port over TCP, without blocking past the deadline; -1 on failure.
int connectTcp(const QString& host, uint16_t port, int64_t deadlineMs);

// Opens a printer device node for reading and writing without blocking: a character device or
// a pseudo-terminal, or a local socket standing in for one (stream or packet). -1 when it
// cannot be opened; errno tells why.
int openDevice(const QString& path, bool writeOnly = false);

} // namespace FdIo

} // namespace ps
