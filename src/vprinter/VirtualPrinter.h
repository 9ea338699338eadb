#pragma once

#include "platform/TraceReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace ps::vprinter {

class ReplayScript;

// The adjustment and inquiry values of an ink-jet printer (model codes "3C.."), as its
// classes 10, 11 and 12 read and set them. See docs/virtual-printer.md.
struct InkjetState {
    // Alignment value byte (two's complement) by print-mode code (00 draft, 01 normal,
    // 02 quality, 05/06 fine tuning); a code not listed reads alignmentOther.
    QHash<uint8_t, uint8_t> alignment;
    uint8_t alignmentOther = 0;
    // Vertical adjustment. On 3C12/3C15 the one-byte value of 12 16 00; on the others the
    // 16-bit value of 12 14 00, which the feed precision reads and sets as its low byte.
    int16_t vertical = 0;
    // Feed precision per feed distance mode 0..3 (3C12/3C15 only).
    std::array<uint8_t, 4> feed{};
    // Drying wait: 1/100 s on most models, steps of 0.5 s on 3C12.
    uint16_t dryTime = 100;
    // Page counters by selector: 02 black cartridge, 05 total. A selector not listed is not
    // answered. Every check page the printer prints counts on each listed counter.
    QHash<uint8_t, uint32_t> counters;
    bool screenLocked = true;
    bool paperBoxLocked = true;
    QByteArray screenUnlockCode;  // the two bytes of the last screen unlock
    QByteArray headSerial;        // the 16 serial bytes of the last head change
};

// The values the demo ink-jet printers start with (3C10, 3C12); other codes get the 3C10
// values.
InkjetState inkjetDefaults(const QString& modelCode);

// How a virtual printer is set up: what it is, what it holds, and how it misbehaves.
// Times are milliseconds on the clock the caller passes in (the platform clock, real or
// virtual).
struct PrinterConfig {
    QString name;            // for transcripts and messages
    QString modelCode;       // "3C10", "3C12", "2D40", ...: chooses ink-jet behaviour
    QString modelName;       // answered to the model query
    QString serialNumber;
    QString deviceId;        // IEEE 1284 device id: "MFG:...;MDL:...;DES:...;"
    QString firmwareVersion; // answered to the firmware-version frame, "V0201.0003 2024-11-15";
                             // empty: the model's own

    // Settings by item code: width in bytes (1, 2, 3) and current value.
    struct Setting {
        uint8_t width = 1;
        int32_t value = 0;
    };
    QHash<uint8_t, Setting> settings;

    // The menu the printer holds as INI text (UTF-8 or UTF-16LE bytes as stored). Empty with
    // hasMenu false: the printer holds none and answers the menu read with length 0.
    QByteArray menuText;
    bool hasMenu = true;
    // A scheme whose item-list sections are the menu when menuText is empty: they are taken
    // out when the menu is first read, so a printer nobody asks for its menu does not pay for
    // it (see menuTextOf).
    QByteArray menuScheme;
    // Where the printer keeps its packed menu between runs, as a printer keeps it in its
    // memory: packed when first read and kept while the menu stays the same. Empty: packed
    // when first read in every run.
    QString packedMenuFile;

    // Ink-jet values at power-on; nothing: inkjetDefaults(modelCode).
    std::optional<InkjetState> inkjet;
    bool noInkCartridge = false;       // idle status 57 instead of 0x18
    // The printer's clock at the first write it receives, in seconds since 1970-01-01 as the
    // printer counts them (local time); it then runs with the caller's clock.
    int64_t clockStartSecs = 1735689600;  // 2025-01-01 00:00:00
    uint16_t detectedPageLength = 300;    // 4E after a page-length detection, in 1/60 inch

    // How long the printer works on a command (ms). Status while it works: 42 cleaning,
    // 44 head change, 46 cartridge change, 31 printing or measuring.
    struct Durations {
        int64_t cleaningMs = 30000;         // 10 01
        int64_t deepCleaningMs = 60000;     // 10 02
        int64_t bearingCleaningMs = 20000;  // 10 06
        int64_t headChangeMs = 45000;       // after 10 07 finishes a head change
        int64_t cartridgeChangeMs = 20000;  // 10 05 (timed models), 10 07 after 10 05
        int64_t checkPageMs = 3000;         // check pages and nozzle checks
        int64_t printJobMs = 0;             // after each run of print data
        int64_t paperDetectionMs = 4000;    // 00 1B page-length detection
    } durations;

    // Faults and timing.
    int64_t latencyMs = 0;          // a reply becomes readable this long after its request
    int replyChunkBytes = 0;        // > 0: a reply is readable in pieces of this size, one
                                    // piece per chunkIntervalMs
    int64_t chunkIntervalMs = 50;
    QByteArray garbageBeforeReply;  // stray bytes sent ahead of every reply
    int dropReplies = 0;            // the next N replies are never sent
    int shortWriteBytes = 0;        // > 0: a write accepts at most this many bytes
    struct BusyPeriod {
        int64_t fromMs;
        int64_t untilMs;
    };
    std::vector<BusyPeriod> busy;   // the printer reports busy (status 31, vendor bit) then
    bool unplugged = false;         // the device cannot be opened or written

