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

TEST(WebAddressFromText, OpensWebPagesOnly)
{
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"https://www.veltrani.example/support", "https://www.veltrani.example/support"},
        {" http://example.com/a b ", "http://example.com/a%20b"},
        {"www.veltrani.example", "https://www.veltrani.example"},
        {"0", ""}, // the schemes' "no address"
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webAddressFromText(QString::fromLatin1(c.text)), QLatin1String(c.address))
            << c.text;
}

TEST(MonitorProgramBelow, StaysBelowTheDriverRoot)
{
    const struct {
        const char* printer;
        const char* program;
    } cases[] = {
        {"Demo Ink 3C10", "/opt/d/Demo Ink 3C10/Monitor/InkStatusWatch"},
        {"..", ""},
        {".", ""},
        {"../../usr", ""},
        {"a/b", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monitorProgramBelow(u"/opt/d"_qs, QString::fromLatin1(c.printer)),
                  QLatin1String(c.program))
            << c.printer;
}

} // namespace
} // namespace ps
