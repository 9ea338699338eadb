/*
 * Runs a deep cleaning as three sends: the cleaning frame, a print job, and the cleaning frame
 * again. FormShow extracts the job to a file and stores its path in m_DepthWash_prn; btnSetClick
 * reads that file back before it sends anything. The sequence runs inside the click handler, with
 * waits between the sends and a waiting window that shows the step. A failed send ends it, so a
 * later step runs only after the earlier one went out.
 */
#include "uDepthClean.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/EmbeddedJobs.h"
#include "comm/inkjet/MaintenanceFrames.h"
#include "comm/Lib_USBPrinter.h"
#include "comm/SpoolerQueries.h"
#include "messages/MessageTable.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"
#include "ui/common/FormSupport.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>

namespace ps {

namespace {

constexpr int32_t kReadyWaitSeconds = 90;
// The deep-cleaning jobs are tens of kilobytes; a larger file is not one of them.
constexpr qint64 kMaxJobBytes = 16 << 20;

// Sends bytes with the direct-or-driver sender; true when they went out (1 or 2).
bool sendData(const QByteArray& bytes)
{
    // SendPrinterData wants a place for a reply length; the value is not used here, only the
    // return code.
    int32_t replyLength = 0;
    return SendPrinterData(CurrentPrinter, bytes.constData(), int32_t(bytes.size()), replyLength,
                           nullptr) > 0;
}

void sleepMs(int64_t ms)
{
    Platform::clock().sleepMs(ms);
}

} // namespace

TForm_DepthClean::TForm_DepthClean(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_DepthClean"));
    const TSettingItem item = inkjet::DialogItem();
    item_name = item.Name;
    setWindowTitle(item.Title);

    scbox_pic = new QScrollArea(this);
    scbox_pic->setObjectName(QStringLiteral("scbox_pic"));
    scbox_pic->setFrameShape(QFrame::NoFrame);
    scbox_pic->setMinimumSize(420, 260);
    picture = new QLabel;
    picture->setObjectName(QStringLiteral("scbox_picPicture"));
    picture->setAlignment(Qt::AlignCenter);
    // The label was made without a parent; setWidget takes ownership of it.
    scbox_pic->setWidget(picture);
    // Lets the label fill the area, so a small picture is centred instead of sitting in the
    // corner.
    scbox_pic->setWidgetResizable(true);

    grp1 = inkjet::NewInfoGroup(this, "grp1", lblInfo);
    grp1->setTitle(MessageTable.ParametersNoteTitle);
    lblInfo->setText(item.Explain);

    btnSet = inkjet::NewButton(this, "btnSet", MessageTable.btnInkset);
    btnClose = inkjet::NewButton(this, "btnClose", MessageTable.ParametersBtnReturn);
    btnSet->setDefault(true);
    connect(btnSet, &QPushButton::clicked, this, &TForm_DepthClean::btnSetClick);
    connect(btnClose, &QPushButton::clicked, this, &TForm_DepthClean::btnCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scbox_pic, 1);
    layout->addWidget(grp1);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TForm_DepthClean::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm_DepthClean::FormShow()
{
    // Written again on every show; the file stays after the dialog closes.
    m_DepthWash_prn = ExtractJob(item_name, item_name + QStringLiteral(".prn"));
    const QPixmap pixmap = LoadPicture(QStringLiteral("Img_") + inkjet::DialogItem().Icon);
    picture->setPixmap(pixmap);
    picture->setAccessibleName(windowTitle());
}

void TForm_DepthClean::showStep(const QString& text)
{
    showLabel(text);
    sleepMs(10);
}

void TForm_DepthClean::showLabel(const QString& text)
{
    Platform::ui().setWaitingText(text);
    // Lets the new text be painted before the handler goes on to its next wait or send.
    Platform::ui().processMessages();
}

void TForm_DepthClean::btnSetClick()
{
    // Without its job the cleaning cannot run its second step: nothing is started.
    std::optional<QByteArray> job;
    // The path is empty when no job was found, and the limit is 16 << 20 = 16,777,216 bytes. A
    // file that cannot be read and one that is empty lead to the same message below.
    if (!m_DepthWash_prn.isEmpty()) {
        if (auto bytes = ReadRegularFile(m_DepthWash_prn, kMaxJobBytes, false))
            job = std::move(*bytes);
    }
    if (!job || job->isEmpty()) {
        inkjet::Say(DesignCaptions.DeepCleanJobMissing.arg(item_name), MessageIcon::Error);
        return;
    }
    inkjet::Say(MessageTable.DeepClean2, MessageIcon::Information);
    // Refused while jobs are queued, before the waiting window opens and the first frame goes out.
    if (GetPrinterJobCount(CurrentPrinter) > 0) {
        inkjet::Say(MessageTable.mPrintQueue, MessageIcon::Error);
        return;
    }
    UiServices& ui = Platform::ui();
    ui.showWaiting(CurrentPrinter);
    showStep(MessageTable.WorkingStep + QStringLiteral(" 1"));
    if (sendData(inkjet::DeepCleaningFrame())) {
        // A printer not ready in time does not stop the cleaning: it gets 2 s more, so the pause
        // before step 2 is 7 s instead of 5.
        if (WaitPrinterReady(CurrentPrinter, kReadyWaitSeconds) != 1)
            sleepMs(2000);
        sleepMs(5000);

        showStep(MessageTable.WorkingStep + QStringLiteral(" 2"));
        if (!sendData(*job)) {
            showLabel(MessageTable.OperationFail + QStringLiteral(" 2"));
            sleepMs(2000);
        } else {
            sleepMs(2000);
            // Here the 2 s pause comes before the wait, and a printer still not ready gets 10 s
            // more before step 3.
            if (WaitPrinterReady(CurrentPrinter, kReadyWaitSeconds) != 1)
                sleepMs(10000);
            showStep(MessageTable.WorkingStep + QStringLiteral(" 3"));
            if (!sendData(inkjet::DeepCleaningFrame())) {
                showLabel(MessageTable.OperationFail + QStringLiteral(" 3"));
                sleepMs(2000);
            }
        }
    }
    // Reached on success and after a failed send alike, since nothing returns after showWaiting.
    ui.hideWaiting();
}

void TForm_DepthClean::btnCloseClick()
{
    close();
}

} // namespace ps
