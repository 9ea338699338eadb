#include "Mnemonics.h"

#include <QPushButton>
#include <QSet>
#include <QVariant>
#include <QWidget>

namespace ps {

namespace {

// The caption a button was given and the text made from it, kept on the button so that a
// second run starts from the caption, not from a text that already holds a marker.
constexpr char kCaption[] = "psMnemonicCaption";
constexpr char kShown[] = "psMnemonicShown";

bool MnemonicCandidate(QChar c)
{
    return c.isDigit() ? c.unicode() < 0x80 : (c.unicode() < 0x80 && c.isLetter());
}

// The window's push buttons in tab order; those outside the chain follow.
QList<QPushButton*> ButtonsInTabOrder(QWidget* window)
{
    const QList<QPushButton*> all = window->findChildren<QPushButton*>();
    QList<QPushButton*> ordered;
    QWidget* w = window->nextInFocusChain();
    for (qsizetype steps = 0; w && w != window && steps <= all.size() * 8 + 64; ++steps) {
        auto* button = qobject_cast<QPushButton*>(w);
        if (button && all.contains(button) && !ordered.contains(button))
            ordered.append(button);
        w = w->nextInFocusChain();
    }
    for (QPushButton* button : all)
        if (!ordered.contains(button))
            ordered.append(button);
    return ordered;
}

} // namespace

void AssignMnemonics(QWidget* window)
{
    QSet<QChar> taken;
    for (QPushButton* button : ButtonsInTabOrder(window)) {
        if (button->window() != window)
            continue; // a child window has its own letters
        // A text the code set since the last run is the new caption.
        const QString caption = button->text() == button->property(kShown).toString()
                                    ? button->property(kCaption).toString()
                                    : button->text();
        QString shown = QString(caption).replace(u'&', u"&&"_qs);
        if (button->isVisibleTo(window)) {
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar letter = caption[i].toUpper();
                if (MnemonicCandidate(letter) && !taken.contains(letter)) {
                    taken.insert(letter);
                    // Each "&" before it is doubled in the shown text.
                    const qsizetype at = i + caption.left(i).count(u'&');
                    shown.insert(at, u'&');
                    break;
                }
            }
        }
        button->setProperty(kCaption, caption);
        button->setProperty(kShown, shown);
        button->setText(shown);
    }
}

QString CaptionWithoutMnemonic(const QString& text)
{
    QString caption;
    caption.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&&" is one "&"; "&x" is x
        caption.append(text[i]);
    }
    return caption;
}

} // namespace ps
