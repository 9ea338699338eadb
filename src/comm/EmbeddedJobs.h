#pragma once

#include <QString>

// The print jobs the program carries (nozzle-check pages, deep-cleaning jobs) and the folder
// they are written to before they are printed.
namespace ps {

// The temporary folder, then the program file's name without its extension, then "/"; the
// program name is "printer-settings" when no application object exists. The folder is made
// owner-only when missing. Empty when it cannot be made, or when it is a link, another user's
// or open to others.
QString JobExtractionFolder();

// Writes the built-in job `resourceName` (found without regard to case) into the extraction
// folder as `fileName`, replacing an older copy. The file's full path, or empty when there is
// no such job, the name is not a plain file name, or the file cannot be written.
QString ExtractJob(const QString& resourceName, const QString& fileName);

// The paths of the six nozzle-check jobs, each empty when its extraction failed.
struct HoleCheckJobs {
    QString holeCheck3C10;
    QString holeCheck3C10_2;
    QString holeCheckQW;
    QString holeCheck3C17;
    QString holeCheck3C18;
    QString holeCheck3C13;
};

// Writes the six nozzle-check jobs as "HoleCheck3C10.prn", "HoleCheck3C10_2.prn",
// "HoleCheckQW.prn", "HoleCheck3C17.prn", "HoleCheck3C18.prn" and "HoleCheck3C13.prn",
// overwriting earlier copies.
HoleCheckJobs ExtractHoleCheckJobs();

} // namespace ps
