#pragma once

#include <QString>

namespace ps {

// The program the user started: the options file, the local scheme folder and the job folder
// are named after it. Empty before the application object exists.
QString ProgramFilePath();

// The system configuration folder (/etc, without the program's own subfolder) of the program at
// `programPath`. A program in a usr/bin folder, as the Debian package installs it, takes the etc
// folder beside that usr, where the package puts the options file (/etc for /usr/bin; the same
// tree unpacked under another root keeps its own); any other takes `builtIn`, the folder of the
// prefix it was built for.
QString SystemConfigFolderOf(const QString& programPath, const QString& builtIn);
// The program's own folder in it: "/etc/printer-settings" for the running program.
QString ProgramConfigFolder();

} // namespace ps
