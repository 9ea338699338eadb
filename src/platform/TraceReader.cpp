/*
 * Reads a recording back into its header fields and a list of records. parseRecording walks the
 * bytes line by line: the signature, four header lines in fixed order, further header lines that
 * it passes over, then the records. The small helpers each check one field and return nothing when
 * it is malformed; parseRecording turns that into an error with the line number and stops there.
 * Nothing is kept between calls, and readRecording adds the reading of the file under a size
 * limit.
 */
#include "TraceReader.h"

#include "OwnFiles.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <optional>

namespace ps::trace {

namespace {

// A channel missing from this list would count as unknown, and parseRecording would drop its
// records without an error.
constexpr std::array kChannels{Channel::VendorUsb, Channel::UsbDevice, Channel::Driver,
                               Channel::RawJob, Channel::Spooler};

std::optional<Channel> channelNamed(QByteArrayView name)
{
    for (const Channel channel : kChannels)
        if (name == channelName(channel))
            return channel;
    return std::nullopt;
}

std::optional<Direction> directionOf(QByteArrayView text)
{
    if (text == ">")
        return Direction::ToPrinter;
    if (text == "<")
        return Direction::FromPrinter;
    if (text == "=")
        return Direction::Answer;
    return std::nullopt;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Spaced hex as the writer puts it ("1B 1D 1E"), or "-" for none. QByteArray::fromHex would
// pass over anything else, so the form is checked first.
std::optional<QByteArray> hexBytes(QByteArrayView text)
{
    if (text == "-")
        return QByteArray();
    // n bytes take 3n - 1 characters: "1B 1D" has 5, and 5 + 1 divides by 3. Empty text gives 1
    // and is refused, so "no bytes" has to be written as "-".
    if ((text.size() + 1) % 3 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool ok = i % 3 == 2 ? text[i] == ' ' : isHexDigit(text[i]);
        if (!ok)
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toByteArray());
}

// Text with "%" and control characters written %XX; nothing when a "%" is not followed by two
// hex digits or a control character stands as it is.
std::optional<QString> decodedText(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Unsigned, because the bytes of a UTF-8 character beyond ASCII would be negative in a
        // signed char and pass for control characters.
        const auto u = uint8_t(text[i]);
        if (u < 0x20 || u == 0x7F)
            return std::nullopt;
        // The length is tested first, so that a "%4" at the very end is refused without reading
        // past it. The two digits need no skipping, as they pass both checks themselves.
        if (text[i] == '%' &&
            (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return std::nullopt;
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toByteArray()));
}

bool knownOutcome(QByteArrayView outcome)
{
    // Ten digits hold any 32-bit error code. The expression is static so that it is built once and
    // not for each record.
    static const QRegularExpression form(
        QStringLiteral("^(ok|timeout|failed|error|error=\\d{1,10}|short=\\d{1,10}/\\d{1,10})$"));
    return form.match(QString::fromLatin1(outcome)).hasMatch();
}

// The milliseconds of a record: decimal digits, small enough to add to a clock.
std::optional<int64_t> msOf(QByteArrayView text)
{
    // Fifteen digits stay below 10^15, far inside int64_t, so the loop below cannot overflow.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    int64_t ms = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        ms = ms * 10 + (c - '0');
    }
    return ms;
}

// A print job recorded with its bytes (--trace-jobs): "... length=N sha256=H bytes=HEX". The
// bytes are taken out of the text; they must be the job the length and hash describe. Nothing
// when the text holds no bytes; an error when they are not those of the job.
Result<std::optional<QByteArray>> jobBytesIn(QString& text)
{
    static const QLatin1StringView kBytes(" bytes=");
    // The last field: a printer or document name before it may hold the same words.
    const qsizetype at = text.lastIndexOf(kBytes);
    // Searching from at + 1 skips the blank that " bytes=" itself begins with. A later blank means
    // the words belong to a name and not to a last field; the text then stays whole.
    if (at < 0 || text.indexOf(u' ', at + 1) >= 0)
        return std::optional<QByteArray>();
    const QStringView hex = QStringView(text).sliced(at + kBytes.size());
    // The range is tested before the cast to char, which would otherwise turn U+0141 into 0x41,
    // the digit "A".
    if (hex.size() % 2 != 0 || !std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return c.unicode() < 0x80 && isHexDigit(char(c.unicode()));
        }))
        return fail(QStringLiteral("the print job's bytes are not hex digits in pairs"));
    static const QRegularExpression described(
        QStringLiteral("(?:^| )length=(\\d{1,15}) sha256=([0-9a-f]{64})$"));
    // The length and hash must stand directly before the bytes, since the pattern is anchored at
    // the end of this part.
    const QString head = text.first(at);
    const QRegularExpressionMatch match = described.match(head);
    QByteArray job = QByteArray::fromHex(hex.toLatin1());
    if (!match.hasMatch() || match.captured(1).toLongLong() != job.size() ||
        match.captured(2).toLatin1() !=
            QCryptographicHash::hash(job, QCryptographicHash::Sha256).toHex())
        return fail(QStringLiteral("the print job's bytes are not those of its length and "
                                   "sha256"));
    // The caller's text is shortened only once all checks have passed. A job of no bytes still
    // returns a value, an empty array, unlike a text without the field.
    text = head;
    return std::optional<QByteArray>(std::move(job));
}

