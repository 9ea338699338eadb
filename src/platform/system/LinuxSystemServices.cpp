#include "LinuxSystemServices.h"

namespace ps {

uint16_t LinuxSystemServices::defaultLanguageId() const
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageIdFromLocaleName(value);
    }
    return 0x0409;
}

} // namespace ps
