#include "Resources.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace ps::Resources {

namespace {

// Resource names are the file names under ":/res", each unique without regard to case.
const QHash<QString, QString>& index()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> result;
        QDirIterator it(QStringLiteral(":/res"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            result.insert(it.fileName().toLower(), it.filePath());
        }
        return result;
    }();
    return names;
}

} // namespace

std::optional<QByteArray> find(const QString& name)
{
    const auto it = index().constFind(name.toLower());
    if (it == index().cend())
        return std::nullopt;
    QFile file(*it);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool exists(const QString& name)
{
    return index().contains(name.toLower());
}

} // namespace ps::Resources
