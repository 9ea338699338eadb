#pragma once

#include "SchemeOptions2.h"
#include "platform/Result.h"

#include <QString>
#include <memory>

namespace ps {

// The scheme that the program's options name for the base page, relative to the program's
// folder (Windows separators allowed). A failure, and the caller keeps the driver's scheme,
// when no scheme is named, the file is not there, or it does not load.
Result<std::unique_ptr<TSchemeOptions2>> LoadLocalScheme(const QString& programFolder,
                                                         QString defaultScheme,
                                                         QString* path = nullptr);

} // namespace ps
