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
// for a long menu (more than one read's 32 KB): the input's text and one long note after it.
// Bytes 1 to 4 are the magic, 5 to 8 the length, 9 the cut; the rest is the menu text.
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
    // A payload beyond one read, in a text that costs the parser one line; it is stored, not
    // packed, so that it stays that long.
    if (p.long_)
        p.menu += "[BaseItem1]\r\nNote.EN=" + QByteArray(40000, 'N') + "\r\n";
    return p;
}

// One zlib stream made once and reset for every input: making one takes and clears a few
// hundred kilobytes, more than the rest of a small input's run.
class Packer {
public:
    Packer()
    {
        if (deflateInit(&m_stream, 1) != Z_OK)
            __builtin_trap();
    }

    // The fastest level, or none (stored blocks): what is fuzzed is what comes out of the
    // stream, not how well it packs.
    QByteArray pack(const QByteArray& text, bool stored)
    {
        if (deflateReset(&m_stream) != Z_OK ||
            deflateParams(&m_stream, stored ? 0 : 1, Z_DEFAULT_STRATEGY) != Z_OK)
            __builtin_trap();
        QByteArray packed(qsizetype(deflateBound(&m_stream, uLong(text.size()))), '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        m_stream.avail_in = uInt(text.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        m_stream.avail_out = uInt(packed.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            __builtin_trap();
        packed.truncate(packed.size() - qsizetype(m_stream.avail_out));
        return packed;
    }

private:
    z_stream m_stream{};
};

// The payload a printer holds: the magic, the unpacked length, eight unused bytes, zlib.
QByteArray payloadOf(const PayloadInput& p)
{
    static Packer packer;
    QByteArray payload(16, '\0');
    memcpy(payload.data(), p.magic.constData(), 4);
    qToLittleEndian<uint32_t>(p.ownLength ? p.length : uint32_t(p.menu.size()), payload.data() + 4);
    payload += packer.pack(p.menu, p.long_);
    if (p.cut)
        payload.chop(qMin<qsizetype>(payload.size() - 16, 1 + p.cutBytes));
    return payload;
}

// A menu of thousands of items runs a thousand times longer than a small one and reaches no
// code a small one does not: such inputs are run, but not kept to grow others from. Long item
// lists are the scheme loader target's part.
constexpr int32_t kMaxItemsOfAKeptInput = 255;

// The unpacked menu as the program loads it after a download: its item lists, every item
// with its titles. Gives the number of items.
int32_t loadMenu(const QByteArray& menu)
{
    fuzz::installSilentUi();
    const IniFile ini = IniFile::fromBytes(menu);
    TSchemeOptions2 scheme;
    (void)scheme.LoadSettings(&ini);
    int32_t items = 0;
    for (const uint8_t page :
         {uint8_t(100), uint8_t(99), uint8_t(0), uint8_t(128), uint8_t(129), uint8_t(191)}) {
        const int32_t n = scheme.GetItemLength(page);
        items += n;
        for (int32_t i = 0; i < n; ++i) {
            TSettingItem item;
            scheme.GetItem(page, i, item);
            QString title;
            scheme.GetTitleFromValue(page, i, title, item.ValueDefault);
        }
    }
    return items;
}

// A whole download from a printer that holds the menu: the model query, the menu read (cut to
// the reply buffer) and, for a long menu, the second read of the announced length; then the
// menu is loaded. A menu the download may hold, in a payload that tells the truth, must come
// back unchanged. False for an input not to keep.
bool downloadWhole(QByteArrayView input)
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
        return loadMenu(downloaded->menu) <= kMaxItemsOfAKeptInput;
    }
    return true;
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
        // -1: run, but not added to the corpus.
        if (!downloadWhole(bytes))
            return -1;
        break;
    }
    return 0;
}
