/*
 * Builds the fixed-size window that both counter dialogs share and starts their work when it is
 * shown. showEvent calls the derived FormShow, which uses showItem for the texts and
 * showWebAddress for the link; the button reaches the derived btnTPageClick the same way. Widgets
 * have the dialog or a group box as parent, so Qt deletes them with it.
 */
#include "uInquiryBase.h"

#include "comm/inkjet/AdjustCodings.h"
#include "ui/inkjet/InkjetConventions.h"
#include "messages/MessageTable.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"
#include "ui/common/TWebLabel.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace ps {

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 258;

} // namespace

TInquiryBase::TInquiryBase(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(kWidth, kHeight);
    // Applies to the whole application, not just to this dialog.
    QGuiApplication::setApplicationDisplayName(CurrentPrinter);
    setWindowTitle(MessageTable.ParametersCaption);

    grpPage = new QGroupBox(MessageTable.Page, this);
    grpPage->setObjectName(QStringLiteral("grpPage"));
    grpPage->setGeometry(12, 8, kWidth - 24, 66);
    btnTPage = new QPushButton(MessageTable.PageTInfo, grpPage);
    btnTPage->setObjectName(QStringLiteral("btnTPage"));
    btnTPage->setGeometry(10, 26, 130, 26);
    // The lambda makes a virtual call at click time, so it runs the derived class's handler.
    connect(btnTPage, &QPushButton::clicked, this, [this] { btnTPageClick(); });
    edtTPage = new QLineEdit(grpPage);
    edtTPage->setObjectName(QStringLiteral("edtTPage"));
    // The group is 380 - 24 = 356 wide, so the box is 196 wide and ends at 346, 10 short of the
    // edge.
    edtTPage->setGeometry(150, 27, grpPage->width() - 160, 24);
    edtTPage->setAccessibleName(MessageTable.PageTInfo);
    QFont bold = edtTPage->font();
    bold.setBold(true);
    edtTPage->setFont(bold);
    QPalette blue = edtTPage->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    edtTPage->setPalette(blue);

    grp1 = new QGroupBox(MessageTable.ParametersNoteTitle, this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(12, 82, kWidth - 24, 128);
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(10, 22, grp1->width() - 20, 74);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWeb = new TWebLabel(grp1);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->setGeometry(10, 100, grp1->width() - 20, 20);

    btnClose = new QPushButton(MessageTable.ParametersBtnCancel, this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Starts at 290 and ends at 368, flush with the right edge of the groups (12 + 356).
    btnClose->setGeometry(kWidth - 12 - 78, 220, 78, 26);
    connect(btnClose, &QPushButton::clicked, this, &TInquiryBase::btnCloseClick);
}

void TInquiryBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimizing; skipping
    // them keeps the printer from being asked again.
    if (!event->spontaneous())
        FormShow();
}

void TInquiryBase::showItem()
{
    const QString printerName = SchemeOptions ? SchemeOptions->GlobalInfos().PrinterName : QString();
    lblWeb->setVisible(inkjet::IsMakersPrinter(printerName));
    const TSettingItem item = inkjet::DialogItem();
    lblInfo->setText(item.Explain);
    setWindowTitle(item.Title);
}

void TInquiryBase::showWebAddress()
{
    lblWeb->setText(SchemeOptions ? SchemeOptions->GlobalInfos().WebAddress : QString());
}

void TInquiryBase::btnCloseClick()
{
    reject();
}

} // namespace ps
