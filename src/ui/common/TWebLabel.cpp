/*
 * Gives a label the look of a link and emits clicked for a mouse click or an activating key. Both
 * ways end in the same signal, so a receiver need not tell them apart.
 */
#include "TWebLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ps {

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    // The keyboard reaches the link too: Tab to it, Enter or Space opens it.
    setFocusPolicy(Qt::StrongFocus);
}

void TWebLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        // Returning without the base handler leaves the event accepted, so Enter does not go on to
        // a parent, such as a dialog that would press its default button.
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label and released outside does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace ps
