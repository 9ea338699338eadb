// Any bytes as a recording: the reader refuses what is not one with a line number, reads only
// inside the bytes and allocates no more than they hold.
#include "platform/TraceReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto recording =
        ps::trace::parseRecording(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!recording && !recording.error().text.startsWith(QLatin1StringView("line ")))
        __builtin_trap(); // every refusal names its line
    return 0;
}
