#pragma once

#include "Result.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace ps {

// The recording of a run's conversation with its printers (docs/trace-format.md): one line a
// record, after a header that names the program, the platform and the printer. Off unless a
// run asks for it; then the platform's backends are wrapped to record what passes through.
namespace trace {

enum class Direction { ToPrinter, FromPrinter, Answer };

// How print jobs are recorded: by their length and hash (they are the user's documents), or
// with their bytes as well when the run asks for them (--trace-jobs).
enum class Jobs { Hashed, WithBytes };

// Starts recording into `path`, a file of the user's own made anew (a link in its place is
// replaced, not followed); why not when it cannot be made.
Status start(const QString& path, const QString& platform, const QString& printer,
             Jobs jobs = Jobs::Hashed);
// The text of a print job's record: "length=N sha256=H", and " bytes=HEX" when the recording
// holds the jobs' bytes.
QString jobText(QByteArrayView job);
// The printer's model, once the run knows it; it goes into the header.
void setModel(const QString& model);
// One exchange: its channel ("vendor-usb", "usb-device", "driver", "raw-job", "spooler"),
// direction, outcome ("ok", "timeout", "error=N", "short=N/M") and bytes.
void record(const char* channel, Direction direction, const QString& outcome,
            QByteArrayView bytes);
// A spooler answer or a print job, as text (already encoded so that it holds no line break).
void note(const char* channel, Direction direction, const QString& outcome, const QString& text);
// Ends the recording; the file is complete.
void stop();

// The outcome text of a last-error value (0 ok, 1460 timeout, else error=N).
QString outcomeOf(uint32_t lastError);

} // namespace trace
} // namespace ps
