/*
 * Connects the byte stream a program writes to the replies it reads back. write passes bytes
 * through the parser, records each piece in the transcript and gives it to the firmware model,
 * whose replies go to the output queue. With a recording, the model still takes each piece to keep
 * its state, but the Replayer decides whether the recorded replies, the model's or none are sent.
 * Everything lives in State, and time comes in as nowMs, which the caller should not let run
 * backwards between calls.
 */
#include "VirtualPrinter.h"

#include "Firmware.h"
#include "FrameParser.h"
#include "PrinterMemory.h"
#include "ReplayScript.h"
#include "Replayer.h"
#include "ReplyQueue.h"
#include "platform/OwnFiles.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <unistd.h>

namespace ps::vprinter {

namespace {

// Firmware version and ink-jet values are filled in only where the caller gave none, while a
// recorded model name replaces even one that was given.
PrinterConfig completed(PrinterConfig config)
{
    if (config.firmwareVersion.isEmpty())
        config.firmwareVersion = detail::defaultFirmwareVersion(config.modelCode);
    if (!config.inkjet)
        config.inkjet = inkjetDefaults(config.modelCode);
    // The model query is answered with the name the recorded printer gave.
    if (config.replay && !config.replay->modelName.isEmpty())
        config.modelName = config.replay->modelName;
    return config;
}

} // namespace

// config must stay declared before firmware: members are initialised in that order, and firmware
// is built on the completed config and keeps referring to it.
struct VirtualPrinter::State {
    explicit State(PrinterConfig c) : config(completed(std::move(c))), firmware(config)
    {
        if (config.replay)
            replayer = std::make_unique<Replayer>(config.replay);
    }

    ReplyQueue::Timing timing() const
    {
        return {config.latencyMs, config.replyChunkBytes, config.chunkIntervalMs};
    }
    // The end is exclusive: a period from 100 to 200 is busy at 199 and no longer at 200.
    bool busyAt(int64_t nowMs) const
    {
        return std::any_of(config.busy.begin(), config.busy.end(), [&](const auto& period) {
            return nowMs >= period.fromMs && nowMs < period.untilMs;
        });
    }
    void record(int64_t atMs, TranscriptEntry::Kind kind, const QByteArray& bytes)
    {
        transcript.push_back({atMs, kind, bytes});
        transcriptBytes += bytes.size();
        if (file)
            writeToFile(transcript.back());
        // Memory keeps the recent entries only; the file keeps them all.
        if (transcriptBytes > VirtualPrinter::kMaxTranscriptBytes) {
            size_t drop = 0;
            // Dropping down to half the limit, not just below it, keeps the costly erase at the
            // front from running for every new entry. The newest entry stays even if it alone
            // exceeds the limit.
            while (drop + 1 < transcript.size() && transcriptBytes > VirtualPrinter::kMaxTranscriptBytes / 2)
                transcriptBytes -= transcript[drop++].bytes.size();
            transcript.erase(transcript.begin(), transcript.begin() + qsizetype(drop));
        }
    }
    // Room is kept for the CUT line, so the file never grows beyond its limit.
    void writeToFile(const TranscriptEntry& entry)
    {
        const QByteArray line = transcriptLine(entry) + '\n';
        // With a limit of 1000 and 800 bytes in the file, a 40-byte line still fits beside the 160
        // reserved bytes; a 41-byte line ends the file instead.
        if (fileLimit > 0 && fileBytes + line.size() + kTranscriptCutLineBytes > fileLimit) {
            const QByteArray cut = transcriptCutLine(entry.atMs, fileLimit) + '\n';
            // A file that was almost full when it was opened may lack room even for this line, and
            // then ends without it.
            if (fileBytes + cut.size() <= fileLimit)
                file->write(cut);
            file->flush();
            file.reset();
            return;
        }
        if (file->write(line) > 0)
            fileBytes += line.size();
        file->flush();
    }
    void sendReplies(int64_t nowMs)
    {
        for (detail::Reply& reply : firmware.replies) {
            // The count goes down per reply, not per request, and a dropped reply takes its
            // thenSend with it.
            if (config.dropReplies > 0) {
                --config.dropReplies;
                continue;
            }
            // The stray bytes become part of the reply, so they share its latency and are cut into
            // chunks with it; thenSend gets none.
            output.push(config.garbageBeforeReply + reply.bytes, reply.thenSend, nowMs, timing());
        }
        firmware.replies.clear();
    }
    // The recorded replies, each piece at its time after the request.
    void sendRecorded(const Replayer::Answer& answer, int64_t nowMs)
    {
        // The model has handled the same piece and may have queued replies of its own. They must
        // go, or a later sendReplies would send them too.
        firmware.replies.clear();
        for (const ReplayReply& reply : answer.replies)
            output.push(reply.bytes, {}, nowMs, ReplyQueue::Timing{reply.afterMs, 0, 0});
    }

