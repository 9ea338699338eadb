#include "Resources.h"

#include <QResource>
#include <algorithm>
#include <vector>

namespace ps::Resources {

namespace {

// The bytes of a resource: those stored as they are without a copy (the program's data stays
// in place for the whole run), packed ones unpacked.
std::optional<QByteArray> bytesOf(const QString& path)
{
    // The resources have no language variants.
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
// Every bundle of them carries its index as a file in ":/res/index": one line
// "<name in lower case> <path>" a resource, sorted. A look-up searches the lines where they
// are stored.
struct IndexBundle {
    QByteArray text; // stored as it is, so not a copy
    std::vector<QByteArrayView> lines;
};

const std::vector<IndexBundle>& index()
{
    static const std::vector<IndexBundle> bundles = [] {
        std::vector<IndexBundle> result;
        const ResourceFolder folder(QStringLiteral(":/res/index"), QLocale::c());
        for (const QString& name : folder.files()) {
            IndexBundle& bundle = result.emplace_back();
            bundle.text = bytesOf(QStringLiteral(":/res/index/") + name).value_or(QByteArray());
            const QByteArray& text = bundle.text;
            for (qsizetype start = 0; start < text.size();) {
                qsizetype end = text.indexOf('\n', start);
                if (end < 0)
                    end = text.size();
                // A line without a name and a path is passed over.
                const QByteArrayView line(text.constData() + start, end - start);
                if (line.indexOf(' ') > 0)
                    bundle.lines.push_back(line);
                start = end + 1;
            }
        }
        return result;
    }();
    return bundles;
}

// The path of the resource of that name, or nothing.
std::optional<QString> pathOf(const QString& name)
{
    const QByteArray key = name.toLower().toUtf8();
    const auto nameOf = [](QByteArrayView line) {
        const qsizetype blank = line.indexOf(' ');
        return blank < 0 ? line : line.first(blank);
    };
    for (const IndexBundle& bundle : index()) {
        const auto& lines = bundle.lines;
        const auto it = std::lower_bound(
            lines.begin(), lines.end(), key,
            [&](QByteArrayView line, const QByteArray& wanted) { return nameOf(line) < wanted; });
        if (it != lines.end() && nameOf(*it) == key)
            return QString::fromUtf8(it->sliced(key.size() + 1));
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> find(const QString& name)
{
    const auto path = pathOf(name);
    return path ? bytesOf(*path) : std::nullopt;
}

bool exists(const QString& name)
{
    return pathOf(name).has_value();
}

} // namespace ps::Resources
