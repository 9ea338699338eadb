// Any bytes as a scheme or menu file: both loaders, then every accessor on every page.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "scheme/SchemeOptions2.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ps::fuzz::installSilentUi();
    const ps::IniFile ini =
        ps::IniFile::fromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    ps::TSchemeOptions2 scheme;
    scheme.LoadDriverSettings(&ini);
    (void)scheme.LoadSettings(&ini);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. The
    // pages are walked whatever the loaders made of the bytes.
    for (int page = 0; page < 256; ++page) {
        const auto p = uint8_t(page);
        ps::TSettingItem item;
        scheme.GetIndexItem(p, item);
        const int32_t n = scheme.GetItemLength(p);
        // Starts one below the first index and ends one past the last: a length of 3 gives -1 to
        // 3.
        for (int32_t i = -1; i <= n; ++i) {
            scheme.GetItem(p, i, item);
            QString title;
            scheme.GetTitleFromValue(p, i, title, item.ValueDefault);
            scheme.GetTitleFromValue(p, i, title, 0x0A0000);
        }
    }
    return 0;
}
