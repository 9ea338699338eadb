#pragma once

#include <QString>

namespace ps {

// The windows of the program run in a second executable beside it, so that a run without
// windows never loads the window libraries. Its name is the program's with this suffix.
inline constexpr char kWindowsProgramSuffix[] = "-windows";

// The program the user started, whichever of its two executables runs: the options file,
// the local scheme folder and the job folder are named after it.
QString ProgramFilePath();

} // namespace ps
