// Fetching the printer's own menu: the model query with its CRC-checked challenge, the menu
// read (and a second read for a long menu), then the zlib payload inflated into the menu file.
#include "ProcessValues.h"
#include "SchemeOptions2.h"
#include "comm/CommandFrames.h"
#include "platform/Platform.h"
#include "platform/ProfileWriter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace ps {

namespace {

constexpr int32_t kReadLength = 32768;
constexpr int32_t kReplySize = kReadLength - 1;
const char kMenuReplyHead[] = "\x1B\x1D\x1E\x06\x03";
const char kPayloadMagic[] = "\x4A\x5A\x01\x00";
constexpr qsizetype kPayloadHeader = 16;

// The zlib stream after the payload header, inflated to exactly `size` bytes.
std::optional<QByteArray> inflateMenu(QByteArrayView stream, uint32_t size)
{
    QByteArray out(qsizetype(size), '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(size);
    const int status = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != size)
        return std::nullopt;
    return out;
}

} // namespace

QByteArray TSchemeOptions2::MenuChallenge()
{
    return QByteArray("\x3A\x91\x5C\x07\xE4\x28\x6B\xD3", 8);
}

bool TSchemeOptions2::GetPrinterMenuResources()
{
    const QString menuFile = MenuFilePath();
    QFile::remove(menuFile);
    Platform::ui().showWaiting(CurrentPrinter);
    m_strMenuError.clear();
    const bool ok = downloadMenu(m_strMenuError);
    Platform::ui().hideWaiting();
    return ok;
}

bool TSchemeOptions2::downloadMenu(QString& error)
{
    QByteArray buffer(kReadLength, '\0');

    // The model query: the printer proves itself with the CRC-32 of our challenge.
    const QByteArray challenge = MenuChallenge();
    const QString query = QStringLiteral("1B 1D 1E 04 0F 08 ") + BytesToHexText(challenge) +
                          QStringLiteral(" 1B 1D 1F");
    int32_t readLength = kReadLength;
    if (!DoWriteAndReadPrinter(CurrentPrinter, query, buffer.data(), kReplySize, readLength, true,
                               m_Sections.ClearBeforeReadMenu,
                               int32_t(m_Sections.WriteReadDelay), false)) {
        error = QStringLiteral("stage 0: the model cannot be obtained from the printer");
        return false;
    }
    QByteArrayView received(buffer.constData(), qBound(0, readLength, kReadLength));
    char crc[4];
    qToLittleEndian<uint32_t>(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(challenge.constData()),
                                             uInt(challenge.size()))),
                              crc);
    const int32_t p = FindMem(QByteArrayView(crc, 4), received);
    if (p < 0) {
        error = QStringLiteral("stage 0.2: the correct CRC32 value is not in the returned data");
        return false;
    }
    // N at p + 6, then the name: N bytes, at most 32, ending at a zero byte.
    const int nameLength = p + 6 < received.size() ? uint8_t(received[p + 6]) : 0;
    const QByteArrayView afterCrc = received.sliced(qMin<qsizetype>(p + 7, received.size()));
    QByteArrayView model = afterCrc.first(std::min<qsizetype>({afterCrc.size(), 32, nameLength}));
    if (const qsizetype nul = model.indexOf('\0'); nul >= 0)
        model = model.first(nul);
    QDir().mkpath(WorkFolder());
    WriteProfileString(PrinterStateFilePath(), QStringLiteral("PrinterInfo"),
                       QStringLiteral("PrinterName"), QString::fromLocal8Bit(model));

    // The menu read.
    buffer.fill('\0');
    readLength = kReadLength;
    if (!DoWriteAndReadPrinter(CurrentPrinter, QStringLiteral("1B 1D 1E 06 03 1B 1D 1F"),
                               buffer.data(), kReplySize, readLength, true, false,
                               int32_t(m_Sections.ReadMenuDelay), false) ||
        readLength < 8) {
        error = QStringLiteral("stage 1: no data can be read from the printer");
        return false;
    }
    received = QByteArrayView(buffer.constData(), qBound(0, readLength, kReadLength));
    const int32_t q = FindMem(QByteArrayView(kMenuReplyHead, 5), received);
    if (q < 0 || q + 9 > received.size()) {
        error = QStringLiteral("stage 1: the command head is not in the returned data");
        return false;
    }
    const uint32_t total = qFromLittleEndian<uint32_t>(received.data() + q + 5);

    QByteArray second;
    QByteArrayView data;
    if (uint32_t(received.size()) < total) {
        // A long menu: read the announced length again, without writing anything.
        second = QByteArray(kReadLength, '\0');
        int32_t secondLength = int32_t(qMin<uint32_t>(total, uint32_t(INT32_MAX)));
        if (!DoWriteAndReadPrinter(CurrentPrinter, QString(), second.data(), kReplySize,
                                   secondLength, true, false, 10, false)) {
            error = QStringLiteral("stage 2: after the length was obtained, the file cannot be fetched");
            return false;
        }
        if (uint32_t(secondLength) != total) {
            error = QStringLiteral("stage 2: the length from the printer [%1] and the length read [%2] differ")
                        .arg(total)
                        .arg(secondLength);
            return false;
        }
        data = QByteArrayView(second.constData(), secondLength);
    } else if (total == 0) {
        error = QStringLiteral("stage 3: the file length is zero: the printer holds no menu file");
        return false;
    } else {
        const qsizetype from = qMin<qsizetype>(q + 11, received.size());
        data = received.sliced(from, qMax<qsizetype>(0, received.size() - 1 - from));
    }

    const int32_t magic = FindMem(QByteArrayView(kPayloadMagic, 4), data);
    if (magic < 0 || data.size() - magic < kPayloadHeader) {
        error = QStringLiteral("the file header (4A 5A 01 00) is not in the returned data: %1")
                    .arg(BytesToHexText(data.first(qMin<qsizetype>(data.size(), 16))));
        return false;
    }
    const QByteArrayView payload = data.sliced(magic);
    const uint32_t unpacked = qFromLittleEndian<uint32_t>(payload.data() + 4);
    if (unpacked > kMaxMenuBytes) {
        error = QStringLiteral("the menu would unpack to %1 bytes, more than %2")
                    .arg(unpacked)
                    .arg(kMaxMenuBytes);
        return false;
    }
    const auto menu = inflateMenu(payload.sliced(kPayloadHeader), unpacked);
    if (!menu) {
        error = QStringLiteral("the menu's zlib stream is damaged or shorter than %1 bytes").arg(unpacked);
        return false;
    }
    // Written beside and renamed: the menu file appears whole or not at all.
    if (!ReplaceFileContents(MenuFilePath(), *menu)) {
        error = QStringLiteral("the menu file cannot be written in %1").arg(WorkFolder());
        return false;
    }
    return true;
}

} // namespace ps
