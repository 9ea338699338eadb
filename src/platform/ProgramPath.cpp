/*
 * Derives the program's configuration folder from where its executable lies.
 */
#include "ProgramPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ps {

QString ProgramFilePath()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationFilePath();
}

QString SystemConfigFolderOf(const QString& programPath, const QString& builtIn)
{
    static const QLatin1String usrBin("/usr/bin");
    const QString folder = QFileInfo(programPath).path();
    // "/srv/usr/bin" loses 8 characters and gives "/srv/etc". An empty path, as before the
    // application object exists, is not absolute and takes builtIn.
    if (QFileInfo(programPath).isAbsolute() && folder.endsWith(usrBin))
        return folder.chopped(usrBin.size()) + QStringLiteral("/etc");
    return builtIn;
}

QString ProgramConfigFolder()
{
    return SystemConfigFolderOf(ProgramFilePath(), QStringLiteral(PS_SYSCONFDIR)) +
           QStringLiteral("/printer-settings");
}

} // namespace ps
