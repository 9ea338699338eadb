#include "FormSupport.h"

#include "comm/ExchangeGuard.h"
#include "comm/HexCommand.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "scheme/ProcessValues.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace ps {

QPixmap LoadPicture(const QString& name)
{
    const auto bytes = Resources::find(name);
    if (!bytes)
        return {};
    // The built-in pictures are all PNG, which Qt reads itself: without guessing the format,
    // no image format plugin is loaded to be asked whether it reads PNG too.
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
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
    const ExchangeGuard guard;
    if (!guard.held())
        return;
    Clock& clock = Platform::clock();
    UiServices& ui = Platform::ui();
    // Each round ends 10 ms after the one before it, counted from the start: the time the
    // messages take and each sleep's lateness do not add up over the rounds.
    const int64_t start = clock.monotonicMs();
    for (int round = 0; round < 51; ++round) {
        clock.sleepMs(0);
        ui.processMessages();
        const int64_t left = start + 10 * (round + 1) - clock.monotonicMs();
        clock.sleepMs(std::clamp<int64_t>(left, 0, 10));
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
