/*
 * Sends the current item's set instruction by one of three routes and, on the USB route, shows
 * part of the printer's answer. btnSetClick picks the route: a write to the chosen port or file on
 * the port page, a spooler job when no USB index is found, or a direct USB write. After a direct
 * write, ReadSettingReply runs the instruction through the scheme and cuts the item's bytes out of
 * the reply. m_replyFault carries the reason for a failed read back to btnSetClick, which shows
 * it.
 */
#include "uNormalSet.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/CommandFrames.h"
#include "comm/PortLists.h"
#include "comm/RawJobs.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"

#include <QHBoxLayout>
#include <vector>

namespace ps {

namespace {

// The CurrentPage value at which btnSetClick writes to CurrentPort and skips the online check and
// the reply.
constexpr uint8_t kPortPage = 100;

} // namespace

TNormalSet::TNormalSet(QWidget* owner) : QDialog(owner, inkjet::kDialogFlags)
{
    setObjectName(QStringLiteral("NormalSet"));
    // This copy only fills the captions; the click and the reply reading ask DialogItem again for
    // the instruction and the rule.
    const TSettingItem item = inkjet::DialogItem();
    setWindowTitle(MessageTable.ParametersCaption);
    lblReturnInfo = inkjet::NewLabel(this, "lblReturnInfo", item.Explain);
    lblReturn = inkjet::NewLabel(this, "lblReturn");
    QFont bold = lblReturn->font();
    bold.setBold(true);
    lblReturn->setFont(bold);
    lblReturn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblReturn->setMinimumHeight(24);
    lblReturnInfo->setBuddy(lblReturn);
    // The value label starts empty, so it gets a spoken name of its own: the explanation, or the
    // title where the item has none.
    lblReturn->setAccessibleName(item.Explain.isEmpty() ? item.Title : item.Explain);
    grpInfo = inkjet::NewInfoGroup(this, "grpInfo", lblInfo);
    grpInfo->setTitle(MessageTable.ParametersNoteTitle);
    lblInfo->setText(item.Note);

    btnSet = inkjet::NewButton(this, "btnSet", MessageTable.ParametersBtnSet);
    btnCancel = inkjet::NewButton(this, "btnCancel", MessageTable.ParametersBtnCancel);
    btnSet->setDefault(true);
    connect(btnSet, &QPushButton::clicked, this, &TNormalSet::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TNormalSet::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReturnInfo);
    layout->addWidget(lblReturn);
    layout->addWidget(grpInfo, 1);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void TNormalSet::btnSetClick()
{
    const TSettingItem item = inkjet::DialogItem();
    const QByteArray bytes = HexStrToAnsi(item.SetInstruction.trimmed(), false);
    if (bytes.isEmpty()) {
        // An item without a set instruction has nothing to send.
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
        return;
    }
    if (CurrentPage == kPortPage) {
        // The port or file chosen on the port page; the printer is not asked for.
        if (WritePortFile(bytes.constData(), bytes.size(), CurrentPort))
            inkjet::Say(MessageTable.SetPrinterSuccessI, MessageIcon::Information);
        else
            inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
        return;
    }
    const std::optional<QString> port = inkjet::CheckOnline();
    if (!port)
        return;
    // A port without USB in its name gets -1, the same as a failed lookup would if it is negative,
    // so both go to the spooler below.
    const int32_t usbIndex = port->contains(u"USB") ? GetUSBPortIndex(*port) : -1;
    if (usbIndex < 0) {
        // The spooler only takes the job and no reply is read on this route, so success gets a
        // message different from that of a confirmed set.
        if (SpoolRawData(CurrentPrinter, bytes, QStringLiteral("Printer setting job")))
            inkjet::Say(MessageTable.SetPrinterCantAffirm, MessageIcon::Information);
        else
            inkjet::Say(MessageTable.SetPrinterFailRetry, MessageIcon::Error);
        return;
    }
    if (!SendSettingDirect(bytes, usbIndex)) {
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
        return;
    }
    // For this icon the set is finished once the bytes are written; no reply is read and the label
    // stays as it is.
    if (item.Icon == u"Ink_Adjust") {
        inkjet::Say(MessageTable.SetPrinterSuccessI, MessageIcon::Information);
        return;
    }
    Platform::clock().sleepMs(SchemeOptions ? SchemeOptions->GlobalInfos().SleepBeforeRead : 0);
    const bool read = ReadSettingReply(usbIndex, m_iPrinterItemValue);
    // A fault text means the item's rule or the reply's length was wrong, and that ends the set. A
    // read that failed without one can still be accepted by AffirmReadDisable below, and then the
    // label shows the text gathered so far, unchanged.
    if (!read && !m_replyFault.isEmpty()) {
        inkjet::Say(m_replyFault, MessageIcon::Error);
        return;
    }
    if (read || inkjet::AffirmReadDisable()) {
        btnCancel->setText(MessageTable.ParametersBtnReturn);
        lblReturn->setText(m_iPrinterItemValue);
    } else {
        inkjet::Say(MessageTable.SetPrinterTimeout, MessageIcon::Error);
    }
}

void TNormalSet::btnCancelClick()
{
    close();
}

bool TNormalSet::SendSettingDirect(const QByteArray& bytes, int32_t usbIndex)
{
    return SendUSBPortData(bytes, usbIndex);
}

bool TNormalSet::ReadSettingReply(int32_t usbIndex, QString& text)
{
    m_replyFault.clear();
    if (!SchemeOptions)
        return false;
    const TSettingItem item = inkjet::DialogItem();
    // The item must say which bytes to show before anything is read for it.
    const std::optional<inkjet::ReplyBytes> range =
        inkjet::SettingReplyRange(item.RuleValues.RuleTitle);
    if (!range) {
        m_replyFault = DesignCaptions.SettingReplyRuleInvalid;
        return false;
    }
    // The call is told of one byte less than the buffer holds.
    std::vector<char> buffer(inkjet::kSettingReplyBuffer, '\0');
    int32_t readLength = inkjet::kSettingReplyBuffer;
    if (!SchemeOptions->DoWriteAndReadPrinter(
            usbIndex, item.SetInstruction.trimmed(), buffer.data(),
            inkjet::kSettingReplyBuffer - 1, readLength, true, false,
            int32_t(SchemeOptions->GlobalInfos().WriteReadDelay), true))
        return false;
    // The clamp keeps the copy inside the buffer whatever length comes back: a negative one gives
    // an empty reply, a larger one stops at kSettingReplyBuffer.
    const QByteArray reply(buffer.data(), std::clamp(readLength, 0, inkjet::kSettingReplyBuffer));
    const std::optional<QString> shown = inkjet::SettingReplyText(*range, reply);
    if (!shown) {
        // Names the first and last byte the rule wanted. A start of 5 with a count of 3 reports 5
        // and 7.
        m_replyFault = DesignCaptions.SettingReplyShort.arg(range->start).arg(
            range->start + range->count - 1);
        return false;
    }
    // Reached only when the whole range was found, so a failed read never leaves a partial piece
    // in the text.
    text += *shown;
    return true;
}

} // namespace ps
