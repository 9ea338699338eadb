/*
 * Works out which settings scheme file belongs to a print queue. A path named in a printers file
 * wins, the user's file being asked before the system's; otherwise the path is built from the
 * model under the driver root. The built path is not checked for existence here.
 */
#include "SchemeLookup.h"

#include "../IniFile.h"
#include "../OwnFiles.h"
#include "../ProgramPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ps {

namespace {

// A printers file lists a few queues.
constexpr qint64 kMaxPrintersFileBytes = 1024 * 1024;

} // namespace

QString DriverRoot()
{
    QString root = qEnvironmentVariable("PRINTER_SETTINGS_DRIVER_ROOT");
    if (root.isEmpty())
        root = QStringLiteral("/opt/veltrani/printer-drivers");
    return root;
}

QStringList PrintersFiles()
{
    // A relative XDG_CONFIG_HOME is ignored like an unset one, so the result never depends on the
    // working directory.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return {config + QStringLiteral("/printer-settings/printers.ini"),
            ProgramConfigFolder() + QStringLiteral("/printers.ini")};
}

QString SchemeFileOfQueue(const QString& queue, const QString& makeAndModel)
{
    if (QString named = NamedSchemeOfQueue(queue); !named.isEmpty())
        return named;
    // "Acme LX 200" is cut at its first blank, giving "LX 200" and the file <driver root>/LX
    // 200/LX 200_Settings.Dat.
    const qsizetype blank = makeAndModel.indexOf(u' ');
    const QString model = blank < 0 ? makeAndModel : makeAndModel.mid(blank + 1);
    if (!IsPlainFileName(model))
        return {};
    return DriverRoot() + u'/' + model + u'/' + model + QStringLiteral("_Settings.Dat");
}

QString NamedSchemeOfQueue(const QString& queue)
{
    for (const QString& path : PrintersFiles()) {
        const auto bytes = ReadRegularFile(path, kMaxPrintersFileBytes, true);
        // A file that yields no bytes, or has no Scheme for this queue, passes the search on to
        // the next.
        if (!bytes)
            continue;
        const IniFile printers = IniFile::fromBytes(*bytes);
        const QString scheme = printers.readString(queue, u"Scheme", QString()).trimmed();
        if (!scheme.isEmpty()) {
            // A relative path is taken from the printers file's own folder.
            return QDir::isAbsolutePath(scheme) ? scheme
                                                : QFileInfo(path).absoluteDir().filePath(scheme);
        }
    }
    return {};
}

} // namespace ps
