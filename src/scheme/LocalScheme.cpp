/*
 * Turns a scheme name relative to the program's folder into a path and loads that one file in two
 * steps, handing the scheme over only when both succeed.
 */
#include "LocalScheme.h"

#include <QFileInfo>

namespace ps {

Result<std::unique_ptr<TSchemeOptions2>> LoadLocalScheme(const QString& programFolder,
                                                         QString defaultScheme, QString* path)
{
    if (defaultScheme.isEmpty())
        return fail(QStringLiteral("no scheme of the program's own is named"));
    defaultScheme.replace(u'\\', u'/');
    const QString file = programFolder + u'/' + defaultScheme;
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("the scheme %1 is not there").arg(file));
    auto scheme = std::make_unique<TSchemeOptions2>();
    if (const Status global = scheme->LoadFromFile(file); !global)
        return fail(global.error());
    if (const Status lists = scheme->LoadPrinterMenu(file); !lists)
        return fail(lists.error());
    // Set only after both loads, so a failed call leaves the caller's string as it was.
    if (path)
        *path = file;
    return scheme;
}

} // namespace ps
