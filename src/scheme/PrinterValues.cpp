// Moving values between the printer and the scheme model: the USB worker's exchanges, the
// one-item read through the driver channel, the page read and the current-values file.
#include "ProcessValues.h"
#include "SchemeOptions2.h"
#include "messages/MessageTable.h"
#include "comm/CommandFrames.h"
#include "comm/DriverChannel.h"
#include "comm/PortLists.h"
#include "comm/SpoolerQueries.h"
#include "comm/ThreadRWPrinter.h"
#include "platform/Platform.h"
#include "platform/ProfileWriter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>

namespace ps {

namespace {

// The printer's USB number when it is online on a USB port, else -1.
int32_t onlineUsbNumber(const QString& printer)
{
    QString port;
    bool online = false;
    if (!GetPrinterPort(printer, port, online) || !online || !port.contains(u"USB"))
        return -1;
    return GetUSBPortIndex(port);
}

bool printerReachable(const QString& printer)
{
    QString port;
    bool online = false;
    if (GetPrinterPort(printer, port, online) && online)
        return true;
    Platform::ui().messageBox(MessageTable.PrinterNotFound, MessageTable.HintTitle,
                              MessageIcon::Error);
    return false;
}

// The user's short date and long time, without a time-zone name.
QString localDateTimeText()
{
    const Clock& clock = Platform::clock();
    const QDateTime local = clock.utcNow().addSecs(-60 * qint64(clock.timeZoneBiasMinutes()));
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QStringLiteral(" t"));
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(local.time(), time);
}

} // namespace

bool TSchemeOptions2::DoWriteAndReadPrinter(int32_t usbPrinter, const QString& command,
                                            char* reply, int32_t replySize, int32_t& readLength,
                                            bool read, bool resetFirst, int32_t extraTimeout,
                                            bool findHead)
{
    const int32_t timeout =
        m_Sections.AffirmReadDisable ? 1500 : m_Sections.TimeOutPage + extraTimeout;
    RWPrinterRecord record;
    record.stateFile = PrinterStateFilePath();
    record.readCount = &ReadCount;
    record.lastOutcome = &LastReadOk;
    record.readOnLastFail = m_Sections.ReadOnLastFail;
    record.disableReadConfirmation = [this] { SetAffirmReadDisableStatus(true); };

    TRWPrinter worker(std::move(record));
    worker.SetParameters(usbPrinter, command, read, timeout, 0, resetFirst,
                         m_Sections.SleepBeforeRead, uint32_t(qMax(0, readLength)));
    worker.start();
    // Windows messages are handled while the worker runs; the wait ends as soon as it has.
    do {
        Platform::ui().processMessages();
    } while (!worker.wait(QDeadlineTimer(50)));

    const bool result = worker.Result();
    if (read && result && readLength > 0 && reply) {
        // Too much data, or no frame head when one is asked for: nothing usable came back.
        int32_t count = 0;
        readLength = worker.GetData(reply, replySize, findHead, count) ? count : 0;
    }
    return result;
}

bool TSchemeOptions2::DoWriteAndReadPrinter(const QString& printer, const QString& command,
                                            char* reply, int32_t replySize, int32_t& readLength,
                                            bool read, bool resetFirst, int32_t extraTimeout,
                                            bool findHead)
{
    const int32_t number = onlineUsbNumber(printer);
    if (number < 0)
        return false;
    return DoWriteAndReadPrinter(number, command, reply, replySize, readLength, read, resetFirst,
                                 extraTimeout, findHead);
}

bool TSchemeOptions2::WritePrinter(const char* pBufWrite, int32_t nBufWrite)
{
    if (!printerReachable(CurrentPrinter))
        return false;
    char reply[1024];
    int32_t readLength = 1024;
    return DoWriteAndReadPrinter(CurrentPrinter, BytesToHexText(QByteArrayView(pBufWrite, nBufWrite)),
                                 reply, 1023, readLength, false, false, 0, true);
}

bool TSchemeOptions2::WriteAndReadPrinter(const char* pBufWrite, int32_t nBufWrite, char* reply,
                                          int32_t replySize, int32_t& readLength, bool findHead)
{
    if (!printerReachable(CurrentPrinter))
        return false;
    return DoWriteAndReadPrinter(CurrentPrinter, BytesToHexText(QByteArrayView(pBufWrite, nBufWrite)),
                                 reply, replySize, readLength, true, false, 10, findHead);
}

