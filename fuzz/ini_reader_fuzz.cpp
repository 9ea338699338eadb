// Any bytes as an INI file: parsing and every kind of lookup must stay inside the text.
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks how a text that is not UTF-8 is read: as UTF-8 all the same, or in
    // one of the Windows code pages that schemes come in.
    static const char* const kCodePages[] = {"", "GB18030", "Big5", "Shift_JIS", "windows-1252"};
    if (size == 0)
        return 0;
    const char* const codePage = kCodePages[data[0] % std::size(kCodePages)];
    const ps::IniFile ini = ps::IniFile::fromBytes(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), codePage);
    for (const QString& section : ini.sectionNames()) {
        (void)ini.readString(section, u"Name", {});
        (void)ini.readInteger(section, u"ItemCount", 0);
        (void)ini.readBool(section, u"AffirmReadDisable", false);
    }
    return 0;
}
