/*
 * Writes a printer's kept state as INI "key=value" lines and reads it back. memoryText puts the
 * coded keys in sorted order, so equal states give equal bytes, and sameAs relies on that by
 * comparing two texts. parseMemory fills a fresh object and hands it out only after its checks
 * have passed, so a caller gets a whole state or nothing. Writer and reader share key names and
 * value forms, so a change to one needs the same change in the other.
 */
#include "PrinterMemory.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ps::vprinter {

namespace {

// The longest byte field a memory holds (the head serial is 16 bytes).
constexpr qsizetype kMaxBytesField = 64;

QByteArray line(const QByteArray& key, const QByteArray& value)
{
    return key + '=' + value + '\n';
}

QByteArray number(int64_t n)
{
    return QByteArray::number(qlonglong(n));
}

// Both bounds are inclusive. Empty text does not parse as a number, so a key read with an empty
// default is refused just like a malformed one.
std::optional<int64_t> integer(const QString& text, int64_t min, int64_t max)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < min || n > max)
        return std::nullopt;
    return int64_t(n);
}

// "<prefix><code>" keys of a section: code 0..255 and the value text.
template <class Take> bool eachCoded(const IniSection& s, QStringView prefix, Take take)
{
    for (const QString& key : s.keys()) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const auto code = integer(key.mid(prefix.size()), 0, 255);
        // Stops at the first bad key. Entries taken before it stay in the caller's map, so the
        // caller has to drop the map when this returns false.
        if (!code || !take(uint8_t(*code), s.readString(key, {})))
            return false;
    }
    return true;
}