Unexpected<QString> lineFails(int line, const QString& why)
{
    // The reason goes in last, so a "%1" inside it is not taken for a place marker.
    return fail(QStringLiteral("line %1: %2").arg(line).arg(why));
}

// The header's fixed lines, in their order.
constexpr std::array<const char*, 4> kHeaderKeys{"program", "platform", "printer", "model"};

} // namespace

// channelNamed compares against these names, so a change here also changes which recordings can be
// read.
const char* channelName(Channel channel)
{
    switch (channel) {
    case Channel::VendorUsb:
        return "vendor-usb";
    case Channel::UsbDevice:
        return "usb-device";
    case Channel::Driver:
        return "driver";
    case Channel::RawJob:
        return "raw-job";
    case Channel::Spooler:
        return "spooler";
    }
    return "?";
}

// Decides how parseRecording reads the last field: spaced hex when true, escaped text when false.
// An answer is text even on a byte channel.
bool Record::carriesBytes() const
{
    return direction != Direction::Answer &&
           (channel == Channel::VendorUsb || channel == Channel::UsbDevice ||
            channel == Channel::Driver);
}

Result<Recording> parseRecording(QByteArrayView bytes)
{
    Recording recording;
    QString* header[] = {&recording.program, &recording.platform, &recording.printer,
                         &recording.model};
    int line = 0;
    bool inRecords = false;
    int64_t lastMs = 0;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        ++line;
        const qsizetype end = bytes.indexOf('\n', pos);
        // Every line the writer writes ends with a line end: without one the file was cut.
        if (end < 0)
            return lineFails(line,
                             QStringLiteral("the line is cut short (the file ends inside it)"));
        const QByteArrayView text = bytes.sliced(pos, end - pos);
        pos = end + 1;

        if (line == 1) {
            if (text == "printer-settings-trace 1")
                continue;
            if (text.startsWith("printer-settings-trace "))
                return lineFails(line, QStringLiteral("a recording of another version; this "
                                                      "program reads version 1"));
            return lineFails(line, QStringLiteral("not a recording of printer-settings (it "
                                                  "begins with \"printer-settings-trace 1\")"));
        }
        if (line - 2 < int(kHeaderKeys.size())) {
            const QByteArrayView key(kHeaderKeys[size_t(line - 2)]);
            // The value is cut out before the key is checked; qMin keeps the cut inside a line
            // that is too short, and the test below then refuses it. For "program 1.2" the key has
            // 7 characters, 8 are skipped and "1.2" remains.
            const auto value = decodedText(text.sliced(qMin(text.size(), key.size() + 1)));
            if (!text.startsWith(key) || text.size() <= key.size() || text[key.size()] != ' ' ||
                !value)
                return lineFails(
                    line,
                    QStringLiteral("the header wants \"%1 ...\" here").arg(QLatin1StringView(key)));
            *header[line - 2] = *value;
            continue;
        }
        if (text.isEmpty())
            return lineFails(line, QStringLiteral("an empty line"));
        // A record begins with its time, so a leading digit tells it from a header line such as
        // "jobs bytes".
        const bool isRecord = text[0] >= '0' && text[0] <= '9';
        // Lines a later version adds to the header are passed over.
        if (!isRecord) {
            // After the first record no header line can follow, so a line without a leading digit
            // is damage.
            if (inRecords)
                return lineFails(line, QStringLiteral("not a record (<ms> <channel> <direction> "
                                                      "<outcome> <data>)"));
            continue;
        }
        inRecords = true;

        QByteArrayView fields[5];
        QByteArrayView rest = text;
        // Four blanks are split off and the fifth field keeps its own: "12 driver > ok 1B 40" ends
        // with "1B 40".
        for (int i = 0; i < 4; ++i) {
            const qsizetype space = rest.indexOf(' ');
            if (space < 0)
                return lineFails(line, QStringLiteral("a record wants five fields"));
            fields[i] = rest.first(space);
            rest = rest.sliced(space + 1);
        }
        fields[4] = rest;
        const auto ms = msOf(fields[0]);
        if (!ms)
            return lineFails(line, QStringLiteral("the time is not a number of milliseconds"));
        // Equal times are allowed, as several records may fall in one millisecond. The order is
        // checked before the channel, so records that are passed over count too.
        if (*ms < lastMs)
            return lineFails(line, QStringLiteral("the time goes back"));
        lastMs = *ms;
        const auto channel = channelNamed(fields[1]);
        // A channel of a later version is passed over.
        if (!channel)
            continue;
        const auto direction = directionOf(fields[2]);
        if (!direction)
            return lineFails(line, QStringLiteral("the direction is not >, < or ="));
        if (!knownOutcome(fields[3]))
            return lineFails(line, QStringLiteral("the outcome is not one this program knows"));

        Record record;
        record.line = line;
        record.ms = *ms;
        record.channel = *channel;
        record.direction = *direction;
        record.outcome = QString::fromLatin1(fields[3]);
        if (record.carriesBytes()) {
            const auto data = hexBytes(fields[4]);
            if (!data)
                return lineFails(line,
                                 QStringLiteral("the bytes are not spaced hex (1B 1D 1E) or -"));
            record.bytes = *data;
        } else {
            const auto data = decodedText(fields[4]);
            if (!data)
                return lineFails(line, QStringLiteral("the text holds a stray % or control "
                                                      "character"));
            record.text = *data;
            // Other records keep a " bytes=" in their text untouched.
            if (record.channel == Channel::RawJob && record.direction == Direction::ToPrinter) {
                const auto job = jobBytesIn(record.text);
                if (!job)
                    return lineFails(line, job.error());
                // The outer result tells of damage, the inner optional whether the recording holds
                // the job's bytes at all.
                if (*job)
                    record.bytes = std::move(**job);
            }
        }
        recording.records.push_back(std::move(record));
    }
    if (line == 0)
        return lineFails(1, QStringLiteral("the file is empty"));
    if (line < 1 + int(kHeaderKeys.size()))
        return lineFails(line + 1, QStringLiteral("the header ends early"));
    return recording;
}

// A failure to read the file is passed on without a line number, as no line was looked at.
Result<Recording> readRecording(const QString& path)
{
    const auto bytes = ReadRegularFile(path, kMaxRecordingBytes, true);
    if (!bytes)
        return fail(bytes.error());
    return parseRecording(*bytes);
}

} // namespace ps::trace
