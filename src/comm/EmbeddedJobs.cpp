#include "EmbeddedJobs.h"

#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"
#include "platform/Resources.h"

#include <QFileInfo>

namespace ps {

namespace {

QString programBaseName()
{
    const QString name = QFileInfo(ProgramFilePath()).completeBaseName();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("printer-settings");
}

} // namespace

QString JobExtractionFolder()
{
    QString folder = Platform::system().tempFolder();
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    folder += programBaseName();
    // The user's own folder: a shared temporary folder must not let another user choose
    // where the jobs go or what is printed.
    return OwnFolder(folder).value_or(QString());
}

QString ExtractJob(const QString& resourceName, const QString& fileName)
{
    // A name without folders: an item name from a scheme must not lead out of the folder.
    if (!IsPlainFileName(fileName))
        return {};
    const std::optional<QByteArray> job = Resources::find(resourceName);
    if (!job)
        return {};
    const QString folder = JobExtractionFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + fileName;
    if (!WriteFileAtomically(path, *job))
        return {};
    return path;
}

HoleCheckJobs ExtractHoleCheckJobs()
{
    HoleCheckJobs paths;
    const struct {
        const char16_t* resource;
        const char16_t* file;
        QString HoleCheckJobs::*path;
    } jobs[] = {
        {u"HOLECHECK3C10", u"HoleCheck3C10.prn", &HoleCheckJobs::holeCheck3C10},
        {u"HOLECHECK3C10_2", u"HoleCheck3C10_2.prn", &HoleCheckJobs::holeCheck3C10_2},
        {u"HOLECHECKQW", u"HoleCheckQW.prn", &HoleCheckJobs::holeCheckQW},
        {u"HOLECHECK3C17", u"HoleCheck3C17.prn", &HoleCheckJobs::holeCheck3C17},
        {u"HOLECHECK3C18", u"HoleCheck3C18.prn", &HoleCheckJobs::holeCheck3C18},
        {u"HOLECHECK3C13", u"HoleCheck3C13.prn", &HoleCheckJobs::holeCheck3C13},
    };
    for (const auto& job : jobs)
        paths.*job.path = ExtractJob(QString::fromUtf16(job.resource), QString::fromUtf16(job.file));
    return paths;
}

} // namespace ps
