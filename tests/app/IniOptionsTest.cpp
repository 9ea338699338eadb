/*
 * Checks how the options load, fall back to defaults, survive a save and get their file name. Each
 * case uses a fresh TIniOptions, so no value carries over from another load.
 */
#include "app/IniOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(IniOptions, DefaultsApplyOnlyToAFileThatExists)
{
    QTemporaryDir dir;
    TIniOptions none;
    none.LoadFromFile(dir.filePath(u"missing.ini"_qs));
    EXPECT_TRUE(none.SettingsLocalPorts().isEmpty());
    EXPECT_TRUE(none.SettingsDefaultScheme().isEmpty());

    TIniOptions defaults;
    // The file has the section but no keys, so both values must come from the defaults.
    defaults.LoadFromFile(test::writeFile(dir, u"empty.ini"_qs, "[Settings]\r\n"));
    EXPECT_EQ(defaults.SettingsLocalPorts(), u"LPT1  COM1  _USB"_qs);
    EXPECT_EQ(defaults.SettingsDefaultScheme(), u"Scheme\\VQ-418_Settings.Dat"_qs);

    TIniOptions given;
    // Lower-case names in UTF-16LE text must be found like the usual spelling in plain bytes.
    given.LoadFromFile(test::writeFile(dir, u"given.ini"_qs,
                                       test::utf16le(u"[settings]\r\nlocalports=COM3\r\n"_qs)));
    EXPECT_EQ(given.SettingsLocalPorts(), u"COM3"_qs);

    given.SetSettingsDefaultScheme(u"Scheme/Mine_Settings.Dat"_qs);
    ASSERT_TRUE(given.SaveToFile(dir.filePath(u"saved.ini"_qs)));
    TIniOptions reread;
    reread.LoadFromFile(dir.filePath(u"saved.ini"_qs));
    EXPECT_EQ(reread.SettingsLocalPorts(), u"COM3"_qs);
    EXPECT_EQ(reread.SettingsDefaultScheme(), u"Scheme/Mine_Settings.Dat"_qs);

    // An .exe suffix is replaced; a name without a suffix just gains .ini.
    EXPECT_EQ(TIniOptions::OptionsFileFor(u"/opt/tools/setup"_qs), u"/opt/tools/setup.ini"_qs);
    EXPECT_EQ(TIniOptions::OptionsFileFor(u"/opt/tools/setup.exe"_qs), u"/opt/tools/setup.ini"_qs);
}

} // namespace
} // namespace ps
