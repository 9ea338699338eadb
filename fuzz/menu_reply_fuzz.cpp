// Any bytes as a reply of a menu download; the first byte chooses the parser: the model reply,
// the menu read reply or the payload. Each reads only inside the bytes it is given.
#include "scheme/MenuParsers.h"
#include "scheme/SchemeOptions2.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ps;
    if (size < 1)
        return 0;
    // A copy of exactly the given length, so that the sanitizer sees any read past it.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        if (const auto model = ParseModelReply(bytes, TSchemeOptions2::MenuChallenge());
            model && model->size() > 32)
            __builtin_trap();
        break;
    case 1:
        if (const auto reply = ParseMenuReply(bytes);
            reply && (reply->data.size() >= bytes.size() ||
                      (reply->needsSecondRead && !reply->data.isEmpty())))
            __builtin_trap();
        break;
    default:
        if (const auto menu = UnpackMenuPayload(bytes); menu && menu->size() > kMaxMenuBytes)
            __builtin_trap();
        break;
    }
    return 0;
}
