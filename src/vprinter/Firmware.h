#pragma once

// The printer's firmware state and the frame handlers that work on it. Internal to the
// virtual printer.

#include "VirtualPrinter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ps::vprinter::detail {

inline constexpr uint8_t kIdleStatus = 0x18;
inline constexpr uint8_t kBusyStatus = 31;
inline constexpr uint8_t kCleaningStatus = 42;
inline constexpr uint8_t kHeadChangeStatus = 44;
inline constexpr uint8_t kCartridgeChangeStatus = 46;
inline constexpr uint8_t kNoCartridgeStatus = 57;

// A received frame taken apart: class bytes and the parameters between class and tail.
struct Command {
    bool hasClass = false;  // a frame shorter than head, class and tail has none
    uint8_t c0 = 0;
    uint8_t c1 = 0;
    QByteArrayView params;

    static Command parse(QByteArrayView frame);
    bool is(uint8_t a, uint8_t b) const { return hasClass && c0 == a && c1 == b; }
    uint8_t param(qsizetype i) const { return uint8_t(params[i]); }
};

// A reply; thenSend is a second transfer sent once the program has read the first whole.
struct Reply {
    QByteArray bytes;
    QByteArray thenSend;
};

// What the printer is busy with.
enum class Activity { None, Printing, Measuring, Cleaning, HeadChange, CartridgeChange };

struct Firmware {
    static constexpr int64_t kUntilTold = std::numeric_limits<int64_t>::max();

    explicit Firmware(const PrinterConfig& config);

    const PrinterConfig& config;

    // Settings (class 05 and the paper frames): changed by set frames between enter and save.
    QHash<uint8_t, PrinterConfig::Setting> settings;
    bool settingSession = false;
    std::vector<std::pair<uint8_t, int32_t>> stagedSettings;

    // Ink-jet values; adjustments (class 11) wait for the closing frame 10 00 01.
    InkjetState ink;
    QHash<uint8_t, uint8_t> stagedAlignment;
    std::optional<int16_t> stagedVertical;
    std::array<std::optional<uint8_t>, 4> stagedFeed;
    std::optional<uint16_t> stagedDryTime;

    Activity activity = Activity::None;
    int64_t activityUntilMs = 0;
    int64_t detectionDoneAtMs = -1;  // end of the first page-length detection; -1: none yet

    // The clock runs from clockBaseSecs at clockAnchorMs; a new setting waits for a restart.
    int64_t clockBaseSecs = 0;
    std::optional<int64_t> clockAnchorMs;
    std::optional<int32_t> pendingClockSecs;
    bool clockSet = false;  // set by the user (or taken back from a saved memory)

    std::vector<Reply> replies;  // produced by the frame being handled

    // The menu as the firmware stores it: packed once, on the first menu read.
    QByteArray menuPayload;

    bool isInkjet() const;
    // 3C12 and 3C15: feed precision per mode (12 16 / 11 31 00 m p), cartridge change opened
    // by 10 05 and finished by 10 07.
    bool isModeModel() const;

    void handle(QByteArrayView frame, int64_t nowMs);
    void printData(int64_t nowMs);
    void start(Activity what, int64_t nowMs, int64_t durationMs);
    Activity activityAt(int64_t nowMs) const;
    uint8_t statusAt(int64_t nowMs) const;  // without the configured busy periods
    int64_t clockSecs(int64_t nowMs) const;
    void reply(QByteArray bytes, QByteArray thenSend = {});
    void countPage();
    void setStaged(uint8_t code, int32_t value);
};

// Frame families; each returns false for a frame that is not its own.
bool handleSettingsFrame(Firmware& fw, const Command& cmd, int64_t nowMs);
bool handleMenuFrame(Firmware& fw, const Command& cmd, int64_t nowMs);
bool handlePaperFrame(Firmware& fw, const Command& cmd, int64_t nowMs);
bool handleInkjetFrame(Firmware& fw, const Command& cmd, int64_t nowMs);

// The firmware version text a model answers when its configuration names none.
QString defaultFirmwareVersion(const QString& modelCode);

// Head, class, parameters, tail.
QByteArray makeFrame(uint8_t c0, uint8_t c1, QByteArrayView params);
void appendLe16(QByteArray& out, uint16_t v);
void appendLe32(QByteArray& out, uint32_t v);

// Setting values as get-values replies and set frames carry them: 1 byte two's complement
// (read back with the cut at 192), 2 bytes sign and magnitude low byte first, 3 bytes 24 bits
// high byte first.
QByteArray encodeValue(int32_t value, int width);
// The value of 1, 2 or 3 value bytes; nothing for another count.
std::optional<int32_t> decodeValue(QByteArrayView bytes);

} // namespace ps::vprinter::detail
