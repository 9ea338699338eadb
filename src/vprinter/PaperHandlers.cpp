// The fixed frames of the card and certificate-book forms: set frames 04 13 (top margin,
// code 4B), 00 1A (page length, 4D), 00 0B (left margin, 0A), 00 10 (copy ability, 0F), and
// the page-length detection 00 1B whose result is read as code 4E.

#include "Firmware.h"

namespace ps::vprinter::detail {

namespace {

struct FormFrame {
    uint8_t c0;
    uint8_t c1;
    uint8_t code;
    qsizetype valueBytes;
};

constexpr FormFrame kFormFrames[] = {
    {0x04, 0x13, 0x4B, 2},
    {0x00, 0x1A, 0x4D, 2},
    {0x00, 0x0B, 0x0A, 1},
    {0x00, 0x10, 0x0F, 1},
};

} // namespace

bool handlePaperFrame(Firmware& fw, const Command& cmd, int64_t nowMs)
{
    for (const FormFrame& form : kFormFrames) {
        if (!cmd.is(form.c0, form.c1))
            continue;
        // Like 05 04: staged between enter and save, for a code the printer has.
        if (cmd.params.size() == form.valueBytes && fw.settings.contains(form.code)) {
            if (const auto value = decodeValue(cmd.params))
                fw.setStaged(form.code, *value);
        }
        return true;
    }
    if (cmd.is(0x00, 0x1B)) {
        const int64_t duration = fw.config.durations.paperDetectionMs;
        fw.start(Activity::Measuring, nowMs, duration);
        if (fw.detectionDoneAtMs < 0)
            fw.detectionDoneAtMs = nowMs + std::max<int64_t>(0, duration);
        return true;
    }
    return false;
}

} // namespace ps::vprinter::detail
