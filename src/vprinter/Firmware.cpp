/*
 * Keeps the printer's state and routes received frames to the handlers that change it. handle
 * takes a frame apart and offers it to one family after another; the handlers queue their answers
 * through reply. No clock is read here: the caller passes nowMs, and activity, status and clock
 * are worked out from it on request. The functions at the end convert values to and from the bytes
 * in frames.
 */
#include "Firmware.h"

#include <algorithm>

namespace ps::vprinter::detail {

namespace {

constexpr QByteArrayView kHead("\x1B\x1D\x1E", 3);
constexpr QByteArrayView kTail("\x1B\x1D\x1F", 3);

// Rounds down where C++ division rounds towards zero: -1500 / 1000 is -1 with remainder -500, the
// signs differ, so the result is -2. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

Command Command::parse(QByteArrayView frame)
{
    Command cmd;
    // Eight bytes: a shorter frame could let head and tail overlap and make the parameter length
    // negative.
    const qsizetype minimum = kHead.size() + 2 + kTail.size();
    if (frame.size() < minimum || !frame.startsWith(kHead) || !frame.endsWith(kTail))
        return cmd;
    cmd.hasClass = true;
    cmd.c0 = uint8_t(frame[3]);
    cmd.c1 = uint8_t(frame[4]);
    // A view into the caller's frame, so a Command must not be used after those bytes are gone.
    cmd.params = frame.sliced(5, frame.size() - minimum);
    return cmd;
}

// config stays a reference, so the PrinterConfig must outlive this object. The settings and ink
// values are the firmware's own and change without touching it.
Firmware::Firmware(const PrinterConfig& cfg)
    : config(cfg),
      settings(cfg.settings),
      ink(cfg.inkjet.value_or(inkjetDefaults(cfg.modelCode))),
      clockBaseSecs(cfg.clockStartSecs)
{
}

bool Firmware::isInkjet() const
{
    return config.modelCode.startsWith(u"3C", Qt::CaseInsensitive);
}

bool Firmware::isModeModel() const
{
    return config.modelCode.compare(u"3C12", Qt::CaseInsensitive) == 0
           || config.modelCode.compare(u"3C15", Qt::CaseInsensitive) == 0;
}

void Firmware::handle(QByteArrayView frame, int64_t nowMs)
{
    // Done before parsing, so even a frame that is then ignored starts the clock.
    if (!clockAnchorMs)
        clockAnchorMs = nowMs;
    const Command cmd = Command::parse(frame);
    if (!cmd.hasClass)
        return;
    // The first family that claims the frame ends the search, so the order matters if two could
    // accept the same class.
    if (handleSettingsFrame(*this, cmd, nowMs) || handleMenuFrame(*this, cmd, nowMs)
        || handlePaperFrame(*this, cmd, nowMs))
        return;
    if (isInkjet())
        handleInkjetFrame(*this, cmd, nowMs);
}

void Firmware::printData(int64_t nowMs)
{
    if (!clockAnchorMs)
        clockAnchorMs = nowMs;
    // A job arriving during another activity neither replaces nor extends it.
    if (config.durations.printJobMs > 0 && activityAt(nowMs) == Activity::None)
        start(Activity::Printing, nowMs, config.durations.printJobMs);
    // An ink-jet printer counts each print job it receives as a printed page.
    if (isInkjet())
        countPage();
}

void Firmware::start(Activity what, int64_t nowMs, int64_t durationMs)
{
    activity = what;
    // kUntilTold is the largest int64_t, so adding nowMs to it would overflow; it is stored as it
    // is. A negative duration counts as zero.
    activityUntilMs = durationMs == kUntilTold ? kUntilTold : nowMs + std::max<int64_t>(0, durationMs);
}

Activity Firmware::activityAt(int64_t nowMs) const
{
    // Nothing resets activity when it expires. Started at 1000 for 500 ms, it is reported at 1499
    // and gone at 1500.
    return nowMs < activityUntilMs ? activity : Activity::None;
}

uint8_t Firmware::statusAt(int64_t nowMs) const
{
    switch (activityAt(nowMs)) {
    case Activity::Printing:
    case Activity::Measuring:
        return kBusyStatus;
    case Activity::Cleaning:
        return kCleaningStatus;
    case Activity::HeadChange:
        return kHeadChangeStatus;
    case Activity::CartridgeChange:
        return kCartridgeChangeStatus;
    case Activity::None:
        break;
    }
    // The missing cartridge shows only while no activity is running.
    return config.noInkCartridge ? kNoCartridgeStatus : kIdleStatus;
}

int64_t Firmware::clockSecs(int64_t nowMs) const
{
    if (!clockAnchorMs)
        return clockBaseSecs;
    return clockBaseSecs + floorDiv(nowMs - *clockAnchorMs, 1000);
}

void Firmware::reply(QByteArray bytes, QByteArray thenSend)
{
    replies.push_back({std::move(bytes), std::move(thenSend)});
}

void Firmware::countPage()
{
    for (auto it = ink.counters.begin(); it != ink.counters.end(); ++it)
        ++it.value();
}

void Firmware::setStaged(uint8_t code, int32_t value)
{
    // Outside a session the value is dropped. A code staged twice keeps both entries, in order of
    // arrival.
    if (settingSession)
        stagedSettings.emplace_back(code, value);
}

QByteArray makeFrame(uint8_t c0, uint8_t c1, QByteArrayView params)
{
    QByteArray out;
    out.reserve(kHead.size() + 2 + params.size() + kTail.size());
    out += kHead;
    out += char(c0);
    out += char(c1);
    out += params;
    out += kTail;
    return out;
}

void appendLe16(QByteArray& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void appendLe32(QByteArray& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((v >> shift) & 0xFF);
}

QByteArray encodeValue(int32_t value, int width)
{
    QByteArray out;
    switch (width) {
    case 1:
        out += char(value & 0xFF);
        break;
    case 2: {
        // Widened to 64 bits because the smallest int32_t has no positive counterpart. The cap
        // keeps bit 15 free for the sign: -5 becomes 0x8005, sent as 05 80.
        const int64_t magnitude = std::min<int64_t>(value < 0 ? -int64_t(value) : value, 0x7FFF);
        appendLe16(out, uint16_t(magnitude | (value < 0 ? 0x8000 : 0)));
        break;
    }
    case 3:
        // Only the low 24 bits go out and decodeValue adds no sign, so -1 comes back as 16777215.
        out += char((value >> 16) & 0xFF);
        out += char((value >> 8) & 0xFF);
        out += char(value & 0xFF);
        break;
    default:
        break;
    }
    return out;
}

std::optional<int32_t> decodeValue(QByteArrayView bytes)
{
    auto b = [&](qsizetype i) { return int32_t(uint8_t(bytes[i])); };
    switch (bytes.size()) {
    case 1:
        // 191 stays 191, while 192 becomes -64.
        return b(0) >= 192 ? b(0) - 256 : b(0);
    case 2: {
        const int32_t w = b(0) | (b(1) << 8);
        return w >= 0x8000 ? -(w - 0x8000) : w;
    }
    case 3:
        return (b(0) << 16) | (b(1) << 8) | b(2);
    default:
        return std::nullopt;
    }
}

} // namespace ps::vprinter::detail
