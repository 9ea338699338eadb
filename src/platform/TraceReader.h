#pragma once

#include "Result.h"
#include "TraceRecorder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace ps::trace {

// The channels of a recording (docs/trace-format.md) that this program knows.
enum class Channel { VendorUsb, UsbDevice, Driver, RawJob, Spooler };

// One record of a recording.
struct Record {
    int line = 0;   // its line in the file, from 1
    int64_t ms = 0; // since the recording began; never less than the record before
    Channel channel = Channel::VendorUsb;
    Direction direction = Direction::ToPrinter;
    QString outcome;  // "ok", "timeout", "failed", "error", "error=N", "short=N/M"
    QByteArray bytes; // what a byte channel's ">" or "<" record carried; a print job's bytes
                      // when the recording holds them (its text then ends before "bytes=")
    QString text;     // the decoded text of every other record

    // Bytes sent to or read from the printer (vendor-usb, usb-device, driver).
    bool carriesBytes() const;
};

struct Recording {
    QString program;             // the version that made it
    QString platform;            // "system" or "sim"
    QString printer;             // "-" for the listing
    QString model;               // "-" when the run never knew it
    std::vector<Record> records; // records of channels this reader does not know are left out
};

// A recording is at most this large: a run that downloads its menu a few times writes well
// under a megabyte.
constexpr qint64 kMaxRecordingBytes = qint64(64) << 20;

// Reads a recording from its bytes. A damaged or foreign one is refused with the number of the
// first line that is wrong and what is wrong with it ("line 7: ...").
Result<Recording> parseRecording(QByteArrayView bytes);
// The same from a file (a regular file, at most kMaxRecordingBytes).
Result<Recording> readRecording(const QString& path);

// The channel's name as a recording writes it.
const char* channelName(Channel channel);

} // namespace ps::trace
