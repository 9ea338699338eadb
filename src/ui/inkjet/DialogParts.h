#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

// Small builders shared by the dry time, clock, lock, direct setting, feed precision, firmware
// and deep clean dialogs: their windows are laid out, so that the longer captions of some
// languages are not cut.
namespace ps::inkjet {

inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

inline QPushButton* NewButton(QWidget* parent, const char* name, const QString& text = {})
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(75);
    button->setAutoDefault(true);
    return button;
}

inline QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

// The note group at a dialog's foot: its title and one word-wrapped label inside.
inline QGroupBox* NewInfoGroup(QWidget* parent, const char* name, QLabel*& info)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(group);
    info = NewLabel(group, "lblInfo");
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->setMinimumHeight(48);
    layout->addWidget(info);
    return group;
}

} // namespace ps::inkjet
