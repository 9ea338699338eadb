/*
 * Turns the INI text of a site into a SiteConfig: the printers, and the devices behind their
 * ports. loadSiteFile and demoSite both end in parseSite, which walks the sections and hands each
 * one to readPrinter or readDevice by its prefix. A device is built in layers: its scheme, when
 * named, supplies a whole configuration, and the section's own keys are then laid over it. The
 * first device described wrongly ends the parse with a message that names its section, while a
 * printer section has no way to fail.
 */
#include "SiteConfig.h"

#include "platform/IniFile.h"
#include "platform/IntText.h"
#include "platform/OwnFiles.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "platform/TraceReader.h"
#include "vprinter/ConfigFromScheme.h"
#include "vprinter/ReplayScript.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ps::sim {

namespace {

// Sections are matched against both prefixes without regard to case, and what follows the prefix
// is kept as written: [printer.Office] gives the name Office.
const QString kPrinterPrefix = QStringLiteral("Printer.");
const QString kDevicePrefix = QStringLiteral("Device.");

// A scheme named by a site: a built-in resource, or a file relative to the site file.
std::optional<QByteArray> schemeBytes(const QString& name, const QString& baseFolder)
{
    // Built-in names win, so a file that shares its name with a resource is not reached by that
    // bare name.
    if (auto bytes = Resources::find(name))
        return bytes;
    // A regular file only: a FIFO named here would hang the start.
    const QString path = QDir(baseFolder).absoluteFilePath(name);
    auto bytes = ReadRegularFile(path, IniFile::kMaxFileBytes, true);
    // The reason for the failure is dropped here; the callers word their own message with the
    // section and the key.
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

// A site value as a whole number from low to high (decimal, or hex after $ or 0x); nothing
// when it is not one.
std::optional<int32_t> numberIn(const QString& text, int64_t low, int64_t high)
{
    const auto n = parseIntText(text.trimmed(), HexPrefixes::DollarOr0xEitherCase);
    // Both ends belong to the range: with 0 and 255, $FF is accepted and 256 is refused.
    if (!n || *n < low || *n > high)
        return std::nullopt;
    return n;
}

// Reads a comma-separated list and leaves out the parts that are not numbers instead of failing:
// "1, x, $10" gives 1 and 16.
QList<uint32_t> numberList(const QString& text)
{
    QList<uint32_t> numbers;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        if (const auto n = parseIntText(part.trimmed(), HexPrefixes::DollarOr0xEitherCase))
            numbers.append(uint32_t(*n));
    return numbers;
}

// The ink-jet values a device starts with: the clock (its local time), the drying wait, the
// vertical value, the feed values per mode and the locks. Keys not given keep the model's
// values.
Status readInkjetValues(const IniSection& s, const QString& section, vprinter::PrinterConfig& c)
{
    // Works on a copy, taken from the scheme's state if there is one and otherwise from the
    // model's defaults. The model code must therefore be final before this call.
    vprinter::InkjetState ink = c.inkjet.value_or(vprinter::inkjetDefaults(c.modelCode));
    // Tells whether any key of the ink-jet state was present; without one, c.inkjet is left as it
    // was, so a device that had no ink-jet state does not gain one.
    bool given = false;
    // Nothing when the key is not given.
    auto number = [&](const char16_t* key, int64_t min,
                      int64_t max) -> Result<std::optional<int64_t>> {
        const QString text = s.readString(QStringView(key), {});
        // There are three outcomes: a failure for a bad value, an empty optional for a key not
        // given, and a number. This is why the callers dereference twice, and why a written 0
        // still counts as given.
        if (text.isEmpty())
            return std::optional<int64_t>();
        const auto n = numberIn(text, min, max);
        if (!n)
            return fail(QStringLiteral("[%1] %2=%3: a number from %4 to %5.")
                            .arg(section, QString::fromUtf16(key), text)
                            .arg(min)
                            .arg(max));
        given = true;
        return std::optional<int64_t>(*n);
    };
    const QString clock = s.readString(u"Clock", {});
    if (!clock.isEmpty()) {
        QDateTime at = QDateTime::fromString(clock.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            return fail(
                QStringLiteral("[%1] Clock=%2: write yyyy-mm-dd hh:mm:ss.").arg(section, clock));
        // Keeps the digits and only relabels them as UTC, so the host's time zone does not shift
        // the clock: 1970-01-02 00:00:00 becomes 86400. The result goes into the configuration
        // itself, not into the ink-jet state, so `given` stays unchanged.
        at.setTimeSpec(Qt::UTC);
        c.clockStartSecs = at.toSecsSinceEpoch();
    }
    const auto dryTime = number(u"DryTime", 0, 0xFFFF);
    if (!dryTime)
        return fail(dryTime.error());
    if (*dryTime)
        ink.dryTime = uint16_t(**dryTime);
    const auto vertical = number(u"Vertical", INT16_MIN, INT16_MAX);
    if (!vertical)
        return fail(vertical.error());
    if (*vertical)
        ink.vertical = int16_t(**vertical);
    const QStringList feed = s.readString(u"Feed", {}).split(u',', Qt::SkipEmptyParts);
    // Checked before the loop, which uses the position in the list as an index into the fixed set
    // of modes.
    if (feed.size() > int(ink.feed.size()))
        return fail(QStringLiteral("[%1] Feed: at most %2 values, one per mode.")
                        .arg(section)
                        .arg(ink.feed.size()));
    // The position is the mode. Empty parts were already skipped, so "5,,7" sets modes 0 and 1,
    // not 0 and 2; modes beyond the end of the list keep their values.
    for (int m = 0; m < feed.size(); ++m) {
        const auto n = numberIn(feed[m], 0, 255);
        if (!n)
            return fail(QStringLiteral("[%1] Feed: %2 is not a byte value.").arg(section, feed[m]));
        ink.feed[size_t(m)] = uint8_t(*n);
        given = true;
    }
    for (const auto& [key, flag] : {std::pair{u"ScreenLocked", &vprinter::InkjetState::screenLocked},
                                    std::pair{u"PaperBoxLocked", &vprinter::InkjetState::paperBoxLocked}}) {
        if (!s.readString(QStringView(key), {}).isEmpty()) {
            // The flag's present value is the fallback, so the model's or scheme's setting is not
            // replaced by a fixed default.
            ink.*flag = s.readBool(QStringView(key), ink.*flag);
            given = true;
        }
    }
    if (given)
        c.inkjet = ink;
    return {};
}

// The ink-jet alignment per print mode and the page counters (Alignment.<mode>,
// AlignmentOther, Counter.<selector>), over the model's own.
Status readInkAdjustments(const IniSection& s, const QString& section, vprinter::PrinterConfig& c)
{
    // Picks up what readInkjetValues stored in c.inkjet, so both sets of keys end up in one state.
    vprinter::InkjetState ink = c.inkjet.value_or(vprinter::inkjetDefaults(c.modelCode));
    bool given = false;
    auto number = [&](const QString& key, int32_t low, int32_t high) -> std::optional<int32_t> {
        const auto value = numberIn(s.readString(key, {}), low, high);
        // A missing key and a bad value look the same here, so this is called just for keys known
        // to be in the section.
        if (!value)
            return std::nullopt;
        given = true;
        return value;
    };
    auto code = [](const QString& key, qsizetype prefix) {
        // Reads the number after the prefix in the key itself, which must fit a byte because it
        // becomes the key of a byte-indexed table: "Alignment.$10" with prefix 10 gives 16.
        const auto value = parseIntText(QStringView(key).sliced(prefix),
                                        HexPrefixes::DollarOr0xEitherCase);
        return value && *value >= 0 && *value <= 255 ? value : std::nullopt;
    };
    for (const QString& key : s.keys()) {
        if (key.startsWith(u"Alignment.", Qt::CaseInsensitive)) {
            const auto mode = code(key, 10);
            const auto value = number(key, -128, 255);
            if (!mode || !value)
                return fail(
                    QStringLiteral("[%1] %2: write Alignment.<print mode code>=<-128..255>.")
                        .arg(section, key));
            // Signed and unsigned spellings of a byte are both allowed and end as the same bits:
            // -1 and 255 are both stored as 255, and -128 as 128.
            ink.alignment.insert(uint8_t(*mode), uint8_t(*value));
        } else if (key.startsWith(u"Counter.", Qt::CaseInsensitive)) {
            const auto selector = code(key, 8);
            bool ok = false;
            // Counters go up to 4294967295, more than the 32-bit signed result of numberIn can
            // hold, hence the separate conversion. Base 0 follows the C rules: 0x10 is 16, a
            // leading zero means octal, so 010 is 8, and the $ prefix is refused.
            const qulonglong value = s.readString(key, {}).trimmed().toULongLong(&ok, 0);
            if (!selector || !ok || value > 0xFFFFFFFFull)
                return fail(QStringLiteral("[%1] %2: write Counter.<selector>=<0..4294967295>.")
                                .arg(section, key));
            ink.counters.insert(uint8_t(*selector), uint32_t(value));
            // Set by hand because this branch does not go through `number`, which sets it for the
            // alignment keys.
            given = true;
        }
    }
    // This key has no dot after "Alignment", so the prefix test in the loop above passes over it.
    if (s.value(u"AlignmentOther")) {
        const auto value = number(u"AlignmentOther"_qs, -128, 255);
        if (!value)
            return fail(QStringLiteral("[%1] AlignmentOther: write a number from -128 to 255.")
                            .arg(section));
        ink.alignmentOther = uint8_t(*value);
    }
    if (given)
        c.inkjet = ink;
    return {};
}

// Fills one device from its section. The order matters: the scheme replaces the whole
// configuration, so it comes before every other setting, and the model code comes before the
// ink-jet values that take their defaults from it. On failure the device may be half filled, and
// parseSite discards it.
Status readDevice(const IniFile& ini, const QString& section, const QString& baseFolder,
                  SiteDevice& device)
{
    const IniSection s = ini.section(section);
    device.id = section.mid(kDevicePrefix.size());
    // A missing Bus means USB; any other word than USB, in either case, makes the device a non-USB
    // one.
    device.usb = s.readString(u"Bus", QStringLiteral("USB")).compare(u"USB", Qt::CaseInsensitive) == 0;
    device.port = s.readString(u"Port", {});
    if (device.port.isEmpty())
        return fail(QStringLiteral("[%1] names no Port.").arg(section));
    const QString scheme = s.readString(u"Scheme", {});
    if (!scheme.isEmpty()) {
        const auto bytes = schemeBytes(scheme, baseFolder);
        if (!bytes)
            return fail(QStringLiteral("[%1] Scheme=%2 is neither a built-in scheme nor a file.")
                            .arg(section, scheme));
        // Overwrites the configuration as a whole; anything set in it earlier would be lost.
        device.config = vprinter::configFromScheme(*bytes);
    }
    vprinter::PrinterConfig& c = device.config;
    c.name = device.id;
    const QString menu = s.readString(u"Menu", QStringLiteral("scheme"));
    if (menu.compare(u"none", Qt::CaseInsensitive) == 0) {
        c.hasMenu = false;
        c.menuText.clear();
        // "none" has to clear both sources of a menu, since the scheme may have brought one along.
        // "scheme", the default, matches neither branch and keeps what the scheme gave.
        c.menuScheme.clear();
    } else if (menu.compare(u"scheme", Qt::CaseInsensitive) != 0) {
        const auto bytes = schemeBytes(menu, baseFolder);
        if (!bytes)
            return fail(QStringLiteral("[%1] Menu=%2 cannot be read.").arg(section, menu));
        c.menuText = *bytes;
        // The menu named here takes the place of the scheme's, so the other source is emptied.
        c.menuScheme.clear();
        c.hasMenu = true;
    }
    const QString replay = s.readString(u"Replay", {});
    if (!replay.isEmpty()) {
        const QString path = QDir(baseFolder).absoluteFilePath(replay);
        const auto recording = trace::readRecording(path);
        if (!recording)
            return fail(QStringLiteral("[%1] Replay=%2: the recording cannot be replayed: %3")
                            .arg(section, replay, recording.error()));
        // Shared and constant: copies of the configuration, such as the one appended to the site's
        // list, point to the same script instead of duplicating the recording.
        c.replay = std::make_shared<const vprinter::ReplayScript>(
            vprinter::ReplayScript::fromRecording(*recording, replay));
    }
    device.deviceFile = s.readString(u"DeviceFile", {});
    device.usbPosition = s.readInteger(u"UsbPosition", 0);
    device.transcript = s.readString(u"Transcript", {});
    if (!device.transcript.isEmpty())
        device.transcript = QDir(baseFolder).absoluteFilePath(device.transcript);
    c.serialNumber = s.readString(u"Serial", c.serialNumber);
    c.deviceId = s.readString(u"DeviceId", c.deviceId);
    c.modelCode = s.readString(u"ModelCode", c.modelCode);
    c.modelName = s.readString(u"ModelName", c.modelName);
    c.firmwareVersion = s.readString(u"Firmware", c.firmwareVersion);
    const int32_t detected = s.readInteger(u"DetectedPageLength", c.detectedPageLength);
    // Tested while still 32 bits wide; after the narrowing below, 65536 would have turned into 0
    // unnoticed.
    if (detected < 0 || detected > 0xFFFF)
        return fail(QStringLiteral("[%1] DetectedPageLength=%2: write a length in 1/60 inch from 0 "
                                   "to 65535.")
                        .arg(section)
                        .arg(detected));
    c.detectedPageLength = uint16_t(detected);
    // Must follow the ModelCode key above, because the model's ink-jet defaults are looked up by
    // that code.
    if (const Status values = readInkjetValues(s, section, c); !values)
        return values;
    // Runs second because it continues from the ink-jet state the call above may have stored.
    if (const Status adjustments = readInkAdjustments(s, section, c); !adjustments)
        return adjustments;
    c.latencyMs = s.readInteger(u"Latency", int32_t(c.latencyMs));
    c.replyChunkBytes = s.readInteger(u"ChunkBytes", c.replyChunkBytes);
    c.chunkIntervalMs = s.readInteger(u"ChunkInterval", int32_t(c.chunkIntervalMs));
    c.garbageBeforeReply = hexPairsLenient(s.readString(u"Garbage", {}));
    c.dropReplies = s.readInteger(u"DropReplies", c.dropReplies);
    c.shortWriteBytes = s.readInteger(u"ShortWrite", c.shortWriteBytes);
    c.unplugged = s.readBool(u"Unplugged", c.unplugged);
    // The ink-jet maintenance timeline: how long the printer works, and its cartridge.
    c.noInkCartridge = s.readBool(u"NoInkCartridge", c.noInkCartridge);
    auto& times = c.durations;
    times.cleaningMs = s.readInteger(u"CleaningTime", int32_t(times.cleaningMs));
    times.deepCleaningMs = s.readInteger(u"DeepCleaningTime", int32_t(times.deepCleaningMs));
    times.bearingCleaningMs = s.readInteger(u"BearingCleaningTime", int32_t(times.bearingCleaningMs));
    times.headChangeMs = s.readInteger(u"HeadChangeTime", int32_t(times.headChangeMs));
    times.cartridgeChangeMs = s.readInteger(u"CartridgeChangeTime", int32_t(times.cartridgeChangeMs));
    times.checkPageMs = s.readInteger(u"CheckPageTime", int32_t(times.checkPageMs));
    times.printJobMs = s.readInteger(u"PrintJobTime", int32_t(times.printJobMs));
    for (const QString& period : s.readString(u"Busy", {}).split(u',', Qt::SkipEmptyParts)) {
        // "100-200" splits into two ends. value() yields an empty string for an end that is not
        // there, so "100" is read without an index error and refused by the test below.
        const QStringList ends = period.split(u'-');
        const auto from = parseIntText(ends.value(0).trimmed(), HexPrefixes::DollarOr0xEitherCase);
        const auto until = parseIntText(ends.value(1).trimmed(), HexPrefixes::DollarOr0xEitherCase);
        // The count also refuses "100-200-300", and a negative start such as "-5-10", whose
        // leading dash makes three parts.
        if (ends.size() != 2 || !from || !until)
            return fail(QStringLiteral("[%1] Busy=%2: periods are written from-until in ms.")
                            .arg(section, period));
        c.busy.push_back({*from, *until});
    }
    for (const QString& key : s.keys()) {
        if (!key.startsWith(u"Value.", Qt::CaseInsensitive))
            continue;
        // Six characters are cut off, the length of "Value." and equally of "Width." below.
        // "Value.$10=5" sets the value of item 16 to 5.
        const auto code = parseIntText(QStringView(key).sliced(6), HexPrefixes::DollarOr0xEitherCase);
        const auto value = parseIntText(s.readString(key, {}), HexPrefixes::DollarOr0xEitherCase);
        if (!code || *code < 0 || *code > 255 || !value)
            return fail(
                QStringLiteral("[%1] %2: write Value.<item code>=<number>.").arg(section, key));
        // Value and Width fill different fields of the same item, so an item may have either key
        // alone, and their order in the file does not matter.
        c.settings[uint8_t(*code)].value = *value;
    }
    for (const QString& key : s.keys()) {
        if (!key.startsWith(u"Width.", Qt::CaseInsensitive))
            continue;
        const auto code = parseIntText(QStringView(key).sliced(6), HexPrefixes::DollarOr0xEitherCase);
        const int32_t width = s.readInteger(key, 1);
        // The width is checked as a full integer before it is narrowed to a byte, so 257 is
        // refused and does not pass as 1.
        if (!code || *code < 0 || *code > 255 || width < 1 || width > 3)
            return fail(
                QStringLiteral("[%1] %2: write Width.<item code>=1, 2 or 3.").arg(section, key));
        c.settings[uint8_t(*code)].width = uint8_t(width);
    }
    return {};
}

// Fills one printer from its section. Nothing is reported: a missing key leaves its field empty or
// false, and job statuses that are not numbers are skipped.
void readPrinter(const IniFile& ini, const QString& section, const QString& baseFolder,
                 SitePrinter& printer)
{
    const IniSection s = ini.section(section);
    printer.name = section.mid(kPrinterPrefix.size());
    printer.port = s.readString(u"Port", {});
    printer.driver = s.readString(u"Driver", {});
    printer.offline = s.readBool(u"Offline", false);
    printer.jobStatuses = numberList(s.readString(u"Jobs", {}));
    printer.dependentFiles = s.readString(u"DependentFiles", {}).split(u'|', Qt::SkipEmptyParts);
    printer.scheme = s.readString(u"Scheme", {});
    // A resource name stays as written, and anything else becomes an absolute path, so later users
    // of the field need not know the site's folder. Whether the file exists is not checked here.
    if (!printer.scheme.isEmpty() && !Resources::exists(printer.scheme))
        printer.scheme = QDir(baseFolder).absoluteFilePath(printer.scheme);
    for (const QString& key : s.keys())
        if (key.startsWith(u"Data.", Qt::CaseInsensitive))
            printer.data.insert(key.mid(5), s.readString(key, {}));
}

} // namespace

// Builds the site section by section; sections with neither prefix are passed over. The state file
// fields of the result keep their defaults, so a caller that wants state kept between runs sets
// them itself.
Result<SiteConfig> parseSite(const QByteArray& text, const QString& baseFolder)
{
    const IniFile ini = IniFile::fromBytes(text);
    SiteConfig site;
    site.driverDirectory = ini.readString(u"Site", u"DriverDirectory", {});
    if (!site.driverDirectory.isEmpty())
        site.driverDirectory = QDir(baseFolder).absoluteFilePath(site.driverDirectory);
    for (const QString& section : ini.sectionNames()) {
        if (section.startsWith(kPrinterPrefix, Qt::CaseInsensitive)) {
            SitePrinter printer;
            readPrinter(ini, section, baseFolder, printer);
            site.printers.append(printer);
        } else if (section.startsWith(kDevicePrefix, Qt::CaseInsensitive)) {
            SiteDevice device;
            // One bad device fails the whole site, and the printers and devices read so far are
            // discarded with it.
            if (const Status read = readDevice(ini, section, baseFolder, device); !read)
                return fail(read.error());
            site.devices.append(device);
        }
    }
    // The USB enumeration order: by position, then as written.
    std::stable_sort(site.devices.begin(), site.devices.end(),
                     [](const SiteDevice& a, const SiteDevice& b) {
                         // USB devices come before the others, and within each group the lower
                         // position comes first. A non-USB device followed by USB ones at
                         // positions 2 and 1 ends as 1, 2, non-USB. The sort must be stable
                         // because devices without UsbPosition all have 0 and keep the order of
                         // the sections.
                         return a.usb != b.usb ? a.usb : a.usbPosition < b.usbPosition;
                     });
    return site;
}

Result<SiteConfig> loadSiteFile(const QString& path)
{
    // A regular file only: a FIFO is refused instead of waited on.
    const auto bytes = ReadRegularFile(path, IniFile::kMaxFileBytes, true);
    if (!bytes)
        return fail(QStringLiteral("cannot read the site file %1: %2").arg(path, bytes.error()));
    // Relative names in the site file count from its own folder, so the site loads alike from any
    // working directory.
    return parseSite(*bytes, QFileInfo(path).absolutePath());
}

SiteConfig demoSite()
{
    // A resource has no folder of its own, so relative names count from the working directory. A
    // missing resource is parsed as empty text, which gives a site without printers or devices.
    auto site = parseSite(Resources::find(QStringLiteral("demo-site.ini")).value_or(QByteArray()),
                          QDir::currentPath());
    // The reason for a failure is dropped, and the caller gets an empty site.
    return site ? std::move(*site) : SiteConfig{};
}

} // namespace ps::sim
