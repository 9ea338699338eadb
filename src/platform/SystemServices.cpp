/*
 * Turns a locale name, a web text and a printer name into values the platform code can use. The
 * three functions do not call each other and keep no state. Text that does not fit gives English
 * (0x0409) for the language and an empty string for the other two.
 */
#include "SystemServices.h"

#include <QLocale>
#include <QUrl>

namespace ps {

uint16_t languageIdFromLocaleName(const QString& localeName)
{
    // Drop the encoding and modifier ("zh_CN.UTF-8@pinyin") before QLocale reads the name.
    QString name = localeName;
    // Without a dot the name keeps its full length. The "@" is cut on its own because a name such
    // as "ca_ES@valencia" has a modifier but no encoding.
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    name.truncate(name.indexOf(u'@') >= 0 ? name.indexOf(u'@') : name.size());
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return 0x0409;
    const QLocale locale(name);
    if (locale.language() == QLocale::Japanese)
        return 0x0411;
    if (locale.language() != QLocale::Chinese)
        return 0x0409;
    switch (locale.territory()) {
    case QLocale::Singapore:
        return 0x1004;
    case QLocale::Taiwan:
        return 0x0404;
    case QLocale::HongKong:
        return 0x0C04;
    case QLocale::Macau:
        return 0x1404;
    default:
        break;
    }
    return locale.script() == QLocale::TraditionalChineseScript ? 0x0404 : 0x0804;
}

QString webAddressFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    QUrl url(trimmed, QUrl::TolerantMode);
    if (url.scheme().isEmpty()) {
        // A bare host name such as "www.example.com/support"; "0" and other words are not.
        if (!trimmed.contains(u'.'))
            return {};
        url = QUrl(QStringLiteral("https://") + trimmed, QUrl::TolerantMode);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString monitorProgramBelow(const QString& driverRoot, const QString& printer)
{
    // The name must stay one path component: a "/" or ".." would lead out of the root.
    if (printer.isEmpty() || printer.contains(u'/') || printer == u"." || printer == u"..")
        return {};
    QString root = driverRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    return root + printer + QStringLiteral("/Monitor/InkStatusWatch");
}

} // namespace ps
