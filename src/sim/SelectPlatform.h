#pragma once

#include <QString>

namespace ps::sim {

// Sets up the platform the environment asks for: the simulated site of
// PRINTER_SETTINGS_SITE (or the demo site), on virtual time when PRINTER_SETTINGS_CLOCK is
// "virtual". False, with the reason, when the site file cannot be used.
bool installPlatformFromEnvironment(QString* error);

} // namespace ps::sim
