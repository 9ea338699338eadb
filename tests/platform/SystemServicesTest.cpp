#include "platform/SystemServices.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(LanguageIdFromLocaleName, MapsTheLocalesThatHaveTheirOwnLanguage)
{
    const struct {
        const char* locale;
        uint16_t id;
    } cases[] = {
        {"ja_JP.UTF-8", 0x0411}, {"ja", 0x0411},          {"zh_CN.UTF-8", 0x0804},
        {"zh_SG", 0x1004},       {"zh_TW.UTF-8", 0x0404}, {"zh_HK", 0x0C04},
        {"en_US.UTF-8", 0x0409}, {"de_DE@euro", 0x0409},  {"C", 0x0409},
        {"POSIX", 0x0409},       {"", 0x0409},            {"zh_CN.GB18030@pinyin", 0x0804},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageIdFromLocaleName(QString::fromLatin1(c.locale)), c.id) << c.locale;
}

} // namespace
} // namespace ps
