/*
 * Asks for a serial number and leaves it in the global HeadSerialNumber. A one-second timer looks
 * at the length typed so far, to enable OK or to turn away text that is too long. OK and Enter
 * both end in btnOKClick, which checks the length again before it stores the text and accepts.
 */
#include "uHeadsn.h"

#include "ui/common/Mnemonics.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "scheme/ProcessValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ps {


THeadSNForm::THeadSNForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HeadSNForm"));
    setFixedSize(279, 84);
    move(140, 374);
    setWindowTitle(MessageTable.InputHeadSN);

    edtSN = new QLineEdit(this);
    edtSN->setObjectName(QStringLiteral("edtSN"));
    edtSN->setGeometry(16, 24, 241, 21);
    // No caption stands beside the edit: it is heard by what the window asks for.
    edtSN->setAccessibleName(MessageTable.InputHeadSN);
    connect(edtSN, &QLineEdit::returnPressed, this, &THeadSNForm::edtSNKeyPress);

    btnOK = new QPushButton(MessageTable.ParametersBtnOK, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(104, 51, 75, 25);
    btnOK->setEnabled(false);
    // Enter belongs to the edit's own handler, not to a default button.
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &THeadSNForm::btnOKClick);

    tmrEnBtn = new QTimer(this);
    tmrEnBtn->setObjectName(QStringLiteral("tmrEnBtn"));
    tmrEnBtn->setInterval(1000);
    connect(tmrEnBtn, &QTimer::timeout, this, &THeadSNForm::tmrEnBtnTimer);
    tmrEnBtn->start();
    AssignMnemonics(this);
}

void THeadSNForm::showEvent(QShowEvent* event)
{
    // Emptied at each showing, so that closing the dialog without OK leaves no earlier number
    // behind for the caller to read.
    HeadSerialNumber.clear();
    QDialog::showEvent(event);
}

void THeadSNForm::tmrEnBtnTimer()
{
    const int length = edtSN->text().size();
    if (length > kMinLength)
        btnOK->setEnabled(true);
    if (length > kMaxLength)
        refuse();
}

void THeadSNForm::edtSNKeyPress()
{
    if (btnOK->isEnabled())
        btnOKClick();
}

void THeadSNForm::btnOKClick()
{
    const QString text = edtSN->text();
    // The timer enables OK but does not disable it when the text gets shorter, so the length is
    // checked here as well: 7 to 16 characters pass.
    if (text.size() < kMinLength || text.size() > kMaxLength) {
        refuse();
        return;
    }
    HeadSerialNumber = text;
    accept();
}

void THeadSNForm::refuse()
{
    btnOK->setEnabled(false);
    // Cleared before the message opens, so that a timer tick during it finds length 0 and does not
    // refuse the same text again.
    edtSN->clear();
    Platform::ui().messageBox(MessageTable.HeadSNError, MessageTable.HintTitle,
                              MessageIcon::Error);
}

} // namespace ps
