#pragma once

#include "ProgramNames.h"

#include <QString>

namespace ps {

// The program the user started, whichever of its two executables runs: the options file,
// the local scheme folder and the job folder are named after it.
QString ProgramFilePath();

} // namespace ps
