#pragma once

#include <QString>

namespace ps {

// The program the user started: the options file, the local scheme folder and the job folder
// are named after it. Empty before the application object exists.
QString ProgramFilePath();

} // namespace ps
