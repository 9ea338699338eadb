#include "ProgramPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ps {

QString ProgramFilePath()
{
    if (!QCoreApplication::instance())
        return {};
    QString path = QCoreApplication::applicationFilePath();
    const QLatin1String suffix(kWindowsProgramSuffix);
    if (path.endsWith(suffix))
        path.chop(suffix.size());
    return path;
}

} // namespace ps