    // A recording the printer answers from (docs/trace-format.md): each frame is matched to
    // the next recorded one of its channel and answered with the recorded replies at their
    // recorded times; the model still takes every frame and answers those that differ by
    // design. Replies of the recording take the place of the timing and reply faults above.
    std::shared_ptr<const ReplayScript> replay;
};

// One frame or raw job the printer received, as the transcript records it.
struct TranscriptEntry {
    int64_t atMs;
    enum Kind { Frame, RawData } kind;
    QByteArray bytes;
};

// A model of the printer's firmware: it parses the byte stream it is sent into frames,
// keeps its settings and state, and queues the replies the program reads back.
struct PrinterMemory;

class VirtualPrinter {
public:
    explicit VirtualPrinter(PrinterConfig config);
    ~VirtualPrinter();

    // The configuration with the model's defaults filled in (firmware version, ink-jet
    // values) and the faults as they stand now.
    const PrinterConfig& config() const;

    // Bytes the program wrote. Returns how many were accepted (fewer on a short write, -1
    // when unplugged). Frames may arrive split across writes or several in one write;
    // bytes outside frames are print data.
    // A printer that answers from a recording matches them to the requests of the channel
    // they came on (nothing: any byte channel's, for a printer served over TCP).
    int write(QByteArrayView bytes, int64_t nowMs,
              std::optional<trace::Channel> channel = std::nullopt);
    // A whole print job that came through the spooler (a nozzle-check page, say): kept among
    // jobs(), then taken like any bytes written.
    int printJob(QByteArrayView bytes, int64_t nowMs);
    // The print jobs received, oldest first; the most recent kMaxJobsKept of them.
    static constexpr size_t kMaxJobsKept = 8;
    const std::vector<QByteArray>& jobs() const;

    // Reply bytes readable at nowMs, at most maxBytes; they are consumed. Nothing when
    // unplugged.
    QByteArray read(int maxBytes, int64_t nowMs);
    // When the next reply bytes become readable, or -1 when nothing is pending.
    int64_t nextReadableAtMs() const;
    // Throws away everything queued (a drained port).
    void clearOutput();

    // The 1-byte LPT status: 31 busy, 42 cleaning, 44 print-head change, 46 cartridge change,
    // 57 no ink cartridge, otherwise an idle value (0x18). 0 when unplugged.
    uint8_t lptStatus(int64_t nowMs) const;
    // The 8-byte answer to vendor request 1; bit 2 of byte 2 is set while busy (status 31,
    // 42, 44 or 46). Empty when unplugged.
    QByteArray vendorStatus(int64_t nowMs) const;

    // Current value of a setting, or nothing.
    std::optional<int32_t> settingValue(uint8_t code) const;
    // The ink-jet values as saved.
    const InkjetState& inkjet() const;
    // The printer's clock at nowMs, seconds since 1970-01-01 (see clockStartSecs).
    int64_t clockSecs(int64_t nowMs) const;

    // What the printer keeps through a power cycle (see PrinterMemory.h); localSecs is the
    // machine's local time in seconds since 1970-01-01, against which a set clock is kept.
    PrinterMemory memory(int64_t nowMs, int64_t localSecs) const;
    // Takes back a memory of a printer of the same model (false: another model, nothing
    // changes). Settings the printer lacks, or holds with another width, keep their value.
    bool restore(const PrinterMemory& memory, int64_t nowMs, int64_t localSecs);

    // Faults that change while the printer runs.
    void setUnplugged(bool unplugged);
    void addBusyPeriod(int64_t fromMs, int64_t untilMs);
    void dropNextReplies(int count);

    // What the printer received, the most recent entries up to kMaxTranscriptBytes of data
    // (older ones are dropped in halves); a transcript file gets every entry up to its limit.
    static constexpr qsizetype kMaxTranscriptBytes = 16 * 1024 * 1024;
    // How large a transcript file grows by default: a flood of print data writes about three
    // bytes of text per byte received.
    static constexpr qint64 kDefaultTranscriptFileBytes = qint64(64) << 20;
    const std::vector<TranscriptEntry>& transcript() const;
    // Appends every new transcript entry to this file until it would grow beyond maxFileBytes
    // (its size before counts; 0: no limit); then one last CUT line says so and nothing more
    // is written (see docs/transcripts.md).
    void setTranscriptFile(const QString& path, qint64 maxFileBytes = kDefaultTranscriptFileBytes);

    // For a printer that answers from a recording: what it was sent that the recording does
    // not hold and what the recording holds that it was not sent, and a last line that sums
    // it up. Empty for any other printer.
    QStringList replayReport() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// The zlib-compressed menu payload the printer answers the menu read with:
// 4A 5A 01 00, the unpacked length (32-bit LE), 8 unused bytes, then the zlib stream.
QByteArray buildMenuPayload(const QByteArray& menuText);

// One line of the transcript file, without the line end: "<ms> FRAME 1B 1D 1E ..." or
// "<ms> RAW 0C ...".
QByteArray transcriptLine(const TranscriptEntry& entry);
// The last line of a transcript file that reached its limit, without the line end:
// "<ms> CUT ...". At most kTranscriptCutLineBytes long with its line end.
QByteArray transcriptCutLine(int64_t atMs, qint64 maxFileBytes);
constexpr qsizetype kTranscriptCutLineBytes = 160;

} // namespace ps::vprinter
