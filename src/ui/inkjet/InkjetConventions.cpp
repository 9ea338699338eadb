/*
 * Gathers the steps the inkjet dialogs share: fetching the scheme item, checking that the printer
 * is there and idle, passing bytes through the driver, and reading a value back. The functions
 * work on the globals CurrentPrinter and SchemeOptions, so these must be set beforehand. The
 * online and busy checks show their own message box, and the caller only has to stop; Send,
 * Exchange and SendHexText return a failure and leave the message to the caller.
 */
#include "InkjetConventions.h"

#include "comm/CommandFrames.h"
#include "comm/DriverChannel.h"
#include "comm/SpoolerQueries.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"
#include "ui/common/FormSupport.h"

#include <vector>

namespace ps::inkjet {

TSettingItem DialogItem()
{
    TSettingItem item;
    if (SchemeOptions)
        SchemeOptions->GetItem(CurrentPage, CurrentItem, item);
    return item;
}

QString ModelCode()
{
    return SchemeOptions ? SchemeOptions->GlobalInfos().SettingCommand : QString();
}

bool AffirmReadDisable()
{
    return SchemeOptions && SchemeOptions->GlobalInfos().AffirmReadDisable;
}

MessageAnswer Say(const QString& text, MessageIcon icon, const QString& caption)
{
    // Only a question offers Cancel, so the answer matters to the caller in that case alone.
    const MessageButtons buttons =
        icon == MessageIcon::Question ? MessageButtons::OkCancel : MessageButtons::Ok;
    return Platform::ui().messageBox(text, caption.isEmpty() ? MessageTable.HintTitle : caption,
                                     icon, buttons);
}

std::optional<QString> CheckOnline(PortRecord record)
{
    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    // Recorded before the online test, so CurrentPort changes even when the printer turns out to
    // be offline.
    if (record == PortRecord::CurrentPort)
        CurrentPort = port;
    if (!online) {
        Say(MessageTable.PrinterNotFound, MessageIcon::Error);
        return std::nullopt;
    }
    return port;
}

bool PrinterBusy(const TUSBPrinterPort& usbPort, const QString& port)
{
    uint8_t status = 0;
    // A status that cannot be read counts as not busy and does not hold the caller back.
    if (!usbPort.GetPrinterStatusByte(port, status) || status != 31)
        return false;
    Say(MessageTable.WaitingForPrinterWork, MessageIcon::Error);
    return true;
}

std::optional<QString> CheckReady(const TUSBPrinterPort& usbPort, PortRecord record)
{
    // The status is asked for only once a port is known, so at most one message box appears.
    std::optional<QString> port = CheckOnline(record);
    if (port && PrinterBusy(usbPort, *port))
        return std::nullopt;
    return port;
}

Status Send(QByteArrayView command)
{
    if (command.isEmpty())
        return fail(QStringLiteral("no command to send"));
    int32_t replyLength = 0;
    char unused = 0;
    if (!DriverWriteAndRead(CurrentPrinter, command, replyLength, &unused, 0))
        return fail(QStringLiteral("the printer's driver did not take the command"));
    return {};
}

Result<QByteArray> Exchange(QByteArrayView command, int32_t replyLength)
{
    if (command.isEmpty() || replyLength <= 0)
        return fail(QStringLiteral("no command or no reply to read"));
    // The command buffer also takes the reply: it holds whichever is longer.
    std::vector<char> buffer(size_t(std::max<qsizetype>(command.size(), replyLength)));
    // Goes in as the length wanted and comes back as the length received. A 100-byte command with
    // an 8-byte reply uses a buffer of 100, a 4-byte command with a 64-byte reply one of 64.
    int32_t received = replyLength;
    if (!DriverWriteAndRead(CurrentPrinter, command, received, buffer.data(),
                            int32_t(buffer.size())))
        return fail(QStringLiteral("the printer did not answer"));
    // Keeps a reported length from reaching beyond the reply asked for, and so beyond the buffer.
    received = std::clamp(received, 0, replyLength);
    return QByteArray(buffer.data(), received);
}

Status SendHexText(QStringView text)
{
    const std::optional<QByteArray> bytes = HexTextBytes(text);
    if (!bytes)
        return fail(QStringLiteral("the command text is not hex: %1").arg(text));
    return Send(*bytes);
}

bool GetCurrentItemValueFromPrinterI(const ValueReader& read, int32_t& value,
                                     const std::function<void(int32_t)>& show)
{
    return GetCurrentItemValueFromPrinterI(read, value, show, NotFoundBox::PrinterNameWarning);
}

bool GetCurrentItemValueFromPrinterI(const ValueReader& read, int32_t& value,
                                     const std::function<void(int32_t)>& show,
                                     NotFoundBox notFound)
{
    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    if (!online) {
        if (notFound == NotFoundBox::HintError)
            Say(MessageTable.PrinterNotFound, MessageIcon::Error);
        else
            Say(MessageTable.PrinterNotFound, MessageIcon::Warning, CurrentPrinter);
        return false;
    }
    if (!port.contains(u"USB") && !port.contains(u"ZIZED")) {
        Say(MessageTable.PortNotSupport, MessageIcon::Error);
        return false;
    }
    if (read(value)) {
        // Calling an empty std::function would throw, so a caller may leave show out.
        if (show)
            show(value);
        return true;
    }
    // Where the scheme turns read confirmation off, a failed read is silent but still returns
    // false.
    if (!AffirmReadDisable())
        Say(MessageTable.PrinterStatusError, MessageIcon::Warning, MessageTable.ErrorTitle);
    return false;
}

bool ReadOnShow(const std::function<bool()>& wrapper)
{
    UiServices& ui = Platform::ui();
    ui.showWaiting(CurrentPrinter);
    const bool read = wrapper();
    // The pause follows a successful read only and runs under the waiting window, which is hidden
    // on both paths.
    if (read)
        SettlingPause();
    ui.hideWaiting();
    return read;
}

SetConfirmation ConfirmSet(const ValueReader& read)
{
    SetConfirmation result;
    result.readBack = read(result.value);
    // Confirmed can be true without a value having been read, so callers must test readBack before
    // they use value.
    result.confirmed = result.readBack || AffirmReadDisable();
    if (result.confirmed)
        Say(MessageTable.SetPrinterSuccessI, MessageIcon::Information);
    return result;
}

} // namespace ps::inkjet
