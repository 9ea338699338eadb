/*
 * Writes a recording of the exchanges with the printer, one line per event, to a file. A single
 * recorder serves the whole process, and its mutex keeps lines from different threads apart. start
 * opens the file, record and note append to it, and stop closes it; while no file is open those
 * three return at once. The header waits for the first record or for stop, so that setModel can
 * still supply the model. setModel has to come after start, which clears the model.
 */
#include "TraceRecorder.h"

#include "Platform.h"

#include <QCryptographicHash>
#include <QFile>
#include <atomic>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ps::trace {

namespace {

struct Recorder {
    std::mutex lock;
    // Below zero means that nothing is being recorded.
    int fd = -1;
    bool headerWritten = false;
    bool failed = false;
    int64_t startMs = 0;
    QByteArray header;
    QString model;
    QString path;
    // Atomic because jobText reads it without taking the lock.
    std::atomic<bool> jobBytes = false;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

const char* directionText(Direction direction)
{
    switch (direction) {
    case Direction::ToPrinter:
        return ">";
    case Direction::FromPrinter:
        return "<";
    case Direction::Answer:
        return "=";
    }
    return "?";
}

// Text as it reads, in UTF-8; only "%" and control characters (a line break above all) are
// written as %XX, so that no text can make a record of its own.
QByteArray field(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto u = uint8_t(c);
        // "50%" followed by a line break becomes "50%25%0A", which decodedText in the reader turns
        // back.
        if (u < 0x20 || u == 0x7F || c == '%')
            out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// Writes under the lock; a failure is said once and recording ends, the run goes on.
void writeLocked(Recorder& r, const QByteArray& bytes)
{
    if (r.fd < 0)
        return;
    qsizetype done = 0;
    // write may take fewer bytes than it was given, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(r.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            std::fprintf(stderr, "printer-settings: the trace %s cannot be written: %s; the run "
                                 "goes on without it\n",
                         qPrintable(r.path), std::strerror(n < 0 ? errno : ENOSPC));
            ::close(r.fd);
            // Later calls see no open file and return, so the message is not repeated.
            r.fd = -1;
            return;
        }
        done += n;
    }
}

void headerLocked(Recorder& r)
{
    if (r.headerWritten)
        return;
    // Set before writing, so the header is tried once even if the write fails.
    r.headerWritten = true;
    // A recording that holds the documents printed says so at its top.
    writeLocked(r, r.header + "model " + field(r.model.isEmpty() ? QStringLiteral("-") : r.model) +
                       "\n" + (r.jobBytes ? "jobs bytes\n" : ""));
}

} // namespace

Status start(const QString& path, const QString& platform, const QString& printer, Jobs jobs)
{
    Recorder& r = recorder();
    const std::lock_guard<std::mutex> guard(r.lock);
    const QByteArray name = QFile::encodeName(path);
    // Made anew and the user's alone: whatever stood under the name (a link, an old trace) is
    // removed first, never written through.
    ::unlink(name.constData());
    // O_EXCL makes this fail if the name is taken again after the unlink; O_CLOEXEC keeps the file
    // from programs that the run starts.
    const int fd = ::open(name.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(QStringLiteral("the trace %1 cannot be made: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    r.fd = fd;
    r.path = path;
    r.headerWritten = false;
    r.startMs = Platform::clock().monotonicMs();
    r.header = "printer-settings-trace 1\nprogram " + QByteArray(PS_TRACE_VERSION) +
               "\nplatform " + field(platform) + "\nprinter " + field(printer) + "\n";
    r.model.clear();
    r.jobBytes = jobs == Jobs::WithBytes;
    return {};
}

void setModel(const QString& model)
{
    Recorder& r = recorder();
    const std::lock_guard<std::mutex> guard(r.lock);
    // Once the header is written, a new model no longer reaches the file.
    r.model = model;
}

void record(const char* channel, Direction direction, const QString& outcome,
            QByteArrayView bytes)
{
    Recorder& r = recorder();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.fd < 0)
        return;
    headerLocked(r);
    // Taken under the lock, so lines stand in the order of their times; parseRecording refuses a
    // time that goes back.
    const int64_t at = Platform::clock().monotonicMs() - r.startMs;
    QByteArray line = QByteArray::number(at) + ' ' + channel + ' ' + directionText(direction) +
                      ' ' + outcome.toLatin1() + ' ';
    // The reader expects this form: "1B 1D" with single blanks, and "-" where there are no bytes.
    line += bytes.isEmpty() ? QByteArray("-") : bytes.toByteArray().toHex(' ').toUpper();
    writeLocked(r, line + '\n');
}

void note(const char* channel, Direction direction, const QString& outcome, const QString& text)
{
    Recorder& r = recorder();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.fd < 0)
        return;
    headerLocked(r);
    const int64_t at = Platform::clock().monotonicMs() - r.startMs;
    writeLocked(r, QByteArray::number(at) + ' ' + channel + ' ' + directionText(direction) + ' ' +
                       outcome.toLatin1() + ' ' + field(text) + '\n');
}

void stop()
{
    Recorder& r = recorder();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.fd < 0)
        return;
    // A run that recorded nothing still leaves a full header, which the reader accepts as a
    // recording without records.
    headerLocked(r);
    ::close(r.fd);
    r.fd = -1;
}

QString jobText(QByteArrayView job)
{
    QString text = QStringLiteral("length=%1 sha256=%2")
                       .arg(job.size())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(job, QCryptographicHash::Sha256).toHex()));
    // The bytes must come last, directly after the hash: jobBytesIn looks for them there and
    // checks them against both values.
    if (recorder().jobBytes)
        text += QStringLiteral(" bytes=") + QString::fromLatin1(job.toByteArray().toHex());
    return text;
}

QString outcomeOf(uint32_t lastError)
{
    if (lastError == 0)
        return QStringLiteral("ok");
    if (lastError == 1460)
        return QStringLiteral("timeout");
    // For instance, 5 gives "error=5". A 32-bit number has at most ten digits, which is what
    // knownOutcome in the reader allows.
    return QStringLiteral("error=%1").arg(lastError);
}

} // namespace ps::trace
