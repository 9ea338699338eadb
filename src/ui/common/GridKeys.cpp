/*
 * Moves the focus between buttons with the arrow keys and presses them with Enter or Return. The
 * constructor installs this object as an event filter on the buttons, so eventFilter sees a key
 * before the button does and asks neighbour where an arrow leads. Positions are read anew at each
 * key press, so a changed layout needs no update here.
 */
#include "GridKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <limits>

namespace ps {

// The area becomes the parent and so deletes this object. The buttons must lie inside the area,
// because mapTo needs an ancestor, and must outlive their use here, because the list holds plain
// pointers.
GridKeys::GridKeys(QWidget* area, const QList<QAbstractButton*>& buttons)
    : QObject(area), m_area(area), m_buttons(buttons)
{
    for (QAbstractButton* button : m_buttons)
        button->installEventFilter(this);
}

QAbstractButton* GridKeys::neighbour(const QAbstractButton* from, int key) const
{
    if (!m_area)
        return nullptr;
    const QRect origin(from->mapTo(m_area, QPoint()), from->size());
    QAbstractButton* best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    for (QAbstractButton* candidate : m_buttons) {
        if (candidate == from || !candidate->isVisibleTo(m_area) || !candidate->isEnabled())
            continue;
        const QRect r(candidate->mapTo(m_area, QPoint()), candidate->size());
        // Distance along the arrow's direction, and the offset across it.
        long along = 0;
        long across = 0;
        switch (key) {
        case Qt::Key_Left:
            along = origin.left() - r.left();
            across = std::abs(r.center().y() - origin.center().y());
            break;
        case Qt::Key_Right:
            along = r.left() - origin.left();
            across = std::abs(r.center().y() - origin.center().y());
            break;
        case Qt::Key_Up:
            along = origin.top() - r.top();
            across = std::abs(r.center().x() - origin.center().x());
            break;
        case Qt::Key_Down:
            along = r.top() - origin.top();
            across = std::abs(r.center().x() - origin.center().x());
            break;
        default:
            return nullptr;
        }
        // Left and right stay in the row; up and down prefer the same column.
        const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
        // A button level with the origin or behind it is no target. Sideways, an origin 40 pixels
        // high accepts centres up to 20 pixels off its own.
        if (along <= 0 || (sideways && across > origin.height() / 2))
            continue;
        // Going down from (0,0) among equal-sized buttons, one at (0,100) scores 100 and one at
        // (110,50) scores 110 * 4 + 50 = 490, so the same column wins although it is further down.
        // On a tie the earlier button in the list stays.
        const long score = sideways ? along : across * 4 + along;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows and Enter on the number pad carry the keypad modifier, so it is let through; with
    // Shift, Ctrl or Alt the key is left to the button.
    if (!button || key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (QAbstractButton* next = neighbour(button, key->key()))
            next->setFocus(Qt::TabFocusReason);
        return true; // at the grid's edge the focus stays
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ps
