/*
 * Gives a label the look of a link and tells a click on it from other mouse releases.
 */
#include "TWebLabel.h"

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
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label and released outside does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace ps
