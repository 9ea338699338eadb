/*
 * Sends a fixed read command to the printer and shows the version text decoded from the reply.
 * ReadFirmwareVersion does the exchange apart from the dialog, which calls it when shown and on
 * each press of the button. It gives up at the first failing stage and fills its argument only at
 * the end, so a caller's string is unchanged on false.
 */
#include "uFirewareVersion.h"

#include "ui/inkjet/DialogParts.h"
#include "ui/inkjet/InkjetConventions.h"
#include "comm/inkjet/InkjetValues.h"
#include "comm/HexCommand.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>

namespace ps {

namespace {

constexpr int32_t kVersionBuffer = 64;

} // namespace

bool ReadFirmwareVersion(QString& version)
{
    // Gives the window a chance to paint, with its box just cleared, before the exchange.
    Platform::ui().processMessages();
    char command[kVersionBuffer];
    const int32_t count =
        HexStringToBuffer(QString::fromLatin1(inkjet::kFirmwareReadText), command, kVersionBuffer);
    // Zero or less means there is nothing to send.
    if (count <= 0)
        return false;
    // The view covers only the count bytes converted, not the whole 64-byte buffer, and does not
    // own them; command must outlive the call.
    const Result<QByteArray> reply = inkjet::Exchange(QByteArrayView(command, count), kVersionBuffer);
    if (!reply)
        return false;
    const std::optional<QString> text = inkjet::FirmwareVersionText(*reply);
    if (!text)
        return false;
    version = *text;
    return true;
}

TFormFirewareVersion::TFormFirewareVersion(QWidget* owner)
    : QDialog(owner, inkjet::kDialogFlags)
{
    setObjectName(QStringLiteral("FormFirewareVersion"));
    setWindowTitle(inkjet::DialogItem().Title);
    lbl1 = inkjet::NewLabel(this, "lbl1", MessageTable.FirewareVersion);
    lbl1->setWordWrap(false);
    edtFirewareVersion = new QLineEdit(this);
    edtFirewareVersion->setObjectName(QStringLiteral("edtFirewareVersion"));
    edtFirewareVersion->setReadOnly(true);
    edtFirewareVersion->setMinimumWidth(200);
    lbl1->setBuddy(edtFirewareVersion);
    edtFirewareVersion->setAccessibleName(MessageTable.FirewareVersion);
    btnUpdate = inkjet::NewButton(this, "btnUpdate", MessageTable.ReadData);
    btnClose = inkjet::NewButton(this, "btnClose", MessageTable.ParametersBtnReturn);
    connect(btnUpdate, &QPushButton::clicked, this, &TFormFirewareVersion::btnUpdateClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormFirewareVersion::btnCloseClick);

    auto* row = new QHBoxLayout;
    row->addWidget(lbl1);
    row->addWidget(edtFirewareVersion, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The layout fixes the window to its content's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormFirewareVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormFirewareVersion::FormShow()
{
    btnUpdateClick();
}

void TFormFirewareVersion::btnUpdateClick()
{
    // Emptied first, so a failed read leaves a blank box and not the previous version.
    edtFirewareVersion->clear();
    QString version;
    if (ReadFirmwareVersion(version))
        edtFirewareVersion->setText(version);
}

void TFormFirewareVersion::btnCloseClick()
{
    close();
}

} // namespace ps
