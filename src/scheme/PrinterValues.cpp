// The scheme model's names for moving values between the printer and the model: each reads the
// process values (printer, page, item, paths) once and hands the work to the functions that
// take their inputs (page reads, item reads, the values file, the USB exchange).
#include "ItemValue.h"
#include "PageValues.h"
#include "ProcessValues.h"
#include "SchemeOptions2.h"
#include "ValuesFile.h"
#include "comm/CommandFrames.h"
#include "comm/PortLists.h"
#include "comm/SpoolerQueries.h"
#include "comm/UsbExchange.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"

#include <QFile>
#include <QLocale>

namespace ps {

namespace {

// The printer's USB number when it is online on a USB port, else -1.
int32_t onlineUsbNumber(const QString& printer)
{
    // Port names are matched with "USB" in capitals. A failed lookup, an offline printer and a
    // port of another kind all give the same -1, so a caller that must tell them apart has to ask
    // GetPrinterPort again, as ReadPageFromPrinter does.
    QString port;
    bool online = false;
    if (!GetPrinterPort(printer, port, online) || !online || !port.contains(u"USB"))
        return -1;
    return GetUSBPortIndex(port);
}

// Unlike onlineUsbNumber, this accepts a port of any kind and tells the user when it fails. An
// online printer that is not on USB therefore passes here without a message and is turned down
// later, silently, by DoWriteAndReadPrinter.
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
    const QDateTime local = LocalWallClock(Platform::clock());
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format the letter t stands for the time zone, so "HH:mm:ss t" becomes
    // "HH:mm:ss". The space goes with it, so none is left at the end.
    time.remove(QStringLiteral(" t"));
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(local.time(), time);
}

} // namespace

// Gathers the settings that every exchange of this model shares. The callers add the reply sizes,
// the frame-head choice and the completion test themselves.
UsbExchangeRequest TSchemeOptions2::usbRequest(int32_t usbPrinter, const QString& command,
                                               bool read, bool resetFirst, int32_t extraTimeout)
{
    UsbExchangeRequest request;
    request.usbPrinter = usbPrinter;
    request.commandHex = command;
    request.read = read;
    // With AffirmReadDisable set, the wait is a flat 1500 ms and extraTimeout has no effect.
    // Otherwise the two add up: a TimeOutPage of 3500 and an extra 10 give 3510.
    request.timeoutMs = m_Sections.AffirmReadDisable ? 1500 : m_Sections.TimeOutPage + extraTimeout;
    request.resetFirst = resetFirst;
    request.sleepBeforeReadMs = m_Sections.SleepBeforeRead;
    request.record.stateFile = PrinterStateFilePath();
    // These two point at fields of TheRun, so the outcome of one exchange is still there for the
    // next one and for the rest of the program.
    request.record.readCount = &ReadCount;
    request.record.lastOutcome = &LastReadOk;
    request.record.readOnLastFail = m_Sections.ReadOnLastFail;
    // The callback holds this, so the request must not outlive the model it was made from.
    request.record.disableReadConfirmation = [this] { SetAffirmReadDisableStatus(true); };
    return request;
}

// readLength goes both ways: on entry it is the number of bytes wanted, and after a read that
// copied something it is the number received. On failure, or when nothing is to be copied, it
// keeps the caller's number.
bool TSchemeOptions2::DoWriteAndReadPrinter(int32_t usbPrinter, const QString& command,
                                            char* reply, int32_t replySize, int32_t& readLength,
                                            bool read, bool resetFirst, int32_t extraTimeout,
                                            bool findHead,
                                            std::function<bool(QByteArrayView)> complete)
{
    UsbExchangeRequest request = usbRequest(usbPrinter, command, read, resetFirst, extraTimeout);
    request.replyComplete = std::move(complete);
    request.readLength = readLength;
    // The buffer must have room for one byte more than replySize says: WritePrinter passes 1023
    // for its array of 1024. Without a buffer the capacity is 0.
    request.replyCapacity = reply ? replySize + 1 : 0;
    request.fromFrameHead = findHead;
    const Result<QByteArray> received = ExchangeOverUsb(std::move(request));
    if (!received)
        return false;
    if (read && readLength > 0 && reply) {
        // Copies every byte received and adds no terminator, so the fit rests on the capacity set
        // above and the caller must go by readLength.
        std::copy(received->cbegin(), received->cend(), reply);
        readLength = int32_t(received->size());
    }
    return true;
}

bool TSchemeOptions2::DoWriteAndReadPrinter(const QString& printer, const QString& command,
                                            char* reply, int32_t replySize, int32_t& readLength,
                                            bool read, bool resetFirst, int32_t extraTimeout,
                                            bool findHead,
                                            std::function<bool(QByteArrayView)> complete)
{
    // The port is looked up anew for each call, so a printer that went offline or moved to another
    // port since the last one is noticed here.
    const int32_t number = onlineUsbNumber(printer);
    if (number < 0)
        return false;
    return DoWriteAndReadPrinter(number, command, reply, replySize, readLength, read, resetFirst,
                                 extraTimeout, findHead, std::move(complete));
}

bool TSchemeOptions2::WritePrinter(const char* pBufWrite, int32_t nBufWrite)
{
    if (!printerReachable(CurrentPrinter))
        return false;
    char reply[1024];
    // Since read is false, DoWriteAndReadPrinter leaves reply and readLength alone; here they only
    // supply the sizes that go into the request.
    int32_t readLength = 1024;
    return DoWriteAndReadPrinter(CurrentPrinter, BytesToHexText(QByteArrayView(pBufWrite, nBufWrite)),
                                 reply, 1023, readLength, false, false, 0, true);
}

