// Ink-jet classes: 10 maintenance and printing, 11 adjustments, 12 inquiries.

#include "Firmware.h"

#include <QDate>
#include <QRegularExpression>

namespace ps::vprinter {

// Starting values for a configuration that brings no ink-jet state of its own. Every model code
// but 3C12 gets the second set, 3C15 included. The keys matter as much as the values, because
// inquiry looks them up.
InkjetState inkjetDefaults(const QString& modelCode)
{
    InkjetState ink;
    if (modelCode.compare(u"3C12", Qt::CaseInsensitive) == 0) {
        for (uint8_t mode : {0x00, 0x01, 0x02, 0x05, 0x06})
            ink.alignment.insert(mode, 6);
        // Answered by 12 02 for a mode that has no entry in alignment.
        ink.alignmentOther = 6;
        ink.feed = {6, 6, 6, 6};
        ink.dryTime = 2;
        ink.counters.insert(0x05, 4321);
    } else {
        for (uint8_t mode : {0x00, 0x01, 0x02})
            ink.alignment.insert(mode, 0);
        ink.dryTime = 100;
        // The keys inserted here decide which counters exist: countPage raises each of them, and
        // 12 07 gives no answer for another key.
        ink.counters.insert(0x02, 1234);
        ink.counters.insert(0x05, 5678);
    }
    return ink;
}

namespace detail {

// Each text has the form firmwareReply can pack; one of another form would be answered with zeros.
QString defaultFirmwareVersion(const QString& modelCode)
{
    if (modelCode.compare(u"3C10", Qt::CaseInsensitive) == 0)
        return QStringLiteral("V0201.0003 2024-11-15");
    if (modelCode.compare(u"3C12", Qt::CaseInsensitive) == 0)
        return QStringLiteral("V0305.0012 2025-03-20");
    return QStringLiteral("V0100.0001 2024-01-01");
}

namespace {

// "V0201.0003 2024-11-15" is the reply 03 00 01 02 15 11 24 20: byte pairs of hex digits,
// each group low byte first. A text of another form answers eight zero bytes.
QByteArray firmwareReply(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^V([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})\\.([0-9A-Fa-f]{2})([0-9A-Fa-f]{2}) "
        "([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})-([0-9A-Fa-f]{2})-([0-9A-Fa-f]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    QByteArray out(8, '\0');
    if (!match.hasMatch())
        return out;
    // Captures in text order are bytes 3, 2, 1, 0, 7, 6, 5, 4.
    constexpr int kByteOfCapture[] = {3, 2, 1, 0, 7, 6, 5, 4};
    // The first capture, "02" in the example, goes to byte 3 and the last, "15", to byte 4. Digits
    // are read as hex even in the date, so "15" is stored as 0x15 and not as fifteen. The pattern
    // admits only hex digits, so the conversion needs no check.
    for (int i = 0; i < 8; ++i)
        out[kByteOfCapture[i]] = char(match.capturedView(i + 1).toUInt(nullptr, 16));
    return out;
}

// Second, minute, hour, day, weekday (0 Sunday), day of the year (0 first), month, year: each
// 32-bit, low byte first, from the first byte of the reply on.
QByteArray clockReply(int64_t secs)
{
    // Rounds down so that times before 1970 work: -1 gives day -1 and 86399 seconds into it, which
    // is 1969-12-31 23:59:59.
    const int64_t days = secs / 86400 - ((secs % 86400) < 0 ? 1 : 0);
    const int64_t inDay = secs - days * 86400;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    QByteArray out;
    // QDate counts weekdays from 1 for Monday to 7 for Sunday, so the remainder by 7 turns Sunday
    // into 0. Its day of the year starts at 1, hence the subtraction. Eight fields make 32 bytes.
    for (int64_t field : {inDay % 60, inDay / 60 % 60, inDay / 3600, int64_t(date.day()),
                          int64_t(date.dayOfWeek() % 7), int64_t(date.dayOfYear() - 1),
                          int64_t(date.month()), int64_t(date.year())})
        appendLe32(out, uint32_t(field));
    return out;
}

// True while the given change waits for a command to end it. Once 10 07 has given it a finite time
// it is no longer open, so a further 10 07 or 10 08 leaves it alone.
bool changeOpen(const Firmware& fw, Activity what, int64_t nowMs)
{
    return fw.activityAt(nowMs) == what && fw.activityUntilMs == Firmware::kUntilTold;
}

void printCheckPage(Firmware& fw, int64_t nowMs)
{
    const Activity now = fw.activityAt(nowMs);
    // A cleaning or a change in progress keeps its state and end time. A running print is given a
    // new end, counted from now.
    if (now == Activity::None || now == Activity::Printing)
        fw.start(Activity::Printing, nowMs, fw.config.durations.checkPageMs);
    // The page counts even when the activity was left unchanged.
    fw.countPage();
}

// Copies just the values that were staged; the rest keep what they had. The staged values remain
// until clearAdjustments, which the caller runs afterwards.
void commitAdjustments(Firmware& fw)
{
    for (auto it = fw.stagedAlignment.cbegin(); it != fw.stagedAlignment.cend(); ++it)
        fw.ink.alignment.insert(it.key(), it.value());
    if (fw.stagedVertical)
        fw.ink.vertical = *fw.stagedVertical;
    for (size_t m = 0; m < fw.stagedFeed.size(); ++m) {
        if (fw.stagedFeed[m])
            fw.ink.feed[m] = *fw.stagedFeed[m];
    }
    if (fw.stagedDryTime)
        fw.ink.dryTime = *fw.stagedDryTime;
}

void clearAdjustments(Firmware& fw)
{
    fw.stagedAlignment.clear();
    fw.stagedVertical.reset();
    fw.stagedFeed = {};
    fw.stagedDryTime.reset();
}

// Carries out class 10. The activity commands call start without looking at what is running, so a
// cleaning also replaces a head change that is open. Parameters of an unexpected length are
// ignored where a case checks them.
void maintenance(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    const auto& p = cmd.params;
    const auto& times = fw.config.durations;
    switch (cmd.c1) {
    case 0x00:  // 10 00 00 opens an adjustment, 10 00 01 saves it
        if (p.size() == 1 && cmd.param(0) == 0x01)
            commitAdjustments(fw);
        // Must follow the commit, or there would be nothing left to save. It runs for any single
        // parameter, so 10 00 00 begins with nothing staged.
        if (p.size() == 1)
            clearAdjustments(fw);
        break;
    case 0x01:
        fw.start(Activity::Cleaning, nowMs, times.cleaningMs);
        break;
    case 0x02:
        fw.start(Activity::Cleaning, nowMs, times.deepCleaningMs);
        break;
    case 0x03:  // carriage to the head change position until 10 07 or 10 08
        fw.start(Activity::HeadChange, nowMs, Firmware::kUntilTold);
        break;
    case 0x05:
        // These models hold the change open until 10 07 or 10 08; the others start the timed
        // change at once, and with a finite time it is never open to those commands.
        if (fw.isModeModel())
            fw.start(Activity::CartridgeChange, nowMs, Firmware::kUntilTold);
        else
            fw.start(Activity::CartridgeChange, nowMs, times.cartridgeChangeMs);
        break;
    case 0x06:
        fw.start(Activity::Cleaning, nowMs, times.bearingCleaningMs);
        break;
    case 0x07:  // finish the change that is open
        // Starting the same activity again swaps the open end for a timed one. With no change open
        // the command does nothing.
        if (changeOpen(fw, Activity::HeadChange, nowMs))
            fw.start(Activity::HeadChange, nowMs, times.headChangeMs);
        else if (changeOpen(fw, Activity::CartridgeChange, nowMs))
            fw.start(Activity::CartridgeChange, nowMs, times.cartridgeChangeMs);
        break;
    case 0x08:  // abandon it
        // A zero duration ends at nowMs itself, so the printer is free at once.
        if (changeOpen(fw, Activity::HeadChange, nowMs)
            || changeOpen(fw, Activity::CartridgeChange, nowMs))
            fw.start(Activity::None, nowMs, 0);
        break;
    case 0x09:  // nozzle check
    case 0x10:  // alignment check page (01 p) or result page (02 r)
    case 0x25:  // feed / vertical check page
        printCheckPage(fw, nowMs);
        break;
    case 0x35:
        if (p.size() == 1 && cmd.param(0) == 0x03) {
            // The clock goes out as bare bytes, without head, class or tail.
            fw.reply(clockReply(fw.clockSecs(nowMs)));
        } else if (p.size() == 5 && cmd.param(0) == 0x04) {
            // Low byte first: 80 51 01 00 is 0x00015180, or 86400, one day after the start of
            // 1970. Widening each byte to uint32_t keeps the top one from being shifted into a
            // sign bit.
            const uint32_t v = uint32_t(cmd.param(1)) | uint32_t(cmd.param(2)) << 8
                               | uint32_t(cmd.param(3)) << 16 | uint32_t(cmd.param(4)) << 24;
            fw.pendingClockSecs = int32_t(v);  // takes effect at the restart 11 01
        }
        break;
    case 0x38:
        // The two bytes after 02 are stored as the unlock code. These lock changes take effect at
        // once and do not wait for 10 00 01.
        if (p.size() == 3 && cmd.param(0) == 0x02) {
            fw.ink.screenLocked = false;
            fw.ink.screenUnlockCode = p.sliced(1).toByteArray();
        } else if (p.size() == 2 && cmd.param(0) == 0x01 && cmd.param(1) == 0x04) {
            fw.ink.paperBoxLocked = false;
        } else if (p.size() == 2 && cmd.param(0) == 0x01 && cmd.param(1) == 0x03) {
            fw.ink.paperBoxLocked = true;
        }
        break;
    default:
        break;
    }
}

// Carries out class 11. Alignment, vertical, feed and drying values are only staged here and reach
// fw.ink when 10 00 01 commits them; the head serial is written directly.
void adjustment(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    const auto& p = cmd.params;
    switch (cmd.c1) {
    case 0x01:  // restart
        if (fw.pendingClockSecs) {
            fw.clockBaseSecs = *fw.pendingClockSecs;
            // Anchoring at the restart makes the clock count on from the new value at this moment,
            // not from the time the value was sent.
            fw.clockAnchorMs = nowMs;
            fw.pendingClockSecs.reset();
            fw.clockSet = true;
        }
        // A restart loses what was not saved: staged adjustments, staged settings and the open
        // setting session. Values already committed stay.
        clearAdjustments(fw);
        fw.settingSession = false;
        fw.stagedSettings.clear();
        break;
    case 0x02:  // 11 02 01 m v
        // A second value for the same mode replaces the one staged before.
        if (p.size() == 3 && cmd.param(0) == 0x01)
            fw.stagedAlignment.insert(cmd.param(1), cmd.param(2));
        break;
    case 0x13:  // 11 13 00 head change begins, 11 13 01 it is abandoned
        if (p.size() == 1 && cmd.param(0) == 0x01 && changeOpen(fw, Activity::HeadChange, nowMs))
            fw.start(Activity::None, nowMs, 0);
        break;
    case 0x1D:  // drying wait, low byte first
        // 2C 01 is 0x012C, or 300.
        if (p.size() == 2)
            fw.stagedDryTime = uint16_t(cmd.param(0) | cmd.param(1) << 8);
        break;
    case 0x31:
        // The byte is signed: FF is stored as -1.
        if (p.size() == 2 && cmd.param(0) == 0x00) {
            // One byte: the vertical value (3C12) or the feed precision that shares it.
            fw.stagedVertical = int16_t(int8_t(cmd.param(1)));
        } else if (p.size() == 3 && cmd.param(0) == 0x00) {
            if (fw.isModeModel()) {
                // stagedFeed has four entries, so a mode of 4 or more is ignored instead of
                // writing past the end.
                if (cmd.param(1) < fw.stagedFeed.size())
                    fw.stagedFeed[cmd.param(1)] = cmd.param(2);
            } else {
                // Both bytes form one signed value, low byte first: FE FF is 0xFFFE, or -2.
                fw.stagedVertical = int16_t(uint16_t(cmd.param(1) | cmd.param(2) << 8));
            }
        }
        break;
    case 0x33:  // 11 33 04, 16 serial bytes, 8 zero bytes
        // 17 bytes are the 04 and the serial; the zero bytes after them may be absent.
        if (p.size() >= 17 && cmd.param(0) == 0x04)
            fw.ink.headSerial = p.sliced(1, 16).toByteArray();
        break;
    default:
        break;
    }
}

// Answers class 12 from the saved values, so a staged adjustment does not show before 10 00 01. A
// case that returns sends no framed answer; one that breaks has its params framed at the end.
// Offsets count from the first head byte: head and class take five, and the echoed parameters push
// the value further back.
void inquiry(Firmware& fw, const Command& cmd)
{
    const auto& p = cmd.params;
    const InkjetState& ink = fw.ink;
    QByteArray params;
    switch (cmd.c1) {
    case 0x01:  // firmware version: eight bytes, no frame
        fw.reply(firmwareReply(fw.config.firmwareVersion));
        return;
    case 0x02:  // 12 02 01 c: the value at offset 7
        if (p.size() != 2 || cmd.param(0) != 0x01)
            return;
        params = p.toByteArray();
        params += char(ink.alignment.value(cmd.param(1), ink.alignmentOther));
        break;
    case 0x07:  // 12 07 s: 32-bit at offset 6
        // An unknown counter gets no answer at all, not a zero.
        if (p.size() != 1 || !ink.counters.contains(cmd.param(0)))
            return;
        params = p.toByteArray();
        // 1234 is 0x04D2 and goes out as D2 04 00 00.
        appendLe32(params, ink.counters.value(cmd.param(0)));
        break;
    case 0x09:  // drying wait at offset 5
        if (!p.isEmpty())
            return;
        appendLe16(params, ink.dryTime);
        break;
    case 0x14:  // 12 14 00: 16-bit at offset 6
        if (p.size() != 1 || cmd.param(0) != 0x00)
            return;
        params = p.toByteArray();
        // The cast keeps the bit pattern of a negative value: -2 goes out as FE FF.
        appendLe16(params, uint16_t(ink.vertical));
        break;
    case 0x16:  // 12 16 00: vertical at 6; 12 16 00 0m: feed precision of mode m at 7
        // The parameter count picks the value: one byte asks for the vertical value, of which just
        // the low byte is sent, and two ask for a feed mode from 0 to 3.
        if (p.size() == 1 && cmd.param(0) == 0x00) {
            params = p.toByteArray();
            params += char(ink.vertical & 0xFF);
        } else if (p.size() == 2 && cmd.param(0) == 0x00 && cmd.param(1) < ink.feed.size()) {
            params = p.toByteArray();
            params += char(ink.feed[cmd.param(1)]);
        } else {
            return;
        }
        break;
    default:
        return;
    }
    fw.reply(makeFrame(cmd.c0, cmd.c1, params));
}

} // namespace

// True means the class belongs here, even if the command within it was ignored or got no answer.
// The class byte alone decides.
bool handleInkjetFrame(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    switch (cmd.c0) {
    case 0x10:
        maintenance(fw, cmd, nowMs);
        return true;
    case 0x11:
        adjustment(fw, cmd, nowMs);
        return true;
    case 0x12:
        inquiry(fw, cmd);
        return true;
    default:
        return false;
    }
}

} // namespace detail

} // namespace ps::vprinter
