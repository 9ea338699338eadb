#include "EmbeddedJobs.h"

#include "platform/Platform.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ps {

namespace {

QString programBaseName()
{
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("printer-settings");
}

// A name without folders: an item name from a scheme must not lead out of the folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
           && !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace

QString JobExtractionFolder()
{
    QString folder = Platform::system().tempFolder();
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    folder += programBaseName() + u'/';
    return QDir().mkpath(folder) ? folder : QString();
}

QString ExtractJob(const QString& resourceName, const QString& fileName)
{
    if (!isPlainFileName(fileName))
        return {};
    const std::optional<QByteArray> job = Resources::find(resourceName);
    if (!job)
        return {};
    const QString folder = JobExtractionFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(*job) != job->size())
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