bool TSchemeOptions2::GetItemValueFromPrinter(int32_t& iPrinterItemValue)
{
    TSettingItem item;
    GetItem(CurrentPage, CurrentItem, item);
    const QString command = m_Sections.InstructionGetValueClass + QStringLiteral(" 01 ") +
                            item.GetInstruction + u' ' + m_Sections.InstructionTail;
    const auto bytes = HexStrToBytesFixedStride(command);
    if (!bytes)
        return false; // a pair that is not hex: the read is abandoned
    constexpr int32_t kReplyLength = 64;
    char reply[kReplyLength] = {};
    int32_t readLength = kReplyLength;
    if (!DriverWriteAndRead(CurrentPrinter, *bytes, readLength, reply, kReplyLength))
        return false;
    // The reply is read at fixed places: the length byte at 7, the value from 8.
    const int length = uint8_t(reply[7]);
    if (const auto value =
            DecodeValueBytes(QByteArrayView(reply + 8, kReplyLength - 8), length, item.nParameterByte))
        iPrinterItemValue = *value;
    return true;
}

bool TSchemeOptions2::GetPrinterValues_ForPage(int32_t usbPrinter, uint8_t page)
{
    const ArrSettingItems* items = listOfPage(page);
    if (!items || items->empty())
        return false;
    QStringList codes;
    for (const TSettingItem& item : *items)
        codes.append(item.GetInstruction);
    const QString command = BuildGetValuesRequest(m_Sections.InstructionGetValueClass, codes,
                                                  m_Sections.InstructionTail);
    constexpr int32_t kReadLength = 4096;
    QByteArray reply(kReadLength, '\0');
    int32_t readLength = kReadLength;
    if (!DoWriteAndReadPrinter(usbPrinter, command, reply.data(), kReadLength - 1, readLength, true,
                               false, int32_t(m_Sections.WriteReadDelay), true))
        return false;
    const QByteArrayView received(reply.constData(), qBound(0, readLength, kReadLength));
    const int32_t at = ps::FindMem(m_Sections.ReturnPrefix, received);
    if (at < 0)
        return false;
    const QByteArrayView fromPrefix = received.sliced(at);
    SetAllCurrentValues_ForPage(fromPrefix.data(), int32_t(fromPrefix.size()), page);
    return true;
}

void TSchemeOptions2::SetAllCurrentValues_ForPage(const char* bytes, int32_t count, uint8_t page)
{
    ArrSettingItems* items = listOfPage(page);
    if (!items || count <= 6)
        return;
    auto byteAt = [&](int32_t i) { return i >= 0 && i < count ? uint8_t(bytes[i]) : uint8_t(0); };
    const int entries = byteAt(5);
    int32_t pos = 6;
    // Item code -> value; the first entry of a code counts.
    QHash<uint8_t, int32_t> values;
    for (int i = 0; i <= entries; ++i) {
        const uint8_t code = byteAt(pos);
        const int length = byteAt(pos + 1);
        if (length < 1 || length > 3)
            break;
        // Bytes beyond the reply read as zero, as in the zeroed reply buffer.
        const char valueBytes[3] = {char(byteAt(pos + 2)), char(byteAt(pos + 3)),
                                    char(byteAt(pos + 4))};
        const uint32_t width =
            size_t(i) < items->size() ? (*items)[size_t(i)].nParameterByte : 0;
        if (!values.contains(code))
            values.insert(code, *DecodeValueBytes(QByteArrayView(valueBytes, 3), length, width));
        pos += 2 + length;
        if (pos >= count - 5)
            break;
    }
    // An entry is named by its code in two hex digits, so only such instructions can match.
    for (TSettingItem& item : *items) {
        bool ok = false;
        const uint code = item.GetInstruction.size() == 2 ? item.GetInstruction.toUInt(&ok, 16) : 0;
        item.ValueCurrent = ok ? values.value(uint8_t(code), kValueNotRead) : kValueNotRead;
    }
}

void TSchemeOptions2::CreatePrinterValuesIni_ForPage(uint8_t page)
{
    const QString path = CurrentValuesFilePath();
    QFile::remove(path);
    const int32_t number = onlineUsbNumber(CurrentPrinter);
    if (number < 0 || !GetPrinterValues_ForPage(number, page))
        return;

    QString text = QStringLiteral("[CurrentValues]\r\nTime = ") + localDateTimeText() +
                   QStringLiteral("\r\n");
    const int32_t count = GetItemLength(page);
    for (int32_t i = 0; i < count; ++i) {
        TSettingItem item;
        GetItem(page, i, item);
        text += QString::number(i) + QStringLiteral(" = ");
        if (item.ValueCurrent != kValueNotRead) {
            QString title;
            GetTitleFromValue(page, i, title, item.ValueCurrent);
            const qsizetype cut = title.indexOf(QStringLiteral(" ("));
            if (cut >= 0)
                title.truncate(cut + 1);
            text += MessageTable.CurrentValue + title;
        }
        text += QStringLiteral("\r\n");
    }
    ReplaceFileContents(path, text.toUtf8());
}

} // namespace ps
