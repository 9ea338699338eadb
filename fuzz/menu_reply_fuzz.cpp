// Any bytes as a reply of a menu download; the first byte chooses what they are: the model
// reply, the menu read reply, the payload, or the text of a menu that a printer sends through a
// whole download. Each parser reads only inside the bytes it is given.
#include "scheme/MenuDownload.h"
#include "scheme/MenuParsers.h"
#include "scheme/SchemeOptions2.h"

#include <QtEndian>
#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

using namespace ps;

// A menu as large as real ones from a small input: the text given, then `items` sections whose
// titles do not compress (a simple generator seeded by the input), so that payloads of
// a few bytes up to beyond one read's 32 KB are all reached.
QByteArray menuText(QByteArrayView input)
{
    if (input.size() < 2)
        return input.toByteArray();
    const int items = qFromLittleEndian<uint16_t>(input.data()) % 8000;
    QByteArray menu = input.sliced(2).toByteArray();
    uint32_t x = uint32_t(qHash(input));
    for (int i = 1; i <= items; ++i) {
        x = x * 1103515245u + 12345u;
        menu += "[BaseItem" + QByteArray::number(i) + "]\r\nTitle.EN=" + QByteArray::number(x, 16) +
                "\r\n";
    }
    return menu;
}

// The payload a printer holds: 4A 5A 01 00, the unpacked length, eight unused bytes, zlib.
QByteArray payloadOf(const QByteArray& menu)
{
    uLongf packedSize = compressBound(uLong(menu.size()));
    QByteArray payload(16 + qsizetype(packedSize), '\0');
    memcpy(payload.data(), "\x4A\x5A\x01\x00", 4);
    qToLittleEndian<uint32_t>(uint32_t(menu.size()), payload.data() + 4);
    if (compress2(reinterpret_cast<Bytef*>(payload.data() + 16), &packedSize,
                  reinterpret_cast<const Bytef*>(menu.constData()), uLong(menu.size()), 6) != Z_OK)
        __builtin_trap();
    payload.truncate(16 + qsizetype(packedSize));
    return payload;
}

// A whole download from a printer that holds the menu: the model query, the menu read (cut to
// the reply buffer) and, for a long menu, the second read of the announced length. A menu the
// download may hold must come back unchanged.
void downloadWhole(QByteArrayView input)
{
    const QByteArray menu = menuText(input);
    const QByteArray challenge = TSchemeOptions2::MenuChallenge();
    QByteArray model("\x1B\x1D\x1E\x04\x0F", 5);
    char crc[4];
    qToLittleEndian<uint32_t>(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(challenge.data()),
                                             uInt(challenge.size()))),
                              crc);
    model += QByteArray(crc, 4) + QByteArray(2, '\0') + char(2) + "VD" + "\x1B\x1D\x1F";
    QByteArray reply = QByteArray("\x1B\x1D\x1E\x06\x03", 5) + QByteArray(6, '\0') +
                       payloadOf(menu) + QByteArray("\x1F");
    qToLittleEndian<uint32_t>(uint32_t(reply.size()), reply.data() + 5);

    int exchanges = 0;
    const MenuExchange exchange = [&](const MenuRequest& r) -> std::optional<QByteArray> {
        switch (exchanges++) {
        case 0:
            return model;
        case 1:
            return reply.first(qMin<qsizetype>(reply.size(), kMenuReadLength - 1));
        default:
            return reply.first(qMin<qsizetype>(reply.size(), r.readLength));
        }
    };
    const auto downloaded = DownloadMenu(exchange, MenuDownloadSettings{});
    const bool fits = !menu.isEmpty() && uint32_t(menu.size()) <= kMaxMenuBytes;
    if (fits && (!downloaded || downloaded->menu != menu || downloaded->model != "VD"))
        __builtin_trap();
    if (!fits && downloaded)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // A copy of exactly the given length, so that the sanitizer sees any read past it.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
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
    case 2:
        if (const auto menu = UnpackMenuPayload(bytes); menu && menu->size() > kMaxMenuBytes)
            __builtin_trap();
        break;
    default:
        downloadWhole(bytes);
        break;
    }
    return 0;
}
