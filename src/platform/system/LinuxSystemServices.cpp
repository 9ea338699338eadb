#include "LinuxSystemServices.h"

#include <QDir>
#include <QFile>

namespace ps {

uint16_t LinuxSystemServices::defaultLanguageId() const
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageIdFromLocaleName(value);
    }
    return 0x0409;
}

QString LinuxSystemServices::tempFolder() const
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

uint32_t LinuxSystemServices::sessionId() const
{
    QFile file(QStringLiteral("/proc/self/sessionid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const uint32_t id = file.readAll().trimmed().toUInt(&ok);
    // An unset audit session reads as 4294967295.
    return ok && id != 0xFFFFFFFFu ? id : 0;
}

} // namespace ps
