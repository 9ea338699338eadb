/*
 * Answers the program's user interface requests with Qt widgets and the event loop. MakeMessageBox
 * builds a box, and messageBox runs it modally and turns the pressed button into a MessageAnswer.
 * The waiting calls share m_waiting, which is null while there is no waiting window; timedPause
 * uses a window of its own and leaves that one alone.
 */
#include "QtUiServices.h"

#include "uWaiting.h"
#include "messages/MessageTable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace ps {

QtUiServices::QtUiServices() = default;
QtUiServices::~QtUiServices() = default;

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, const QString& caption,
                                            MessageIcon icon, MessageButtons buttons,
                                            QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    // The texts break lines the Windows way.
    box->setText(QString(text).replace(u"\r\n"_qs, u"\n"_qs));
    switch (icon) {
    case MessageIcon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->button(QMessageBox::Cancel)->setText(MessageTable.ParametersBtnCancel);
        break;
    case MessageButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    // This must follow setStandardButtons, which creates the buttons. A Yes/No box has no OK
    // button, so the lookup gives null there.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->setText(MessageTable.ParametersBtnOK);
    return box;
}

MessageAnswer QtUiServices::messageBox(const QString& text, const QString& caption,
                                       MessageIcon icon, MessageButtons buttons)
{
    const auto owned = MakeMessageBox(text, caption, icon, buttons, QApplication::activeWindow());
    QMessageBox& box = *owned;
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // Cancel has no case of its own, so pressing it ends here as well.
    default:
        // Closed without a button: the cautious answer.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

void QtUiServices::processMessages()
{
    QApplication::processEvents();
}

void QtUiServices::showWaiting(const QString& printerName)
{
    m_waiting = std::make_unique<TfrmWaiting>(printerName, QApplication::activeWindow());
    m_waiting->show();
    // One pass of the event loop lets the window paint before the caller goes on with its work.
    QApplication::processEvents();
}

void QtUiServices::setWaitingText(const QString& text)
{
    // Without a waiting window the text is dropped.
    if (m_waiting)
        m_waiting->SetWaitingText(text);
}

void QtUiServices::hideWaiting()
{
    m_waiting.reset();
}

void QtUiServices::timedPause(int64_t ms)
{
    TfrmWaiting pause(QString(), QApplication::activeWindow());
    // The limit has to be set before exec shows the window. Clamping comes before the cast to int:
    // -5 becomes 0, and a value above INT32_MAX becomes INT32_MAX instead of wrapping.
    pause.CloseAfter(int(std::clamp<int64_t>(ms, 0, INT32_MAX)));
    pause.exec();
}

} // namespace ps