std::optional<QByteArray> hexField(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    // Two digits make a byte, so 128 digits at most. Empty text passes and gives an empty field,
    // which is how memoryText writes one.
    if (latin.size() > 2 * kMaxBytesField || latin.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters that are not hex digits instead of failing, so they have to be
    // refused here.
    for (char c : latin)
        if (!std::isxdigit(uchar(c)))
            return std::nullopt;
    return QByteArray::fromHex(latin);
}

template <class Map> QList<typename Map::key_type> sortedKeys(const Map& map)
{
    // QHash gives its keys in no fixed order; without the sort, equal maps could give different
    // texts and sameAs would fail.
    auto keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

bool PrinterMemory::sameAs(const PrinterMemory& other) const
{
    if (clockOffsetSecs.has_value() != other.clockOffsetSecs.has_value())
        return false;
    // Offsets of 100 and 102 seconds still count as equal, 100 and 103 do not.
    if (clockOffsetSecs && std::llabs(*clockOffsetSecs - *other.clockOffsetSecs) > 2)
        return false;
    // The clock offsets are already compared, so they are cleared on copies; otherwise their
    // ClockOffset lines would make the texts differ.
    PrinterMemory a = *this;
    PrinterMemory b = other;
    a.clockOffsetSecs.reset();
    b.clockOffsetSecs.reset();
    return memoryText(a) == memoryText(b);
}

QByteArray memoryText(const PrinterMemory& m)
{
    QByteArray text = line("Model", m.modelCode.toUtf8());
    for (uint8_t code : sortedKeys(m.settings)) {
        const auto& s = m.settings[code];
        // Code 0x4B with width 2 and value 120 becomes "Setting.75=2,120": codes are written in
        // decimal.
        text += line("Setting." + number(code), number(s.width) + ',' + number(s.value));
    }
    const InkjetState& ink = m.ink;
    for (uint8_t mode : sortedKeys(ink.alignment))
        text += line("Alignment." + number(mode), number(ink.alignment[mode]));
    text += line("AlignmentOther", number(ink.alignmentOther));
    text += line("Vertical", number(ink.vertical));
    text += line("Feed", number(ink.feed[0]) + ',' + number(ink.feed[1]) + ',' +
                             number(ink.feed[2]) + ',' + number(ink.feed[3]));
    text += line("DryTime", number(ink.dryTime));
    for (uint8_t selector : sortedKeys(ink.counters))
        text += line("Counter." + number(selector), number(ink.counters[selector]));
    text += line("ScreenLocked", ink.screenLocked ? "1" : "0");
    text += line("PaperBoxLocked", ink.paperBoxLocked ? "1" : "0");
    text += line("ScreenUnlockCode", ink.screenUnlockCode.toHex());
    text += line("HeadSerial", ink.headSerial.toHex());
    // Leaving the line out is how a clock that was never set is kept.
    if (m.clockOffsetSecs)
        text += line("ClockOffset", number(*m.clockOffsetSecs));
    return text;
}

std::optional<PrinterMemory> parseMemory(const IniSection& s)
{
    PrinterMemory m;
    const auto model = s.value(u"Model");
    if (!model)
        return std::nullopt;
    m.modelCode = *model;

    const bool settingsOk = eachCoded(s, u"Setting.", [&](uint8_t code, const QString& text) {
        const QStringList parts = text.split(u',');
        // value() gives an empty string for a part that is not there, so "2" without a comma is
        // refused by integer and not read out of range.
        const auto width = integer(parts.value(0), 1, 3);
        const auto value = integer(parts.value(1), INT32_MIN, INT32_MAX);
        if (parts.size() != 2 || !width || !value)
            return false;
        m.settings.insert(code, {uint8_t(*width), int32_t(*value)});
        return true;
    });
    InkjetState& ink = m.ink;
    // The dot in the prefix keeps "AlignmentOther" from being taken for a coded key.
    const bool alignmentOk = eachCoded(s, u"Alignment.", [&](uint8_t mode, const QString& text) {
        const auto value = integer(text, 0, 255);
        if (value)
            ink.alignment.insert(mode, uint8_t(*value));
        return value.has_value();
    });
    const bool countersOk = eachCoded(s, u"Counter.", [&](uint8_t selector, const QString& text) {
        const auto value = integer(text, 0, UINT32_MAX);
        if (value)
            ink.counters.insert(selector, uint32_t(*value));
        return value.has_value();
    });
    const auto other = integer(s.readString(u"AlignmentOther", {}), 0, 255);
    const auto vertical = integer(s.readString(u"Vertical", {}), INT16_MIN, INT16_MAX);
    const auto dryTime = integer(s.readString(u"DryTime", {}), 0, UINT16_MAX);
    const auto screen = integer(s.readString(u"ScreenLocked", {}), 0, 1);
    const auto paperBox = integer(s.readString(u"PaperBoxLocked", {}), 0, 1);
    const auto unlockCode = hexField(s.readString(u"ScreenUnlockCode", {}));
    const auto headSerial = hexField(s.readString(u"HeadSerial", {}));
    const QStringList feed = s.readString(u"Feed", {}).split(u',');
    // This has to come before the values below are dereferenced and before the loop indexes four
    // parts of feed.
    if (!settingsOk || !alignmentOk || !countersOk || !other || !vertical || !dryTime || !screen ||
        !paperBox || !unlockCode || !headSerial || feed.size() != 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const auto value = integer(feed[i], 0, 255);
        if (!value)
            return std::nullopt;
        ink.feed[size_t(i)] = uint8_t(*value);
    }
    ink.alignmentOther = uint8_t(*other);
    ink.vertical = int16_t(*vertical);
    ink.dryTime = uint16_t(*dryTime);
    ink.screenLocked = *screen != 0;
    ink.paperBoxLocked = *paperBox != 0;
    ink.screenUnlockCode = *unlockCode;
    ink.headSerial = *headSerial;
    // Only an absent key means "never set"; one that is present but out of range refuses the whole
    // memory.
    if (const auto offset = s.value(u"ClockOffset")) {
        // Within about ±290 years: the printer counts 32-bit seconds anyway.
        const auto secs = integer(*offset, -(int64_t(1) << 33), int64_t(1) << 33);
        if (!secs)
            return std::nullopt;
        m.clockOffsetSecs = *secs;
    }
    return m;
}

} // namespace ps::vprinter