    PrinterConfig config;
    detail::Firmware firmware;  // refers to config
    FrameParser parser;
    ReplyQueue output;
    std::vector<TranscriptEntry> transcript;
    std::vector<QByteArray> jobs;
    qsizetype transcriptBytes = 0;
    std::unique_ptr<Replayer> replayer; // a printer that answers from a recording
    std::unique_ptr<QFile> file; // none once the file reached its limit
    qint64 fileBytes = 0;
    qint64 fileLimit = 0;
};

VirtualPrinter::VirtualPrinter(PrinterConfig config)
    : d(std::make_unique<State>(std::move(config)))
{
}

VirtualPrinter::~VirtualPrinter() = default;

const PrinterConfig& VirtualPrinter::config() const
{
    return d->config;
}

// Only the accepted bytes reach the parser, the transcript and the replayer. After a short write
// the caller has to send the rest again: 10 bytes with shortWriteBytes 4 return 4, and the other 6
// leave no trace here.
int VirtualPrinter::write(QByteArrayView bytes, int64_t nowMs,
                          std::optional<trace::Channel> channel)
{
    if (d->config.unplugged)
        return -1;
    qsizetype accepted = bytes.size();
    if (d->config.shortWriteBytes > 0)
        accepted = std::min<qsizetype>(accepted, d->config.shortWriteBytes);
    // The result is an int, so a larger buffer is accepted in part rather than overflowing it.
    accepted = std::min<qsizetype>(accepted, std::numeric_limits<int>::max());
    // A job through the spooler is recorded whole, by its length and hash; its frames are
    // not requests of a byte channel.
    Replayer* replayer = d->replayer.get();
    if (replayer && channel == trace::Channel::RawJob) {
        replayer->takeJob(bytes.first(accepted), nowMs);
        // Clears the local pointer only. d->replayer stays set, so the job's pieces below get an
        // empty answer and the model's replies to them are discarded.
        replayer = nullptr;
    }
    for (FrameParser::Piece& piece : d->parser.feed(bytes.first(accepted))) {
        const bool frame = piece.kind == FrameParser::Piece::Frame;
        d->record(nowMs, frame ? TranscriptEntry::Frame : TranscriptEntry::RawData, piece.bytes);
        if (frame)
            d->firmware.handle(piece.bytes, nowMs);
        else
            d->firmware.printData(nowMs);
        if (!d->replayer) {
            d->sendReplies(nowMs);
            continue;
        }
        const Replayer::Answer answer =
            replayer ? replayer->take(channel, frame, piece.bytes, nowMs) : Replayer::Answer{};
        // An answer of NotHeld also goes to sendRecorded, which then has nothing to queue and just
        // discards the model's replies.
        if (answer.kind == Replayer::Answer::ByModel)
            d->sendReplies(nowMs);
        else
            d->sendRecorded(answer, nowMs);
    }
    return int(accepted);
}

int VirtualPrinter::printJob(QByteArrayView bytes, int64_t nowMs)
{
    if (d->config.unplugged)
        return -1;
    // The job is kept whole, even when shortWriteBytes makes write accept only its start.
    d->jobs.push_back(bytes.toByteArray());
    if (d->jobs.size() > kMaxJobsKept)
        d->jobs.erase(d->jobs.begin());
    return write(bytes, nowMs, trace::Channel::RawJob);
}

const std::vector<QByteArray>& VirtualPrinter::jobs() const
{
    return d->jobs;
}

QByteArray VirtualPrinter::read(int maxBytes, int64_t nowMs)
{
    if (d->config.unplugged || maxBytes <= 0)
        return {};
    return d->output.read(maxBytes, nowMs, d->timing());
}

int64_t VirtualPrinter::nextReadableAtMs() const
{
    return d->output.nextReadableAtMs();
}

void VirtualPrinter::clearOutput()
{
    d->output.clear();
}

uint8_t VirtualPrinter::lptStatus(int64_t nowMs) const
{
    if (d->config.unplugged)
        return 0;
    // A configured busy period hides whatever the firmware is doing, such as cleaning.
    if (d->busyAt(nowMs))
        return detail::kBusyStatus;
    return d->firmware.statusAt(nowMs);
}

QByteArray VirtualPrinter::vendorStatus(int64_t nowMs) const
{
    if (d->config.unplugged)
        return {};
    QByteArray status(8, '\0');
    switch (lptStatus(nowMs)) {
    case detail::kBusyStatus:
    case detail::kCleaningStatus:
    case detail::kHeadChangeStatus:
    case detail::kCartridgeChangeStatus:
        status[2] = char(0x04);
        break;
    default:
        break;
    }
    return status;
}

std::optional<int32_t> VirtualPrinter::settingValue(uint8_t code) const
{
    const auto it = d->firmware.settings.constFind(code);
    if (it == d->firmware.settings.cend())
        return std::nullopt;
    return it->value;
}

const InkjetState& VirtualPrinter::inkjet() const
{
    return d->firmware.ink;
}

int64_t VirtualPrinter::clockSecs(int64_t nowMs) const
{
    return d->firmware.clockSecs(nowMs);
}

// The clock is kept as its distance from local time, so it goes on running while the printer is
// off. A clock 600 s ahead when saved is 600 s ahead again after restore, however much time has
// passed.
PrinterMemory VirtualPrinter::memory(int64_t nowMs, int64_t localSecs) const
{
    const detail::Firmware& fw = d->firmware;
    PrinterMemory memory;
    memory.modelCode = d->config.modelCode;
    memory.settings = fw.settings;
    memory.ink = fw.ink;
    // A clock set but not yet restarted into takes effect at the next power-on.
    if (fw.pendingClockSecs)
        memory.clockOffsetSecs = int64_t(*fw.pendingClockSecs) - localSecs;
    else if (fw.clockSet)
        memory.clockOffsetSecs = fw.clockSecs(nowMs) - localSecs;
    return memory;
}

bool VirtualPrinter::restore(const PrinterMemory& memory, int64_t nowMs, int64_t localSecs)
{
    // Checked before anything is touched, so a refused memory leaves the printer as it was.
    if (memory.modelCode.compare(d->config.modelCode, Qt::CaseInsensitive) != 0)
        return false;
    detail::Firmware& fw = d->firmware;
    for (auto it = memory.settings.cbegin(); it != memory.settings.cend(); ++it) {
        auto own = fw.settings.find(it.key());
        if (own != fw.settings.end() && own->width == it->width)
            own->value = it->value;
    }
    fw.ink = memory.ink;
    if (memory.clockOffsetSecs) {
        // Base and anchor belong together: the clock reads clockBaseSecs at nowMs. Without a saved
        // offset the clock is left alone.
        fw.clockBaseSecs = localSecs + *memory.clockOffsetSecs;
        fw.clockAnchorMs = nowMs;
        fw.clockSet = true;
    }
    return true;
}

void VirtualPrinter::setUnplugged(bool unplugged)
{
    d->config.unplugged = unplugged;
}

void VirtualPrinter::addBusyPeriod(int64_t fromMs, int64_t untilMs)
{
    d->config.busy.push_back({fromMs, untilMs});
}

void VirtualPrinter::dropNextReplies(int count)
{
    d->config.dropReplies = std::max(0, count);
}

const std::vector<TranscriptEntry>& VirtualPrinter::transcript() const
{
    return d->transcript;
}

void VirtualPrinter::setTranscriptFile(const QString& path, qint64 maxFileBytes)
{
    // The previous file is closed first, so an empty path or a failed open leaves no transcript
    // file at all.
    d->file.reset();
    if (path.isEmpty())
        return;
    // Opened as every other file of the user's: a link or FIFO planted in a shared folder
    // is not written through or waited on.
    const auto fd = OpenOwnFileToAppend(path);
    if (!fd)
        return;
    auto file = std::make_unique<QFile>();
    // On success the QFile owns the descriptor and closes it; on failure it has to be closed here.
    if (!file->open(*fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(*fd);
        return;
    }
    // Appending continues an existing file, so its present size counts towards the limit.
    d->fileBytes = file->size();
    d->fileLimit = std::max<qint64>(0, maxFileBytes);
    d->file = std::move(file);
}

QByteArray transcriptLine(const TranscriptEntry& entry)
{
    QByteArray line = QByteArray::number(qlonglong(entry.atMs));
    line += entry.kind == TranscriptEntry::Frame ? " FRAME" : " RAW";
    // An entry without bytes ends after its kind, with no trailing space.
    if (!entry.bytes.isEmpty()) {
        line += ' ';
        line += entry.bytes.toHex(' ').toUpper();
    }
    return line;
}

QByteArray transcriptCutLine(int64_t atMs, qint64 maxFileBytes)
{
    return QByteArray::number(qlonglong(atMs)) +
           " CUT transcript cut: the file reached its limit of " +
           QByteArray::number(maxFileBytes) + " bytes";
}

QStringList VirtualPrinter::replayReport() const
{
    return d->replayer ? d->replayer->report() : QStringList();
}

} // namespace ps::vprinter
