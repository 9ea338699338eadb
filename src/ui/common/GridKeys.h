#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace ps {

// Keyboard use of a grid of buttons: the arrow keys move the focus to the nearest visible
// button in that direction, Enter and Return press the focused button.
class GridKeys : public QObject {
    Q_OBJECT
public:
    // Positions are compared in `area`'s coordinates.
    GridKeys(QWidget* area, const QList<QAbstractButton*>& buttons);

    // The visible, enabled button nearest to `from` in the direction of an arrow key, or null.
    QAbstractButton* neighbour(const QAbstractButton* from, int key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_area;
    QList<QAbstractButton*> m_buttons;
};

} // namespace ps
