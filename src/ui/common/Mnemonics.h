#pragma once

#include <QString>

class QWidget;

namespace ps {

// Gives the window's visible push buttons an Alt+letter: a "&" goes before the first letter
// or digit (A-Z, 0-9) of a caption that no button before it in the tab order has taken. A
// caption without a free one (a Chinese or Japanese caption) stays as it is, and a "&" that a
// caption holds is shown as itself. Hidden buttons get no letter and keep none free. Run again
// whenever captions change or buttons are shown or hidden.
void AssignMnemonics(QWidget* window);

// A caption as shown, without its mnemonic marker: "&Set" is "Set", "A && B" is "A & B".
QString CaptionWithoutMnemonic(const QString& text);

} // namespace ps
