/*
 * Supplies built-in pictures to buttons, a wait that keeps the event loop running, and a hex
 * command send that reports its failure. A picture that cannot be loaded stays a null pixmap,
 * which ItemPicture takes as the sign to load the fallback.
 */
#include "FormSupport.h"

#include "comm/ExchangeGuard.h"
#include "comm/HexCommand.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "scheme/ProcessValues.h"

#include <QAbstractButton>

namespace ps {

QPixmap LoadPicture(const QString& name)
{
    QPixmap picture;
    if (const auto bytes = Resources::find(name))
        picture.loadFromData(*bytes);
    return picture;
}

QPixmap ItemPicture(const QString& icon)
{
    QPixmap picture = LoadPicture(icon);
    return picture.isNull() ? LoadPicture(QLatin1String(kFallbackPicture)) : picture;
}

void SetButtonPicture(QAbstractButton* button, const QPixmap& picture)
{
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->resize(picture.width() + 6, picture.height() + 6);
}

void SettlingPause()
{
    // Without the guard there is no pause at all; once held, it lives until the last round is
    // over.
    const ExchangeGuard guard;
    if (!guard.held())
        return;
    Clock& clock = Platform::clock();
    UiServices& ui = Platform::ui();
    // The sleeps alone add up to 51 * 10 = 510 ms; the time spent on messages comes on top.
    for (int round = 0; round < 51; ++round) {
        clock.sleepMs(0);
        ui.processMessages();
        clock.sleepMs(10);
    }
}

} // namespace ps

namespace ps {

bool SendHexCommand(const QString& hexText)
{
    if (SendHexCommandToPrinter(CurrentPrinter, hexText))
        return true;
    Platform::ui().messageBox(MessageTable.SetPrinterFail, MessageTable.HintTitle,
                              MessageIcon::Warning);
    return false;
}

} // namespace ps