bool TSchemeOptions2::WriteAndReadPrinter(const char* pBufWrite, int32_t nBufWrite, char* reply,
                                          int32_t replySize, int32_t& readLength, bool findHead)
{
    if (!printerReachable(CurrentPrinter))
        return false;
    // The 10 lengthens the page timeout by that many milliseconds, unless AffirmReadDisable fixes
    // it.
    return DoWriteAndReadPrinter(CurrentPrinter, BytesToHexText(QByteArrayView(pBufWrite, nBufWrite)),
                                 reply, replySize, readLength, true, false, 10, findHead);
}

bool TSchemeOptions2::GetItemValueFromPrinter(int32_t& iPrinterItemValue)
{
    TSettingItem item;
    GetItem(CurrentPage, CurrentItem, item);
    const auto value = ReadItemValue(CurrentPrinter, m_Sections, item);
    if (!value)
        return false;
    // A read can succeed and still bring no value. The result is then true and iPrinterItemValue
    // keeps what the caller put in it, so it should be set before the call.
    if (*value)
        iPrinterItemValue = **value;
    return true;
}

bool TSchemeOptions2::GetPrinterValues_ForPage(int32_t usbPrinter, uint8_t page)
{
    return bool(readPageValues(usbPrinter, page));
}

// Sends one request for the whole page and stores the answer only when the read succeeded, so a
// failure leaves the page's current values as they were.
Status TSchemeOptions2::readPageValues(int32_t usbPrinter, uint8_t page)
{
    ArrSettingItems* items = listOfPage(page);
    if (!items)
        return fail(QStringLiteral("the scheme has no page %1").arg(page));
    // The lambda captures by reference and is used only while ReadPageValues runs; it must not be
    // kept beyond that call.
    const auto values = ReadPageValues(m_Sections, *items, [&](const QString& command) {
        constexpr int32_t kReadLength = 4096;
        // WriteReadDelay is passed as the extra timeout, so a scheme with a slow printer waits
        // longer for its pages.
        UsbExchangeRequest request = usbRequest(usbPrinter, command, true, false,
                                                int32_t(m_Sections.WriteReadDelay));
        request.readLength = kReadLength;
        request.replyCapacity = kReadLength;
        request.fromFrameHead = true;
        return ExchangeOverUsb(std::move(request));
    });
    if (!values)
        return fail(values.error());
    storeValues(*items, *values);
    return {};
}

void TSchemeOptions2::SetAllCurrentValues_ForPage(const char* bytes, int32_t count, uint8_t page)
{
    // An unknown page or an empty reply is dropped here without a report, because the method has
    // no way to return one.
    ArrSettingItems* items = listOfPage(page);
    if (!items || count <= 0)
        return;
    // A reply that names no item of the page changes nothing.
    if (const auto values = ParsePageReply(QByteArrayView(bytes, count), *items))
        storeValues(*items, *values);
}

// Pairs values with items by position, so the values must come in the order of the same list they
// were parsed for. Items the reply did not name are overwritten with kValueNotRead and do not keep
// an older value.
void TSchemeOptions2::storeValues(ArrSettingItems& items, const std::vector<int32_t>& values)
{
    for (size_t i = 0; i < items.size() && i < values.size(); ++i)
        items[i].ValueCurrent = values[i];
}

Status TSchemeOptions2::ReadPageFromPrinter(uint8_t page)
{
    const int32_t number = onlineUsbNumber(CurrentPrinter);
    if (number < 0) {
        // Said as the user would act on it: an offline printer is switched on or its queue
        // started; a network printer is read over USB only.
        QString port;
        bool online = false;
        if (GetPrinterPort(CurrentPrinter, port, online) && !online)
            return fail(QStringLiteral("the printer %1 is offline (its queue is stopped or it "
                                       "is switched off)")
                            .arg(CurrentPrinter));
        return fail(QStringLiteral("the printer %1 is not on a USB port; its values are read "
                                   "over USB only")
                        .arg(CurrentPrinter));
    }
    // Past this point the USB number is known, and a failure carries the reason given by the
    // exchange or the parser.
    return readPageValues(number, page);
}

Status TSchemeOptions2::CreatePrinterValuesIni_ForPage(uint8_t page)
{
    // The old file stays until this run's file is renamed over it (another run may be writing
    // it right now); only a failed read takes it away, so that no stale values are left.
    const QString path = CurrentValuesFilePath();
    // Must come before the titles are made: it refreshes the ValueCurrent fields that GetItem
    // copies out below.
    const Status read = ReadPageFromPrinter(page);
    if (!read) {
        QFile::remove(path);
        return read;
    }

    // One entry per item, in item order. An entry without a string means the value was not read,
    // while an empty string means that it was read but has no title.
    std::vector<std::optional<QString>> titles;
    const int32_t count = GetItemLength(page);
    for (int32_t i = 0; i < count; ++i) {
        TSettingItem item;
        GetItem(page, i, item);
        if (item.ValueCurrent == kValueNotRead) {
            // The empty entry holds the item's place; skipping it would shift every later title to
            // the wrong item.
            titles.emplace_back();
            continue;
        }
        QString title;
        GetTitleFromValue(page, i, title, item.ValueCurrent);
        titles.emplace_back(title);
    }
    return WriteCurrentValuesFile(path, localDateTimeText(), titles);
}

} // namespace ps
