// Class 05: enter (05 01), save (05 02), get values (05 03), set one item (05 04).

#include "Firmware.h"

namespace ps::vprinter::detail {

namespace {

constexpr uint8_t kMeasuredLengthCode = 0x4E;

// Answers with a count byte, then code, length and value for each requested code that has a value.
// If no code has one, the reply still goes out with count 0; a request without parameters gets no
// reply.
void getValues(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    if (cmd.params.isEmpty())
        return;
    // The first parameter says how many codes follow, but no more are read than arrived: 03 4E 10
    // announces three and yields two.
    const qsizetype count = std::min<qsizetype>(cmd.param(0), cmd.params.size() - 1);
    QByteArray entries;
    int answered = 0;
    for (qsizetype i = 1; i <= count; ++i) {
        const uint8_t code = cmd.param(i);
        PrinterConfig::Setting setting;
        if (auto it = fw.settings.constFind(code); it != fw.settings.cend()) {
            setting = it.value();
        } else if (code == kMeasuredLengthCode) {
            // The paper length the last detection measured, unsigned; 0 before the first.
            const bool measured = fw.detectionDoneAtMs >= 0 && nowMs >= fw.detectionDoneAtMs;
            // A measured length of 300 (0x012C) goes out as 4E 02 2C 01. This branch is reached
            // only when the settings table has no entry for the code.
            entries += char(code);
            entries += char(2);
            appendLe16(entries, measured ? fw.config.detectedPageLength : 0);
            ++answered;
            continue;
        } else {
            continue;  // codes the printer does not know are left out
        }
        const QByteArray value = encodeValue(setting.value, setting.width);
        if (value.isEmpty())
            continue;
        entries += char(code);
        entries += char(value.size());
        entries += value;
        ++answered;
    }
    fw.reply(makeFrame(0x05, 0x03, QByteArray(1, char(answered)) + entries));
}

} // namespace

// Returns true for the four known frames even when their content is ignored, and false for
// anything else.
bool handleSettingsFrame(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    if (!cmd.hasClass || cmd.c0 != 0x05)
        return false;
    switch (cmd.c1) {
    case 0x01:
        fw.settingSession = true;
        // Entering again discards what an earlier session staged and did not save.
        fw.stagedSettings.clear();
        return true;
    case 0x02:
        // Staged values reach fw.settings only inside a session; without one, 05 02 just discards
        // them. Only the value is replaced, so each setting keeps its width.
        if (fw.settingSession) {
            for (const auto& [code, value] : fw.stagedSettings) {
                if (auto it = fw.settings.find(code); it != fw.settings.end())
                    it->value = value;
            }
        }
        fw.settingSession = false;
        fw.stagedSettings.clear();
        return true;
    case 0x03:
        getValues(fw, cmd, nowMs);
        return true;
    case 0x04:
        // The emptiness check must come first, as both param(0) and sliced(1) need the code byte.
        // An unknown code or an undecodable value stages nothing.
        if (!cmd.params.isEmpty() && fw.settings.contains(cmd.param(0))) {
            if (const auto value = decodeValue(cmd.params.sliced(1)))
                fw.setStaged(cmd.param(0), *value);
        }
        return true;
    default:
        return false;
    }
}

} // namespace ps::vprinter::detail
