/*
 * Sends a screen unlock, a paper box unlock or a paper box lock command to the ink-jet printer.
 * The three command buttons' handlers only choose the hex text; sendLockFrame then checks the
 * printer, sends the text and tells the user the outcome. The screen code is taken from the scheme
 * at the moment of the click, while the two paper box texts are constants.
 */
#include "uLock.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"

namespace ps {

TLock::TLock(QWidget* owner) : QDialog(owner, inkjet::kDialogFlags)
{
    setObjectName(QStringLiteral("Lock"));
    setWindowTitle(DesignCaptions.LockCaption);
    btnMonitorLock = inkjet::NewButton(this, "btnMonitorLock", DesignCaptions.LockScreenUnlock);
    btnPaperLock = inkjet::NewButton(this, "btnPaperLock", DesignCaptions.LockPaperBoxUnlock);
    btnPaperBoxOpen = inkjet::NewButton(this, "btnPaperBoxOpen", DesignCaptions.LockPaperBoxLock);
    btnBack = inkjet::NewButton(this, "btnBack", DesignCaptions.LockBack);
    connect(btnMonitorLock, &QPushButton::clicked, this, &TLock::btnMonitorLockClick);
    connect(btnPaperLock, &QPushButton::clicked, this, &TLock::btnPaperLockClick);
    connect(btnPaperBoxOpen, &QPushButton::clicked, this, &TLock::btnPaperBoxOpenClick);
    connect(btnBack, &QPushButton::clicked, this, &TLock::btnBackClick);

    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {btnMonitorLock, btnPaperLock, btnPaperBoxOpen}) {
        button->setMinimumHeight(32);
        layout->addWidget(button);
    }
    layout->addSpacing(8);
    layout->addWidget(btnBack, 0, Qt::AlignRight);
    setMinimumWidth(260);

    m_USBPort = std::make_unique<TUSBPrinterPort>(true);
}

// Defaulted here, where TUSBPrinterPort is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TLock::~TLock() = default;

// An empty text stands for a command that could not be built. It is not sent and ends in the same
// message as a failed send, but only after the printer has passed the ready check.
void TLock::sendLockFrame(const QString& hexText)
{
    if (!inkjet::CheckReady(*m_USBPort))
        return;
    if (!hexText.isEmpty() && inkjet::SendHexText(hexText))
        inkjet::Say(MessageTable.InkFinish, MessageIcon::Information);
    else
        inkjet::Say(MessageTable.SetPrinterFail, MessageIcon::Error);
}

void TLock::btnMonitorLockClick()
{
    // The unlock parameter is the scheme's; one that is not two hex bytes sends nothing.
    const QString code = SchemeOptions ? SchemeOptions->GlobalInfos().ScreenUnlockCode : QString();
    sendLockFrame(inkjet::ScreenUnlockText(code).value_or(QString()));
}

void TLock::btnPaperLockClick()
{
    sendLockFrame(QString::fromLatin1(inkjet::kPaperBoxUnlockText));
}

void TLock::btnPaperBoxOpenClick()
{
    sendLockFrame(QString::fromLatin1(inkjet::kPaperBoxLockText));
}

void TLock::btnBackClick()
{
    close();
}

} // namespace ps
