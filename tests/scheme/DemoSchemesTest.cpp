/*
 * Loads the demo schemes from the program's resources and walks through their pages as the
 * interface would read them. Each scheme is parsed once into an IniFile, then loaded into a fresh
 * TSchemeOptions2 for each language, driver settings before the lists. Message boxes, titles, page
 * lengths and factory values are checked after each load.
 */
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "scheme/SchemeOptions2.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

struct DemoScheme {
    const char16_t* resource;
    // Zero means the full walk through the pages; for another value only the load, the global
    // values and the index title are checked.
    int32_t menuVersion;
    const char16_t* settingCommand;
};

class DemoSchemesTest : public testing::TestWithParam<DemoScheme> {};

// Every demo scheme loads in every language without a message and with every page the
// program shows.
TEST_P(DemoSchemesTest, LoadsCleanlyInEveryLanguage)
{
    const DemoScheme& demo = GetParam();
    const auto bytes = Resources::find(QString::fromUtf16(demo.resource));
    ASSERT_TRUE(bytes);
    // The byte order mark of little-endian UTF-16; the resources must keep it.
    ASSERT_TRUE(bytes->startsWith("\xFF\xFE"));
    const IniFile file = IniFile::fromBytes(*bytes);
    // Windows language numbers: US English, Japanese and Simplified Chinese.
    for (uint16_t language : {0x0409, 0x0411, 0x0804}) {
        // A new platform each round, so boxes counted below belong to this language alone.
        test::TestPlatform platform(language);
        TSchemeOptions2 scheme;
        scheme.LoadDriverSettings(&file);
        const Status lists = scheme.LoadSettings(&file);
        ASSERT_TRUE(lists) << lists.error().toStdString();
        EXPECT_TRUE(platform.ui().boxes.isEmpty());
        EXPECT_EQ(scheme.GlobalInfos().MenuVersion, demo.menuVersion);
        EXPECT_EQ(scheme.GlobalInfos().SettingCommand, QString::fromUtf16(demo.settingCommand));
        TSettingItem index;
        scheme.GetIndexItem(100, index);
        EXPECT_FALSE(index.Title.isEmpty());
        if (demo.menuVersion != 0)
            continue;
        // Every page needs one to fifteen items.
        for (uint8_t page : {100, 99, 0}) {
            EXPECT_GT(scheme.GetItemLength(page), 0) << int(page);
            EXPECT_LE(scheme.GetItemLength(page), 15) << int(page);
            for (int32_t i = 0; i < scheme.GetItemLength(page); ++i) {
                TSettingItem item;
                scheme.GetItem(page, i, item);
                EXPECT_FALSE(item.Title.isEmpty()) << int(page) << "/" << i;
                // Items without a rule offer no list to look the factory value up in.
                if (item.RuleType.isEmpty())
                    continue;
                // The factory value is one of the values offered.
                QString title;
                scheme.GetTitleFromValue(page, i, title, item.ValueDefault);
                EXPECT_FALSE(title.isEmpty()) << int(page) << "/" << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, DemoSchemesTest,
                         testing::Values(DemoScheme{u"VD-240_Settings.Dat", 0, u"2D40"},
                                         DemoScheme{u"vd-240m_settings.dat", 1, u"2D40"},
                                         DemoScheme{u"VJ-310_Settings.Dat", 0, u"3C10"},
                                         DemoScheme{u"VJ-312_Settings.Dat", 0, u"3C12"}));

} // namespace
} // namespace ps
