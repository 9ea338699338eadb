#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <string>

namespace ps::test {

// What a screen reader hears as a widget's name.
inline QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

inline QString accessibleDescription(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

// The widgets of a window a screen reader would meet without a name: every visible one that
// takes the focus or shows text, by object name (or class), for a readable failure.
inline std::string unnamedWidgets(QWidget& window)
{
    QStringList unnamed;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (widget != &window && (widget->isWindow() || !widget->isVisibleTo(&window)))
            continue;
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* group = qobject_cast<QGroupBox*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool showsText = (label && !label->text().isEmpty()) ||
                               (group && !group->title().isEmpty()) ||
                               (button && !button->text().isEmpty());
        if (!showsText && widget->focusPolicy() == Qt::NoFocus && widget != &window)
            continue;
        if (accessibleName(widget).trimmed().isEmpty())
            unnamed.append(widget->objectName().isEmpty()
                               ? QString::fromLatin1(widget->metaObject()->className())
                               : widget->objectName());
    }
    return unnamed.join(u", "_qs).toStdString();
}

} // namespace ps::test
