// Any bytes as a reply of a menu download; the first byte chooses what they are: the model
// reply, the menu read reply, the payload, or a payload header and the text of a menu that a
// printer sends through a whole download and the program then loads. Each parser reads only
// inside the bytes it is given.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "scheme/MenuDownload.h"
#include "scheme/MenuParsers.h"
#include "scheme/SchemeOptions2.h"

#include <QtEndian>
#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

using namespace ps;

// The header of a payload and the menu inside it, as the input gives them. The first byte
// chooses: bit 0 a magic from the input instead of 4A 5A 01 00, bit 1 an unpacked length from
// the input instead of the true one, bit 2 a packed stream cut short; the byte 08 alone asks
// for a long menu (more than one read's 32 KB) made of generated sections after the input's
// text. Bytes 1 to 4 are
// the magic, 5 to 8 the length, 9 the cut; the rest is the menu text.
struct PayloadInput {
    bool ownMagic = false, ownLength = false, cut = false, long_ = false;
    QByteArray magic = QByteArray("\x4A\x5A\x01\x00", 4);
    uint32_t length = 0;
    uint8_t cutBytes = 0;
    QByteArray menu;
    bool truthful() const { return !ownMagic && !ownLength && !cut; }
};

PayloadInput payloadInput(QByteArrayView input)
{
    PayloadInput p;
    if (input.size() < 10) {
        p.menu = input.toByteArray();
        return p;
    }
    const auto flags = uint8_t(input[0]);
    p.ownMagic = flags & 1;
    p.ownLength = flags & 2;
    p.cut = flags & 4;
    p.long_ = flags == 0x08;
    if (p.ownMagic)
        p.magic = input.sliced(1, 4).toByteArray();
    p.length = qFromLittleEndian<uint32_t>(input.data() + 5);
    p.cutBytes = uint8_t(input[9]);
    p.menu = input.sliced(10).toByteArray();
    if (p.long_) {
        // One note that does not compress, seeded by the input: a payload beyond one read,
        // in a text that costs the parser one line.
        uint32_t x = uint32_t(qHash(input));
        QByteArray note(80000, '0');
        for (char& c : note) {
            x = x * 1103515245u + 12345u;
            c = "0123456789ABCDEF"[(x >> 16) & 15];
        }
        p.menu += "[BaseItem1]\r\nNote.EN=" + note + "\r\n";
    }
    return p;
}

// The payload a printer holds: the magic, the unpacked length, eight unused bytes, zlib.
QByteArray payloadOf(const PayloadInput& p)
{
    uLongf packedSize = compressBound(uLong(p.menu.size()));
    QByteArray payload(16 + qsizetype(packedSize), '\0');
    memcpy(payload.data(), p.magic.constData(), 4);
    qToLittleEndian<uint32_t>(p.ownLength ? p.length : uint32_t(p.menu.size()), payload.data() + 4);
    // The fastest level: what is fuzzed is what comes out of the stream, not how well it packs.
    if (compress2(reinterpret_cast<Bytef*>(payload.data() + 16), &packedSize,
                  reinterpret_cast<const Bytef*>(p.menu.constData()), uLong(p.menu.size()), 1) !=
        Z_OK)
        __builtin_trap();
    payload.truncate(16 + qsizetype(packedSize));
    if (p.cut)
        payload.chop(qMin<qsizetype>(payload.size() - 16, 1 + p.cutBytes));
    return payload;
}

// The unpacked menu as the program loads it after a download: its item lists, every item
// with its titles.
void loadMenu(const QByteArray& menu)
{
    fuzz::installSilentUi();
    const IniFile ini = IniFile::fromBytes(menu);
    TSchemeOptions2 scheme;
    (void)scheme.LoadSettings(&ini);
    for (const uint8_t page : {uint8_t(100), uint8_t(99), uint8_t(0)}) {
        const int32_t n = scheme.GetItemLength(page);
        for (int32_t i = 0; i < n; ++i) {
            TSettingItem item;
            scheme.GetItem(page, i, item);
            QString title;
            scheme.GetTitleFromValue(page, i, title, item.ValueDefault);
        }
    }
}

// A whole download from a printer that holds the menu: the model query, the menu read (cut to
// the reply buffer) and, for a long menu, the second read of the announced length; then the
// menu is loaded. A menu the download may hold, in a payload that tells the truth, must come
// back unchanged.
void downloadWhole(QByteArrayView input)
{
    const PayloadInput p = payloadInput(input);
    const QByteArray challenge = TSchemeOptions2::MenuChallenge();
    QByteArray model("\x1B\x1D\x1E\x04\x0F", 5);
    char crc[4];
    qToLittleEndian<uint32_t>(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(challenge.data()),
                                             uInt(challenge.size()))),
                              crc);
    model += QByteArray(crc, 4) + QByteArray(2, '\0') + char(2) + "VD" + "\x1B\x1D\x1F";
    QByteArray reply = QByteArray("\x1B\x1D\x1E\x06\x03", 5) + QByteArray(6, '\0') +
                       payloadOf(p) + QByteArray("\x1F");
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
    const bool fits = !p.menu.isEmpty() && uint32_t(p.menu.size()) <= kMaxMenuBytes;
    if (p.truthful() && fits && (!downloaded || downloaded->menu != p.menu || downloaded->model != "VD"))
        __builtin_trap();
    if (p.truthful() && !fits && downloaded)
        __builtin_trap();
    if (downloaded) {
        if (uint32_t(downloaded->menu.size()) > kMaxMenuBytes)
            __builtin_trap();
        loadMenu(downloaded->menu);
    }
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
