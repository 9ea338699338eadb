/*
 * Recognises a scheme by section names alone, whatever the sections hold. One match is enough, and
 * of the SubGroup sections only 01, 02 and 64 count, the ones LoadSettings reads.
 */
#include "SchemeFileCheck.h"

#include <algorithm>
#include <iterator>

namespace ps {

bool HoldsSettingsScheme(const IniFile& ini)
{
    const char16_t* const sections[] = {
        u"GlobalSettings", u"BaseSection", u"AdvanceSection", u"MaintenanceSection",
        u"SubGroup01",     u"SubGroup02",  u"SubGroup64"};
    return std::any_of(std::begin(sections), std::end(sections),
                       [&](const char16_t* name) { return ini.hasSection(QStringView(name)); });
}

} // namespace ps
