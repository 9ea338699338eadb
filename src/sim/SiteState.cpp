/*
 * Names the files in which a site's virtual printers keep their memory between runs, and converts
 * that memory to and from INI text. siteStateText writes a header with the format and the site,
 * then a section per device; parseSiteState accepts the text only if both header values match. The
 * code here does not read or write the files itself.
 */
#include "SiteState.h"

#include "platform/IniFile.h"
#include "platform/OwnFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ps::sim {

namespace {

// Compared exactly on reading, so changing it makes state files written before count as empty.
constexpr QStringView kFormat = u"1";
const QString kDevicePrefix = QStringLiteral("Device.");

} // namespace

QString siteStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG folder is to be ignored, as the XDG rules say.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/printer-settings/");
}

Result<QString> usableSiteStateFolder()
{
    const auto folder = OwnFolder(siteStateFolder());
    if (!folder)
        return fail(QStringLiteral("the simulated printers cannot keep their settings: %1")
                        .arg(folder.error()));
    return folder;
}

// An empty path stands for the demo site. Otherwise the first 16 hex digits of the path's hash
// tell sites apart; should two ever coincide, the Site value inside the file still differs.
QString siteStateFile(const QString& sitePath)
{
    if (sitePath.isEmpty())
        return siteStateFolder() + QStringLiteral("demo.ini");
    const QByteArray path = QFileInfo(sitePath).absoluteFilePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex();
    return siteStateFolder() + QStringLiteral("site-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".ini");
}

QString packedMenuFile(const QString& stateFile, const QString& deviceId)
{
    QString base = stateFile;
    if (base.endsWith(QStringLiteral(".ini")))
        base.chop(4);
    // The id is percent-encoded so that a slash in it cannot start a subfolder: demo.ini and "A/B"
    // give demo.A%2FB.menu.
    return base + u'.' + QString::fromLatin1(QUrl::toPercentEncoding(deviceId)) +
           QStringLiteral(".menu");
}

QByteArray siteStateText(const SiteState& state)
{
    QByteArray text = "; What the virtual printers of a site keep between runs. Delete the file "
                      "to start from the site's values.\n[State]\nFormat=" +
                      kFormat.toUtf8() + "\nSite=" + state.site.toUtf8() + '\n';
    for (auto it = state.devices.cbegin(); it != state.devices.cend(); ++it)
        text += '[' + (kDevicePrefix + it.key()).toUtf8() + "]\n" + vprinter::memoryText(*it);
    return text;
}

SiteState parseSiteState(const QByteArray& text, const QString& site)
{
    SiteState state;
    state.site = site;
    const IniFile ini = IniFile::fromBytes(text);
    if (ini.readString(u"State", u"Format", {}) != kFormat ||
        ini.readString(u"State", u"Site", {}) != site)
        return state;
    for (const QString& section : ini.sectionNames()) {
        if (!section.startsWith(kDevicePrefix, Qt::CaseInsensitive))
            continue;
        // A section that cannot be parsed is left out, and the other devices keep theirs.
        if (auto memory = vprinter::parseMemory(ini.section(section)))
            state.devices.insert(section.mid(kDevicePrefix.size()), *memory);
    }
    return state;
}

} // namespace ps::sim
