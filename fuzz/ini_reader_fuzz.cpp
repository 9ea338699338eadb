// Any bytes as an INI file: parsing and every kind of lookup must stay inside the text.
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ps::IniFile ini =
        ps::IniFile::fromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& section : ini.sectionNames()) {
        (void)ini.readString(section, u"Name", {});
        (void)ini.readInteger(section, u"ItemCount", 0);
        (void)ini.readBool(section, u"AffirmReadDisable", false);
    }
    return 0;
}
