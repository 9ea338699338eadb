#pragma once

#include "platform/Result.h"

#include <QString>

namespace ps::sim {

// Sets up the platform the environment asks for: the simulated site of
// PRINTER_SETTINGS_SITE (or the demo site), on virtual time when PRINTER_SETTINGS_CLOCK is
// "virtual". Fails, with the reason, when the site file cannot be used.
Status installPlatformFromEnvironment();

} // namespace ps::sim
