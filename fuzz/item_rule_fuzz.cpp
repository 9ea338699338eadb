// Any text as an item's rule, ENUM or SERIAL by the first byte.
#include "FuzzSupport.h"
#include "scheme/ItemRules.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ps::fuzz::installSilentUi();
    if (size == 0)
        return 0;
    ps::TSettingItem item;
    item.RuleType = (data[0] & 1) ? QStringLiteral("SERIAL") : QStringLiteral("ENUM");
    item.RuleString = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Most inputs are no rule at all: only what the parser leaves behind is checked.
    (void)ps::ParseItemRule(item);
    if (item.RuleValues.RuleValue.size() != item.RuleValues.RuleTitle.size())
        __builtin_trap();
    return 0;
}
