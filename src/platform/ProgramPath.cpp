#include "ProgramPath.h"

#include <QCoreApplication>

namespace ps {

QString ProgramFilePath()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationFilePath();
}

} // namespace ps
