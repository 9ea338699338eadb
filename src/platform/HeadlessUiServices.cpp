/*
 * Turns message boxes into text records: messageBox formats one, writes it to the log or standard
 * error, and returns the default answer without waiting for anyone.
 */
#include "HeadlessUiServices.h"

#include "Platform.h"

#include <QFile>
#include <cstdio>

namespace ps {

namespace {

const char* iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return "error";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Question:
        return "question";
    case MessageIcon::None:
        break;
    }
    return "none";
}

} // namespace

HeadlessUiServices::HeadlessUiServices(QString logPath) : m_logPath(std::move(logPath)) {}

QString HeadlessUiServices::formatRecord(const QString& text, const QString& caption,
                                         MessageIcon icon)
{
    QString oneLine = text;
    // CR LF goes first: replacing single LFs first would leave a stray CR before each escape. A
    // text of "a", CR LF, "b" becomes the four characters a, backslash, n, b.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    oneLine.replace(u'\n', QStringLiteral("\\n"));
    return QStringLiteral("[%1] %2: %3\n").arg(caption, QLatin1String(iconName(icon)), oneLine);
}

void HeadlessUiServices::timedPause(int64_t ms)
{
    Platform::clock().sleepMs(ms);
}

MessageAnswer HeadlessUiServices::messageBox(const QString& text, const QString& caption,
                                             MessageIcon icon, MessageButtons buttons)
{
    const QByteArray record = formatRecord(text, caption, icon).toUtf8();
    QFile log(m_logPath);
    // A log that is named but cannot be opened does not lose the record: it then goes to standard
    // error.
    if (!m_logPath.isEmpty() && log.open(QIODevice::Append)) {
        log.write(record);
    } else {
        std::fwrite(record.constData(), 1, size_t(record.size()), stderr);
        std::fflush(stderr);
    }
    return defaultAnswer(buttons);
}

} // namespace ps
