// Any bytes as a page reply: the parser reads only inside them.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "scheme/SchemeOptions2.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ps::fuzz::installSilentUi();
    static const ps::IniFile ini = ps::IniFile::fromBytes(
        "[BaseSection]\nItemCount=4\n[BaseItem01]\nGetInstruction=4B\n[BaseItem02]\n"
        "GetInstruction=0A\nParameterCount=2\n[BaseItem03]\nGetInstruction=0F\nParameterCount=3\n"
        "[BaseItem04]\nGetInstruction=10\n");
    ps::TSchemeOptions2 scheme;
    if (!scheme.LoadSettings(&ini))
        __builtin_trap();
    // The reply buffer as the page read hands it over: copied, never read past its end.
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    scheme.SetAllCurrentValues_ForPage(reply.constData(), int32_t(reply.size()), 100);
    return 0;
}
