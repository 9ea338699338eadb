// The menu download: model query (04 0F) and menu read (06 03).

#include "ConfigFromScheme.h"
#include "Firmware.h"

#include "platform/OwnFiles.h"

#include <QFileInfo>
#include <zlib.h>

namespace ps::vprinter {

namespace {

// The program reads the menu reply into a buffer of this size.
constexpr qsizetype kProgramReadBuffer = 32767;
constexpr qsizetype kMenuHeaderBytes = 11;

} // namespace

QByteArray buildMenuPayload(const QByteArray& menuText)
{
    uLongf packedSize = compressBound(uLong(menuText.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(menuText.constData()), uLong(menuText.size()),
                  Z_BEST_COMPRESSION)
        != Z_OK)
        return {};
    packed.truncate(qsizetype(packedSize));

    QByteArray payload("\x4A\x5A\x01\x00", 4);
    detail::appendLe32(payload, uint32_t(menuText.size()));
    payload += QByteArray(8, '\0');
    payload += packed;
    return payload;
}

namespace detail {

namespace {

// A kept packed menu: this head, the length and CRC-32 of the bytes the menu comes from (its
// text, or the scheme it is taken out of), the length and CRC-32 of the payload, all 32-bit
// little-endian numbers, then the payload.
constexpr QByteArrayView kKeptMenuHead = "PACKED MENU 1\n";

QByteArray lengthAndCrc(QByteArrayView bytes)
{
    QByteArray out;
    appendLe32(out, uint32_t(bytes.size()));
    appendLe32(out,
               uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                              uInt(bytes.size()))));
    return out;
}

// The payload of the printer's menu, packed at most once while the menu stays the same.
QByteArray menuPayloadOf(const PrinterConfig& config)
{
    if (config.packedMenuFile.isEmpty()) {
        const QByteArray text = menuTextOf(config);
        return text.isEmpty() ? QByteArray() : buildMenuPayload(text);
    }
    const QByteArray& source = config.menuText.isEmpty() ? config.menuScheme : config.menuText;
    const QByteArray key = kKeptMenuHead.toByteArray() + lengthAndCrc(source);
    // The text is never more than twice its source, and packing never makes it much larger.
    const qsizetype payloadAt = key.size() + 8;
    const qint64 limit = payloadAt + 16 + qint64(compressBound(uLong(2 * source.size() + 1)));
    const auto kept = ReadRegularFile(config.packedMenuFile, limit, false);
    if (kept && kept->size() > payloadAt && kept->startsWith(key)) {
        const QByteArrayView payload = QByteArrayView(*kept).sliced(payloadAt);
        if (kept->sliced(key.size(), 8) == lengthAndCrc(payload))
            return payload.toByteArray();
    }
    const QByteArray text = menuTextOf(config);
    if (text.isEmpty())
        return {};
    const QByteArray payload = buildMenuPayload(text);
    // A file that cannot be written only costs the packing again in the next run; a folder
    // that is not the user's own keeps nothing.
    if (!payload.isEmpty() && OwnFolder(QFileInfo(config.packedMenuFile).absolutePath()))
        (void)WriteFileAtomically(config.packedMenuFile, key + lengthAndCrc(payload) + payload);
    return payload;
}

void modelQuery(Firmware& fw, const Command& cmd)
{
    // The length byte, then the challenge; the CRC covers the challenge bytes received.
    const QByteArrayView challenge =
        cmd.params.isEmpty()
            ? QByteArrayView()
            : cmd.params.sliced(1, std::min<qsizetype>(cmd.param(0), cmd.params.size() - 1));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0),
                            reinterpret_cast<const Bytef*>(challenge.data()),
                            uInt(challenge.size()));
    const QByteArray name = fw.config.modelName.toUtf8().left(255);
    QByteArray params;
    appendLe32(params, uint32_t(crc));
    params += QByteArray(2, '\0');
    params += char(name.size());
    params += name;
    params += '\0';  // the name also ends with a zero byte, for readers that ignore N
    fw.reply(makeFrame(0x04, 0x0F, params));
}

void menuRead(Firmware& fw)
{
    if (fw.config.hasMenu && fw.menuPayload.isEmpty())
        fw.menuPayload = menuPayloadOf(fw.config);
    const QByteArray payload = fw.config.hasMenu ? fw.menuPayload : QByteArray();
    // 06 03, T = the length of the payload, two unused bytes.
    QByteArray header("\x1B\x1D\x1E\x06\x03", 5);
    appendLe32(header, uint32_t(payload.size()));
    header += QByteArray(2, '\0');
    if (payload.isEmpty()) {
        fw.reply(header + "\x1B\x1D\x1F");
        return;
    }
    // The program takes the data after the header up to one byte before the end of what it
    // read, so one byte follows the payload. A reply that would not fit its buffer goes as
    // the header alone, and the payload as a transfer of T bytes of its own.
    if (kMenuHeaderBytes + payload.size() + 1 <= kProgramReadBuffer)
        fw.reply(header + payload + '\x1B');
    else
        fw.reply(header, payload);
}

} // namespace

bool handleMenuFrame(Firmware& fw, const Command& cmd, int64_t /*nowMs*/)
{
    if (cmd.is(0x04, 0x0F)) {
        modelQuery(fw, cmd);
        return true;
    }
    if (cmd.is(0x06, 0x03)) {
        menuRead(fw);
        return true;
    }
    return false;
}

} // namespace detail

} // namespace ps::vprinter
