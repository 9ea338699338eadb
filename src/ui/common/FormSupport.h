#pragma once

#include <QPixmap>
#include <QString>

class QAbstractButton;

namespace ps {

// A built-in picture by resource name (any case); a null pixmap when there is none or it
// cannot be decoded.
QPixmap LoadPicture(const QString& name);
// The picture of an item's icon, or the general settings picture when the icon has none.
QPixmap ItemPicture(const QString& icon);
inline constexpr char kFallbackPicture[] = "100_Settings";

// Shows a picture on a button that is 6 pixels larger than the picture each way.
void SetButtonPicture(QAbstractButton* button, const QPixmap& picture);

// After a successful read the windows let the printer settle for about half a second while
// the user interface stays responsive: 51 rounds of a zero sleep, message processing and a
// 10 ms sleep.
void SettlingPause();

// Sends a short hex command through the current printer's driver, without a reply; a failure
// is shown to the user.
bool SendHexCommand(const QString& hexText);

// The item's icon marks an ink-jet maintenance function.
inline bool IsInkIcon(const QString& icon)
{
    return icon.startsWith(u"Ink");
}

} // namespace ps
