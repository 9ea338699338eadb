#include "platform/TextCodec.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(WindowsCodePageOf, ChineseByScriptJapaneseAndTheRest)
{
    const struct {
        uint16_t langId;
        const char* codePage;
    } cases[] = {{0x0804, "GB18030"},      {0x1004, "GB18030"},      {0x0404, "Big5"},
                 {0x0C04, "Big5"},         {0x1404, "Big5"},         {0x0411, "Shift_JIS"},
                 {0x0409, "windows-1252"}, {0x0407, "windows-1252"}, {0x0419, "windows-1252"}};
    for (const auto& c : cases)
        EXPECT_EQ(windowsCodePageOf(c.langId), QByteArray(c.codePage)) << std::hex << c.langId;
}

// Files written for Windows in the code page of their language, as the bytes they hold.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QByteArray codePage;
    const char16_t* text;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsUtf8OrTheCodePage)
{
    const DecodeCase& c = GetParam();
    const QString expected = QString::fromUtf16(c.text);
    EXPECT_EQ(decodeUtf8OrCodePage(c.bytes, c.codePage), expected);
    // The INI reader reads a value in the same way.
    const IniFile ini = IniFile::fromBytes("[S]\r\nK=" + c.bytes + "\r\n", c.codePage);
    EXPECT_EQ(ini.value(u"S", u"K"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeTest,
    testing::Values(
        DecodeCase{"Gb18030", QByteArray("\xC4\xE3\xBA\xC3"), "GB18030", u"你好"},
        DecodeCase{"Big5", QByteArray("\xA4\xA4\xA4\xE5"), "Big5", u"中文"},
        DecodeCase{"ShiftJis", QByteArray("\x83\x74\x83\x48\x83\x93\x83\x67"), "Shift_JIS",
                   u"フォント"},
        DecodeCase{"Windows1252", QByteArray("caf\xE9 \x80"), "windows-1252", u"café €"},
        // Valid UTF-8 stays UTF-8 whatever the code page.
        DecodeCase{"Utf8", QByteArray("\xE4\xBD\xA0\xE5\xA5\xBD"), "GB18030", u"你好"},
        DecodeCase{"Ascii", QByteArray("plain"), "Shift_JIS", u"plain"},
        // No code page, or one the converter does not know: UTF-8 with replacement characters.
        DecodeCase{"NoCodePage", QByteArray("caf\xE9"), "", u"caf\uFFFD"},
        DecodeCase{"UnknownCodePage", QByteArray("caf\xE9"), "no-such-code-page", u"caf\uFFFD"}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST(IniFile, AByteOrderMarkWinsOverTheCodePage)
{
    EXPECT_EQ(IniFile::fromBytes("\xEF\xBB\xBF[S]\nK=caf\xE9", "windows-1252").value(u"S", u"K"),
              u"caf\uFFFD"_qs);
    const QByteArray utf16("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE9\0", 16);
    EXPECT_EQ(IniFile::fromBytes(utf16, "GB18030").value(u"S", u"K"), u"é"_qs);
}

} // namespace
} // namespace ps
