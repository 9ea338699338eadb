#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Raw bytes to a printer outside the command exchange: a RAW job through the spooler, a write
// to a local port or file, or a write over USB through the vendor library. Nothing here shows
// a message; the callers report a failure in their own words.
namespace ps {

// Sends the bytes as one RAW job named documentName. False when the printer cannot be opened;
// otherwise whether the spooler took every byte.
bool SpoolRawData(const QString& printer, const QByteArray& data, const QString& documentName);

// Sends `length` bytes at `data` as the RAW job "Print test". True as soon as the printer
// could be opened, whatever became of the write; an empty job is still submitted. A negative
// length, or no data, counts as zero bytes.
bool PrintRawJob(const QString& printer, const char* data, int64_t length);

// The name WritePortFile hands to the spooler's local port writer. A name beginning with "\\"
// is used unchanged, and so is any other: there is no "\\?\" long-path form here. Port names
// ("LPT1", "COM1") stay port names, which must exist; a path (holding "/" or ":\") is a file,
// created anew or truncated.
QString PortFileTarget(const QString& portName);

// Writes `count` bytes at `buffer` to the local port or file in one write. True when all were
// written; false when the port cannot be opened, or count is negative or has no buffer.
bool WritePortFile(const char* buffer, int64_t count, const QString& portName);

// Writes the bytes to the USB printer at `usbIndex` (0-based, as the vendor library last
// enumerated them) with a 2-second time-out. True only when every byte was written.
bool SendUSBPortData(const QByteArray& data, int32_t usbIndex);

} // namespace ps
