/*
 * Answers the program's user interface requests with Qt widgets, the event loop and the platform
 * clock. MakeMessageBox builds a box, and messageBox runs it modally and turns the pressed button
 * into a MessageAnswer. Two members carry state between calls: m_waiting is the waiting window and
 * m_inputFilter the input block, and each is null while its feature is off. timedPause uses a
 * window of its own, so a waiting window already shown is left alone.
 */
#include "QtUiServices.h"

#include "ui/common/uWaiting.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace ps {

// Both are defined here because the header only declares TfrmWaiting, and unique_ptr needs the
// complete type to delete the window.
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
    // A screen reader announces the box by its caption and reads its text; the icon says the
    // same as the caption.
    box->setAccessibleName(caption);
    box->setAccessibleDescription(box->text());
    // The name is the one Qt gives the icon's label internally; if no such label is found, the box
    // merely goes without this name.
    if (auto* picture = box->findChild<QLabel*>(u"qt_msgboxex_icon_label"_qs))
        picture->setAccessibleName(caption);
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

namespace {

// Drops the user's input to every window of the program while it is installed.
class InputBlocker : public QObject {
protected:
    // Returning true from a filter on the application ends the delivery before the target or its
    // own filters see the event. Types not listed, such as paint and timer events, pass, so
    // windows keep redrawing while input is blocked.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void QtUiServices::blockInput(bool blocked)
{
    // Calls are not counted: a second block changes nothing, and a single unblock lifts it however
    // many blocks came before.
    if (blocked && !m_inputFilter) {
        m_inputFilter = std::make_unique<InputBlocker>();
        QCoreApplication::instance()->installEventFilter(m_inputFilter.get());
    } else if (!blocked) {
        m_inputFilter.reset(); // removes itself from the application's filters
    }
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
    // Without a waiting window, before showWaiting or after hideWaiting, the text is dropped.
    if (m_waiting)
        m_waiting->SetWaitingText(text);
}

void QtUiServices::hideWaiting()
{
    m_waiting.reset();
}

void QtUiServices::timedPause(int64_t ms)
{
    // The pause runs on the platform clock, so that a printer's timeline follows it on virtual
    // time as well; the window is modal meanwhile and the screen stays live.
    TfrmWaiting pause(QString(), QApplication::activeWindow());
    // Modality has to be set before show; on a visible window it would not take effect until the
    // next show.
    pause.setWindowModality(Qt::ApplicationModal);
    pause.show();
    Clock& clock = Platform::clock();
    const int64_t end = clock.monotonicMs() + std::max<int64_t>(ms, 0);
    // Sleeps of at most 20 ms keep events flowing, and the last one is cut to what is left: if
    // handling events takes no time, 50 ms is slept as 20, 20 and 10. A zero or negative pause
    // skips the loop. The clock alone decides the end, so a window closed early does not shorten
    // the pause.
    for (int64_t now = clock.monotonicMs(); now < end; now = clock.monotonicMs()) {
        QCoreApplication::processEvents();
        clock.sleepMs(std::min<int64_t>(end - now, 20));
    }
    pause.close();
}

} // namespace ps
