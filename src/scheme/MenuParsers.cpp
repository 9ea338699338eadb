#include "MenuParsers.h"
#include "comm/CommandFrames.h"

#include <QtEndian>
#include <algorithm>
#include <optional>
#include <zlib.h>

namespace ps {

namespace {

const char kMenuReplyHead[] = "\x1B\x1D\x1E\x06\x03";
const char kPayloadMagic[] = "\x4A\x5A\x01\x00";
constexpr qsizetype kPayloadHeader = 16;
constexpr qsizetype kMaxModelName = 32;
// Head, the announced length, two bytes: the data starts after them.
constexpr qsizetype kMenuDataOffset = 11;

// The zlib stream inflated to exactly `size` bytes.
std::optional<QByteArray> inflateMenu(QByteArrayView stream, uint32_t size)
{
    // The menu grows as the stream gives it, never past the size announced: a header that
    // announces megabytes before a short stream costs no more than the stream. Every byte is
    // written, or the stream is refused.
    constexpr uInt kPiece = 64 * 1024;
    QByteArray out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    int status = Z_OK;
    while (status == Z_OK && uint32_t(out.size()) < size) {
        const uInt room = uInt(qMin<uint32_t>(kPiece, size - uint32_t(out.size())));
        const qsizetype before = out.size();
        out.resize(before + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = room;
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(before + (room - z.avail_out));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ended short
    }
    // A stream that holds more than the size announced is refused as well.
    if (status == Z_OK && uint32_t(out.size()) == size) {
        char more;
        z.next_out = reinterpret_cast<Bytef*>(&more);
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
        if (z.avail_out == 0)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || uint32_t(out.size()) != size)
        return std::nullopt;
    return out;
}

} // namespace

Result<QByteArray> ParseModelReply(QByteArrayView reply, QByteArrayView challenge)
{
    char crc[4];
    qToLittleEndian<uint32_t>(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(challenge.data()),
                                             uInt(challenge.size()))),
                              crc);
    const int32_t p = FindMem(QByteArrayView(crc, 4), reply);
    if (p < 0)
        return fail(
            QStringLiteral("stage 0.2: the correct CRC32 value is not in the returned data"));
    // N at p + 6, then the name; a name cut short by the reply's end keeps what came.
    const qsizetype nameLength = p + 6 < reply.size() ? uint8_t(reply[p + 6]) : 0;
    const QByteArrayView afterCrc = reply.sliced(qMin<qsizetype>(p + 7, reply.size()));
    QByteArrayView model =
        afterCrc.first(std::min<qsizetype>({afterCrc.size(), kMaxModelName, nameLength}));
    if (const qsizetype nul = model.indexOf('\0'); nul >= 0)
        model = model.first(nul);
    return model.toByteArray();
}

Result<MenuReply> ParseMenuReply(QByteArrayView reply)
{
    if (reply.size() < 8)
        return fail(QStringLiteral("stage 1: no data can be read from the printer"));
    const int32_t q = FindMem(QByteArrayView(kMenuReplyHead, 5), reply);
    // The head and the four length bytes after it must have come.
    if (q < 0 || q + 9 > reply.size())
        return fail(QStringLiteral("stage 1: the command head is not in the returned data"));
    MenuReply menu;
    menu.total = qFromLittleEndian<uint32_t>(reply.data() + q + 5);
    if (uint32_t(reply.size()) < menu.total) {
        menu.needsSecondRead = true;
        return menu;
    }
    if (menu.total == 0)
        return fail(
            QStringLiteral("stage 3: the file length is zero: the printer holds no menu file"));
    const qsizetype from = qMin<qsizetype>(q + kMenuDataOffset, reply.size());
    menu.data = reply.sliced(from, qMax<qsizetype>(0, reply.size() - 1 - from)).toByteArray();
    return menu;
}

bool MenuReplyComplete(QByteArrayView reply, qsizetype capacity)
{
    const int32_t q = FindMem(QByteArrayView(kMenuReplyHead, 5), reply);
    if (q < 0 || q + kMenuDataOffset > reply.size())
        return false;
    const qint64 total = qFromLittleEndian<uint32_t>(reply.data() + q + 5);
    if (total == 0)
        return EndsWithFrameTail(reply);
    const qint64 whole = q + kMenuDataOffset + total + 1;
    return whole > capacity || reply.size() >= whole;
}

bool EndsWithFrameTail(QByteArrayView reply)
{
    return reply.endsWith(QByteArrayView(kFrameTail, 3));
}

Result<QByteArray> UnpackMenuPayload(QByteArrayView data)
{
    const int32_t magic = FindMem(QByteArrayView(kPayloadMagic, 4), data);
    if (magic < 0 || data.size() - magic < kPayloadHeader)
        return fail(QStringLiteral("the file header (4A 5A 01 00) is not in the returned data: %1")
                        .arg(BytesToHexText(data.first(qMin<qsizetype>(data.size(), 16)))));
    const QByteArrayView payload = data.sliced(magic);
    const uint32_t unpacked = qFromLittleEndian<uint32_t>(payload.data() + 4);
    if (unpacked == 0)
        return fail(QStringLiteral("the menu unpacks to nothing: the printer holds no menu"));
    if (unpacked > kMaxMenuBytes)
        return fail(QStringLiteral("the menu would unpack to %1 bytes, more than %2")
                        .arg(unpacked)
                        .arg(kMaxMenuBytes));
    auto menu = inflateMenu(payload.sliced(kPayloadHeader), unpacked);
    if (!menu)
        return fail(QStringLiteral("the menu's zlib stream is damaged or shorter than %1 bytes")
                        .arg(unpacked));
    return std::move(*menu);
}

} // namespace ps
