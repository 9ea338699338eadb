#include "Resources.h"

#include <QHash>
#include <QResource>

namespace ps::Resources {

namespace {

// The bytes of a resource: those stored as they are without a copy (the program's data stays
// in place for the whole run), packed ones unpacked.
std::optional<QByteArray> bytesOf(const QString& path)
{
    // The resources have no language variants: the C locale spares setting up the system's.
    const QResource resource(path, QLocale::c());
    if (!resource.isValid())
        return std::nullopt;
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

// A folder of resources, listed straight from the resource tree (a QDir would set up file
// engines for it, which costs more than the rest of the look-up together).
class ResourceFolder : public QResource {
public:
    using QResource::QResource;
    QStringList files() const { return isDir() ? children() : QStringList(); }
};

// Resource names are the file names of the resources, each unique without regard to case.
// Every bundle of them carries its index as a file in ":/res/index", one line
// "<name in lower case> <path>" a resource.
const QHash<QString, QString>& index()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> result;
        const ResourceFolder folder(QStringLiteral(":/res/index"), QLocale::c());
        for (const QString& bundle : folder.files()) {
            const QByteArray text =
                bytesOf(QStringLiteral(":/res/index/") + bundle).value_or(QByteArray());
            for (qsizetype start = 0; start < text.size();) {
                qsizetype end = text.indexOf('\n', start);
                if (end < 0)
                    end = text.size();
                const QByteArrayView line = QByteArrayView(text).sliced(start, end - start);
                const qsizetype blank = line.indexOf(' ');
                if (blank > 0)
                    result.insert(QString::fromUtf8(line.first(blank)),
                                  QString::fromUtf8(line.sliced(blank + 1)));
                start = end + 1;
            }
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
    return bytesOf(*it);
}

bool exists(const QString& name)
{
    return index().contains(name.toLower());
}

} // namespace ps::Resources
