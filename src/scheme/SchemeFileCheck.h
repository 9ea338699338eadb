#pragma once

#include "platform/IniFile.h"

namespace ps {

// Whether an INI file is a settings scheme at all: one of its sections is GlobalSettings,
// BaseSection, AdvanceSection, MaintenanceSection or SubGroupNN. Any other file would read as
// an empty scheme, a listing or a run of nothing that looks like success.
bool HoldsSettingsScheme(const IniFile& ini);

// The reason given for a file that does not, after its path.
inline constexpr char kNoSchemeReason[] =
    "holds no settings scheme: none of its sections is GlobalSettings, BaseSection, "
    "AdvanceSection, MaintenanceSection or SubGroupNN";

} // namespace ps
