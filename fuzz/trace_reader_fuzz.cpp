// Any bytes as a recording: the reader refuses what is not one with a line number, reads only
// inside the bytes and allocates no more than they hold; what it accepts is turned into a
// replay and played back to itself.
#include "platform/TraceReader.h"
#include "vprinter/ReplayScript.h"
#include "vprinter/Replayer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ps;
    const auto recording =
        trace::parseRecording(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!recording) {
        if (!recording.error().startsWith(QLatin1StringView("line ")))
            __builtin_trap(); // every refusal names its line
        return 0;
    }
    auto script = std::make_shared<const vprinter::ReplayScript>(
        vprinter::ReplayScript::fromRecording(*recording, QStringLiteral("fuzz")));
    vprinter::Replayer replayer(script);
    int64_t now = 0;
    for (const vprinter::ReplayStep& step : script->steps(std::nullopt))
        replayer.take(std::nullopt, step.frame, step.bytes, now++);
    (void)replayer.report();
    return 0;
}
