/*
 * Passes a command to the printer's driver through the spooler and brings the reply back. The
 * command, the wanted count and the printer name are laid out in a shared section, whose data area
 * later holds the reply in place of the command. The in-process guard is taken before the section
 * lock, and both are let go when the exchange ends. The two TimeData functions use the spooler
 * directly, with neither section nor lock. Spooler results are also left as the last error.
 */
#include "DriverChannel.h"

#include "ExchangeGuard.h"
#include "platform/LastError.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "platform/TraceRecorder.h"

#include <QtEndian>
#include <cstring>

namespace ps {

bool DriverWriteAndRead(const QString& printer, QByteArrayView command, int32_t& replyLength,
                        char* reply, int32_t replyCapacity)
{
    const ExchangeGuard guard;
    if (!guard.held())
        return false;
    Spooler& spooler = Platform::spooler();
    // A command the section cannot hold is not sent in part.
    if (!spooler.canOpen(printer) || command.size() > qsizetype(DriverSection::kDataCapacity))
        return false;
    // The section stays mapped for the run: made at the first exchange, removed at its end.
    // Other runs of the user share it: the lock keeps their exchanges from crossing.
    DriverChannelSection& section = Platform::driverChannelSection();
    const auto channelLock = section.lockExchange();
    if (!channelLock)
        return false;
    uint8_t* base = section.data();
    if (!base)
        return false;
    const QString& sectionName = section.name();

    const auto commandLength = uint32_t(command.size());
    qToLittleEndian<uint32_t>(DriverSection::kSize, base + DriverSection::kSectionSizeOffset);
    // The field is unsigned, so a negative count goes out as 0; -1 would otherwise read as
    // 4294967295.
    qToLittleEndian<uint32_t>(uint32_t(qMax(0, replyLength)),
                              base + DriverSection::kReadLengthOffset);
    // The name: UTF-16LE, at most 31 characters and the terminator.
    std::memset(base + DriverSection::kPrinterNameOffset, 0, DriverSection::kPrinterNameBytes);
    // The name area has just been zeroed, so the unit after the last copied character ends the
    // name and nothing of a longer earlier name remains.
    const QString shortName = printer.left(DriverSection::kPrinterNameBytes / 2 - 1);
    for (qsizetype i = 0; i < shortName.size(); ++i)
        qToLittleEndian<uint16_t>(shortName[i].unicode(),
                                  base + DriverSection::kPrinterNameOffset + 2 * i);
    qToLittleEndian<uint32_t>(commandLength, base + DriverSection::kWriteLengthOffset);
    if (commandLength > 0)
        std::memcpy(base + DriverSection::kDataOffset, command.data(), commandLength);

    trace::record("driver", trace::Direction::ToPrinter, QStringLiteral("ok"),
                  QByteArrayView(command));
    // The four bytes asked for here carry only the driver's verdict; the reply itself arrives in
    // the section.
    const PrinterDataReply answer = spooler.getPrinterData(printer, sectionName, 4);

    // The driver's count is not trusted beyond the section or the caller's buffer.
    const uint32_t reported = qFromLittleEndian<uint32_t>(base + DriverSection::kReadLengthOffset);
    const int32_t count =
        int32_t(qMin<uint32_t>(reported, DriverSection::kDataCapacity));
    // With 20 bytes reported and a capacity of 8, the caller gets 8. The count is set even when
    // the exchange then turns out to have failed.
    replyLength = qMin(count, qMax(0, replyCapacity));
    if (reply && replyLength > 0)
        std::memcpy(reply, base + DriverSection::kDataOffset, size_t(replyLength));

    // The emptiness test must come before the first byte is read. A zero first byte means failure
    // even though the spooler call itself succeeded.
    const bool ok =
        answer.error == kErrorSuccess && !answer.data.isEmpty() && uint8_t(answer.data[0]) != 0;
    trace::record("driver", trace::Direction::FromPrinter,
                  ok ? QStringLiteral("ok") : answer.error ? trace::outcomeOf(answer.error)
                                                           : QStringLiteral("failed"),
                  QByteArrayView(reinterpret_cast<const char*>(base + DriverSection::kDataOffset),
                                 count));
    // Set after the trace call, so nothing done there can replace it. When only the driver
    // reported failure, the last error is success although the result is false.
    SetLastError(answer.error);
    return ok;
}

bool GetPrinterTimeData(const QString& printer, QByteArray& buffer, uint32_t size)
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(printer))
        return false;
    const PrinterDataReply answer = spooler.getPrinterData(printer, QStringLiteral("TimeData"), size);
    SetLastError(answer.error);
    buffer = answer.data.left(qsizetype(size));
    return answer.error == kErrorSuccess;
}

bool SetPrinterTimeData(const QString& printer, const QString& text, uint32_t size)
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(printer))
        return false;
    // The size counts bytes, not characters: 40 lets through at most 20 UTF-16 units.
    const QByteArray data = toUtf16LE(text).left(qsizetype(size));
    const uint32_t error =
        spooler.setPrinterData(printer, QStringLiteral("TimeData"), kRegSz, data);
    SetLastError(error);
    return error == kErrorSuccess;
}

} // namespace ps
