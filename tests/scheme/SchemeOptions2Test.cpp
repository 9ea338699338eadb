/*
 * Checks how a scheme file becomes global settings and item lists. Most tests parse a short ini
 * text, load it into a TSchemeOptions2 and read it back through its getters; the later ones write
 * real files to cover encodings, damage and the size limit. Global settings and item lists are
 * loaded by separate calls, LoadDriverSettings and LoadSettings for a parsed ini, LoadFromFile and
 * LoadPrinterMenu for a path, so a test that needs both makes both calls. The TestPlatform in a
 * test fixes the program language, which decides which translated keys are read.
 */
#include "platform/IniFile.h"
#include "scheme/SchemeOptions2.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ps {
namespace {

// Goes through UTF-8 bytes, so the text takes the same decoding as file content does.
IniFile ini(const QString& text)
{
    return IniFile::fromBytes(text.toUtf8());
}

// Three lists for the tests below: three base items, one maintenance item and one item in a
// subgroup. BaseItem00 and BaseItem99 lie outside the count of three and describe pages, not
// items. As this is a raw string, the \r in the first rule stays a backslash and an r, and these
// separate the ENUM entries.
const QString kLists = uR"([BaseItem00]
Name=Advanced
Icon=00_ADVANCE
Title.EN=Advanced
[BaseItem99]
Icon=99_MAINTAIN
Title.EN=Maintenance
[BaseSection]
ItemCount=3
[BaseItem01]
TaskIndex=4
Name=Font
Icon=10_FONT
Title.EN=Font
Title.JP=フォント
Note.EN=The resident font
Explain.EN=Not read outside the maintenance page
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\r1=Roman\r2=Sans serif\r1=Roman again
Default=1
SubGroup=1
[BaseItem02]
Name=Charsets
GetInstruction=11
ParameterCount=3
RuleType=ENUM
Rule.EN=1=A,2=B,3=C,4=D,5=E,6=F,7=G,8=H
[BaseItem03]
Name=Adjust
GetInstruction=12
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3,Max=3,Step=1,DisplayAdd=0
Rule.JP=Min=-3,Max=3,Step=1,DisplayAdd=0
Default=-2
[MaintenanceSection]
ItemCount=1
[MaintenanceItem01]
Name=Ink_Clean
Explain.EN=Cleans the print head.
[SubGroup64]
ItemCount=1
[SubGroup64Item01]
Name=Length
)"_qs;

// The section is present but empty, so each value checked here is the default for a missing key.
// Without the section's file nothing is filled in at all, as FilesThatDoNotExistChangeNothing
// shows.
TEST(SchemeOptions2, AGlobalSettingsSectionWithoutKeysGivesTheDefaults)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile file = ini(u"[GlobalSettings]\n"_qs);
    scheme.LoadDriverSettings(&file);
    const TTagSections& g = scheme.GlobalInfos();
    EXPECT_EQ(g.PrinterName, u"Veltrani Printer"_qs);
    EXPECT_EQ(g.MenuVersion, 0);
    EXPECT_EQ(g.EnterInstruction, u"1B 1D 1E 05 01 1B 1D 1F"_qs);
    EXPECT_EQ(g.SaveInstruction, u"1B 1D 1E 05 02 1B 1D 1F"_qs);
    EXPECT_EQ(g.InstructionTail, u"1B 1D 1F"_qs);
    EXPECT_EQ(g.InstructionGetValueClass, u"1B 1D 1E 05 03"_qs);
    EXPECT_FALSE(g.AffirmReadDisable);
    EXPECT_EQ(g.ReadOnLastFail, 1);
    EXPECT_EQ(g.TimeOutItem, 3000);
    EXPECT_EQ(g.TimeOutPage, 3500);
    EXPECT_EQ(g.WriteReadDelay, 0u);
    EXPECT_EQ(g.ReadMenuDelay, 1000u);
    EXPECT_EQ(g.SleepBeforeRead, 30u);
    EXPECT_TRUE(g.ClearBeforeReadMenu);
    EXPECT_FALSE(g.MultiReadRetry);
    EXPECT_EQ(g.CleanSleeptime, 150u);
    EXPECT_EQ(g.DeepcleanSleeptime, 400u);
    EXPECT_EQ(g.RollercleanTime, 150u);
    EXPECT_EQ(g.ChangeHeadTime, 1200u);
    EXPECT_EQ(g.ChangeBoxTime, 500u);
    EXPECT_EQ(g.DeepcleanIntervaltime, 12u);
    EXPECT_EQ(g.NewPrinterSleeptime, 200u);
    EXPECT_EQ(g.DriverVersion, u"1.0.0.1"_qs);
    EXPECT_FALSE(g.WebAddress.isEmpty());
    EXPECT_EQ(g.SettingCommand, u"3C10"_qs);
    EXPECT_EQ(g.PrinterType, u"4"_qs);
    EXPECT_EQ(g.LenBM, 0);
    EXPECT_EQ(g.LenLock, 279);
    // The same five bytes as InstructionGetValueClass, but held as raw bytes and not as hex text.
    EXPECT_EQ(g.ReturnPrefix, QByteArray("\x1B\x1D\x1E\x05\x03"));
    // Without a stored time the moment of loading is taken. The five seconds allow for the time
    // that passes between the load and this line.
    EXPECT_LE(qAbs(g.LastDeepcleantime.secsTo(QDateTime::currentDateTime())), 5);
}

// A number may be written in hex, so 0x800 gives 2048, and text that is no number gives the
// default 3500. A key that is present but empty is not a missing key: ReturnPrefix= gives no
// bytes, not the default prefix. In hex text the invalid pair 3G is dropped and the pairs around
// it are kept, which leaves 1B 1D 1E 05 03.
TEST(SchemeOptions2, ReadsGlobalSettingsByTheIniRules)
{
    test::TestPlatform platform;
    const struct {
        const char16_t* lines;
        int32_t timeOutPage;
        QByteArray returnPrefix;
    } cases[] = {
        {u"TimeOutPage=0x800", 2048, QByteArray("\x1B\x1D\x1E\x05\x03")},
        {u"TimeOutPage=abc", 3500, QByteArray("\x1B\x1D\x1E\x05\x03")},
        {u"ReturnPrefix=", 3500, QByteArray()},
        {u"ReturnPrefix=1b 1d 1e 05 3G 03", 3500, QByteArray("\x1B\x1D\x1E\x05\x03")},
    };
    for (const auto& c : cases) {
        TSchemeOptions2 scheme;
        const IniFile file = ini(u"[GlobalSettings]\n"_qs + QString::fromUtf16(c.lines));
        scheme.LoadDriverSettings(&file);
        EXPECT_EQ(scheme.GlobalInfos().TimeOutPage, c.timeOutPage);
        EXPECT_EQ(scheme.GlobalInfos().ReturnPrefix, c.returnPrefix);
    }
}

// 12/1/26 would be 12 January if the day came first, so the month and day checks show that the
// locale's order is used. 3:04:05 PM has to become 15:04:05. The year is not compared.
TEST(SchemeOptions2, LastDeepCleanTimeIsReadInTheUsersLocale)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile file = ini(u"[GlobalSettings]\nLastDeepcleantime=12/1/26 3:04:05 PM"_qs);
    scheme.LoadDriverSettings(&file);
    const QDateTime moment = scheme.GlobalInfos().LastDeepcleantime;
    EXPECT_EQ(moment.date().month(), 12);
    EXPECT_EQ(moment.date().day(), 1);
    EXPECT_EQ(moment.time(), QTime(15, 4, 5));
}

// The page's icon comes from [BaseItemME] and its other fields from [AdjustSetting]. That is why
// the first file leaves name, title and note empty although [BaseItemME] has them, and why its
// numbers are the defaults.
TEST(SchemeOptions2, IndexItemOfTheBasePageComesFromTwoSections)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile onlyMe =
        ini(u"[BaseItemME]\nName=Base\nIcon=100_Settings\nTitle.EN=Settings\nNote.EN=n\n"_qs);
    scheme.LoadDriverSettings(&onlyMe);
    TSettingItem item;
    scheme.GetIndexItem(100, item);
    EXPECT_EQ(item.Icon, u"100_Settings"_qs);
    EXPECT_TRUE(item.Name.isEmpty());
    EXPECT_TRUE(item.Title.isEmpty());
    EXPECT_TRUE(item.Note.isEmpty());
    EXPECT_EQ(item.RuleCount, 3);
    EXPECT_EQ(item.SelectItemCount, 5);
    EXPECT_EQ(item.ValueMin, -30);
    EXPECT_EQ(item.ValueMax, 30);

    const IniFile both = ini(u"[BaseItemME]\nIcon=100_Settings\n[AdjustSetting]\nName=Adjust\n"
                             "Title.EN=Base settings\nRuleCount=4\nValueMin=-10\n"_qs);
    scheme.LoadDriverSettings(&both);
    scheme.GetIndexItem(100, item);
    EXPECT_EQ(item.Title, u"Base settings"_qs);
    EXPECT_EQ(item.Name, u"Adjust"_qs);
    EXPECT_EQ(item.Icon, u"100_Settings"_qs);
    EXPECT_EQ(item.RuleCount, 4);
    EXPECT_EQ(item.ValueMin, -10);
    // The item still holds the values of page 100, so empty fields show that GetIndexItem
    // overwrites its target even for a page the file does not describe.
    scheme.GetIndexItem(5, item);
    EXPECT_TRUE(item.Title.isEmpty());
    EXPECT_TRUE(item.Icon.isEmpty());
}

// Covers the way from sections to pages, the fields of one item and what a failed lookup leaves
// behind.
TEST(SchemeOptions2, LoadsTheItemLists)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile file = ini(kLists);
    ASSERT_TRUE(scheme.LoadSettings(&file));
    EXPECT_TRUE(platform.ui().boxes.isEmpty());

    // These three page numbers lead to the same base list.
    for (uint8_t page : {1, 100, 101})
        EXPECT_EQ(scheme.GetItemLength(page), 3) << int(page);
    for (uint8_t page : {2, 128, 129, 192, 255})
        EXPECT_EQ(scheme.GetItemLength(page), 0) << int(page);
    EXPECT_EQ(scheme.GetItemLength(99), 1);
    // Page 191 shows the list of [SubGroup64], while its neighbour 192 above is empty.
    EXPECT_EQ(scheme.GetItemLength(191), 1);

    TSettingItem font;
    ASSERT_TRUE(scheme.GetItem(100, 0, font));
    EXPECT_EQ(font.TaskIndex, 4);
    EXPECT_EQ(font.Name, u"Font"_qs);
    EXPECT_EQ(font.Icon, u"10_FONT"_qs);
    EXPECT_EQ(font.Title, u"Font"_qs);
    EXPECT_EQ(font.Note, u"The resident font"_qs);
    // The file does have an Explain.EN for this item, but the key is read for maintenance items
    // only; the item of page 99 below gets its text.
    EXPECT_TRUE(font.Explain.isEmpty());
    EXPECT_EQ(font.GetInstruction, u"10"_qs);
    EXPECT_EQ(font.SetInstruction, u"1B 1D 1E 05 04 10"_qs);
    // The item names no ParameterCount, and a missing one counts as a single byte.
    EXPECT_EQ(font.nParameterByte, 1u);
    EXPECT_EQ(font.ValueDefault, 1);
    // The current value starts out as the default, until something sets it.
    EXPECT_EQ(font.ValueCurrent, 1);
    EXPECT_EQ(font.iSubGroup, 1);
    // Both entries for value 1 are kept, so the rule has four values and not three.
    EXPECT_EQ(font.nRuleValueCount, 4u);

    TSettingItem clean;
    ASSERT_TRUE(scheme.GetItem(99, 0, clean));
    EXPECT_EQ(clean.Explain, u"Cleans the print head."_qs);

    TSettingItem index;
    scheme.GetIndexItem(0, index);
    EXPECT_EQ(index.Icon, u"00_ADVANCE"_qs);
    scheme.GetIndexItem(99, index);
    EXPECT_EQ(index.Title, u"Maintenance"_qs);

    // A failed GetItem must not touch its target, unlike GetIndexItem. Index 3 is the first one
    // past the end of three items.
    TSettingItem untouched;
    untouched.Name = u"unchanged"_qs;
    EXPECT_FALSE(scheme.GetItem(100, 3, untouched));
    EXPECT_FALSE(scheme.GetItem(100, -1, untouched));
    EXPECT_FALSE(scheme.GetItem(2, 0, untouched));
    EXPECT_EQ(untouched.Name, u"unchanged"_qs);
}

// There is no fallback to English: a key without a .JP form is read as empty. The first item has a
// Japanese title but no Japanese note or rule, so its note is empty and it has no rule values.
TEST(SchemeOptions2, TranslatableKeysAreReadInTheProgramLanguageOnly)
{
    test::TestPlatform japanese(0x0411);
    TSchemeOptions2 scheme;
    const IniFile file = ini(kLists);
    ASSERT_TRUE(scheme.LoadSettings(&file));
    TSettingItem item;
    scheme.GetItem(100, 0, item);
    EXPECT_EQ(item.Title, u"フォント"_qs);
    EXPECT_TRUE(item.Note.isEmpty());
    EXPECT_TRUE(item.RuleString.isEmpty());
    EXPECT_EQ(item.nRuleValueCount, 0u);
    scheme.GetItem(100, 1, item);
    EXPECT_TRUE(item.Title.isEmpty());
}

// ENUM values are looked up in the rule, where the last match wins and no match gives an empty
// title. With a ParameterCount of 3 the value is a row of bits counted from the top of the first
// byte: 0x800000 is bit 1, and 0x0A0000 has the first byte 00001010, so bits 5 and 7. The title
// lists the bit numbers, not the letters of the rule. 0x000001 sets only a bit the rule does not
// name, which reads as "No", just like 0. A SERIAL value is its own title.
TEST(SchemeOptions2, TitlesOfValues)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile file = ini(kLists);
    ASSERT_TRUE(scheme.LoadSettings(&file));
    const struct {
        uint8_t page;
        int32_t index;
        int32_t value;
        const char16_t* title;
    } cases[] = {
        {100, 0, 1, u"Roman again"}, // the last of two matching entries
        {100, 0, 2, u"Sans serif"},  {100, 0, 7, u""},
        {100, 1, 0x0A0000, u"5, 7"}, {100, 1, 0x800000, u"1"},
        {100, 1, 0x000001, u"No"},   {100, 1, 0, u"No"},
        {100, 2, -2, u"-2"},         {99, 0, 0, u""}, // width 1 but no rule
        {100, 3, 0, u""},            {2, 0, 0, u""},
    };
    for (const auto& c : cases) {
        // The old text must be gone in each case, so GetTitleFromValue has to write the title even
        // when it finds no item or no match.
        QString title = u"stale"_qs;
        scheme.GetTitleFromValue(c.page, c.index, title, c.value);
        EXPECT_EQ(title, QString::fromUtf16(c.title)) << int(c.page) << " " << c.index;
    }
}

// The value is set through page 101 and read back through page 1, which works because both lead to
// the same list. The write to index 3, one past the end, must neither fail nor change the last
// item.
TEST(SchemeOptions2, SetItemValueCurrentIgnoresIndexesOutsideTheList)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    const IniFile file = ini(kLists);
    ASSERT_TRUE(scheme.LoadSettings(&file));
    scheme.SetItem_ValueCurrent(101, 2, kValueNotRead);
    scheme.SetItem_ValueCurrent(101, 3, 5);
    scheme.SetItem_ValueCurrent(7, 0, 5);
    TSettingItem item;
    scheme.GetItem(1, 2, item);
    EXPECT_EQ(item.ValueCurrent, kValueNotRead);
}

// The number is padded to two digits and simply grows beyond that: item 1 is BaseItem01 and item
// 100 is BaseItem100.
TEST(SchemeOptions2, ItemSectionsAreNumberedWithAtLeastTwoDigits)
{
    test::TestPlatform platform;
    QString text = u"[BaseSection]\nItemCount=120\n"_qs;
    // Only six of the 120 sections are written. ItemCount alone sets the length of the list, so
    // the missing ones still become items.
    for (int n : {1, 9, 10, 99, 100, 120})
        text += u"[BaseItem%1]\nName=Item%2\n"_qs.arg(n, 2, 10, QChar(u'0')).arg(n);
    const IniFile file = ini(text);
    TSchemeOptions2 scheme;
    ASSERT_TRUE(scheme.LoadSettings(&file));
    ASSERT_EQ(scheme.GetItemLength(100), 120);
    TSettingItem item;
    for (int n : {1, 9, 10, 99, 100, 120}) {
        // Sections count from 1 and indexes from 0, so BaseItem120 is found at index 119.
        scheme.GetItem(100, n - 1, item);
        EXPECT_EQ(item.Name, u"Item%1"_qs.arg(n));
    }
    // An item whose section the file lacks takes every default.
    scheme.GetItem(100, 50, item);
    EXPECT_TRUE(item.Name.isEmpty());
    EXPECT_TRUE(item.GetInstruction.isEmpty());
    EXPECT_EQ(item.nParameterByte, 1u);
    EXPECT_EQ(item.ValueCurrent, 0);
    EXPECT_EQ(item.nRuleValueCount, 0u);
    EXPECT_TRUE(item.RuleValues.RuleValue.isEmpty());
}

// A malformed list stops the load and leaves the lists that were loaded before.
TEST(SchemeOptions2, MalformedListsLeaveTheModelAsItWas)
{
    // The first two cases fail on the count, the third on a SERIAL rule with a step of 0, whose
    // message names the item's section.
    const struct {
        const char16_t* text;
        const char* reason;
    } cases[] = {
        // A count out of range is refused as it is read, before any item is looked for.
        {u"[BaseSection]\nItemCount=-1",
         "[BaseSection] ItemCount=-1 is not a number of items (0 to 10000)."},
        {u"[AdvanceSection]\nItemCount=2000000000",
         "[AdvanceSection] ItemCount=2000000000 is not a number of items (0 to 10000)."},
        {u"[SubGroup64]\nItemCount=1\n[SubGroup64Item01]\nRuleType=SERIAL\nRule.EN=Min=0,Max=1,"
         "Step=0,DisplayAdd=0",
         "SubGroup64Item01"},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform;
        TSchemeOptions2 scheme;
        const IniFile good = ini(kLists);
        ASSERT_TRUE(scheme.LoadSettings(&good));
        const IniFile bad = ini(QString::fromUtf16(c.text));
        const Status lists = scheme.LoadSettings(&bad);
        // The error is read only from a failed status; a successful one has none to give.
        const QString error = lists ? QString() : lists.error();
        EXPECT_FALSE(lists);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // The bad files for the other sections have no [BaseSection], yet the three base items are
        // still there. A failed load therefore replaces none of the lists, not even those it found
        // nothing wrong with.
        EXPECT_EQ(scheme.GetItemLength(100), 3);
        EXPECT_EQ(scheme.GetItemLength(191), 1);
    }
}

// A missing file or an empty path is a success that does nothing. Not even the defaults are set:
// InstructionTail stays empty here, whereas an empty [GlobalSettings] section would make it 1B 1D
// 1F.
TEST(SchemeOptions2, FilesThatDoNotExistChangeNothing)
{
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    EXPECT_TRUE(scheme.LoadFromFile(u"/nonexistent/VQ-418_Settings.Dat"_qs));
    EXPECT_TRUE(scheme.LoadPrinterMenu(u""_qs));
    EXPECT_TRUE(scheme.GlobalInfos().InstructionTail.isEmpty());
    EXPECT_EQ(scheme.GetItemLength(100), 0);
}

TEST(SchemeOptions2, LoadsUtf16FilesAndSurvivesDamagedOnes)
{
    test::TestPlatform platform;
    QTemporaryDir dir;
    const QByteArray whole = test::utf16le(u"[GlobalSettings]\r\nPrinterName=打印机\r\n"_qs + kLists);
    const QString path = test::writeFile(dir, u"whole.Dat"_qs, whole);
    TSchemeOptions2 scheme;
    ASSERT_TRUE(scheme.LoadFromFile(path));
    // The same file is loaded twice on purpose: the first call takes the global settings, this one
    // the item lists.
    ASSERT_TRUE(scheme.LoadPrinterMenu(path));
    EXPECT_EQ(scheme.GlobalInfos().PrinterName, u"打印机"_qs);
    EXPECT_EQ(scheme.GetItemLength(100), 3);

    // Cut inside a character in the middle of the lists.
    const QString cut = test::writeFile(dir, u"cut.Dat"_qs, whole.first(whole.size() / 2 + 1));
    TSchemeOptions2 damaged;
    EXPECT_TRUE(damaged.LoadFromFile(cut));
    EXPECT_TRUE(damaged.LoadPrinterMenu(cut));
    // ItemCount stands near the start and survives the cut, so the list keeps its length of three,
    // whatever is lost from the items behind the cut.
    EXPECT_EQ(damaged.GetItemLength(100), 3);
}

// Sets an environment variable for the lifetime of a test, or unsets it.
class ScopedEnvironment {
public:
    // Only the pointer is kept, so the name must outlive this object; the test passes a literal.
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        // An empty value stands for "not set", which lets a case ask for the code page of the
        // user's language.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Leaves the variable unset, so the next case does not inherit the code page of this one.
    ~ScopedEnvironment() { qunsetenv(m_name); }

private:
    const char* m_name;
};

// A scheme without byte-order mark that is not UTF-8 was written for Windows in the code page
// of its language: it is read in that of the user's language, or in the one the environment
// names.
TEST(SchemeOptions2, SchemesWrittenForWindowsAreReadInTheCodePageOfTheLanguage)
{
    // Valid UTF-8 goes before the code page of the language: the fifth case has UTF-8 bytes under
    // 0x0804 and is read as such. A name from the environment goes before the language, spaces
    // around it are ignored, and an unknown name falls back to the language's own code page.
    const struct {
        uint16_t langId;
        QByteArray chosen;
        QByteArray name;
        const char16_t* expected;
    } cases[] = {
        {0x0804, "", "\xC4\xE3\xBA\xC3", u"你好"},
        {0x0404, "", "\xA4\xA4\xA4\xE5", u"中文"},
        {0x0411, "", "\x93\xFA\x96\x7B", u"日本"},
        {0x0409, "", "caf\xE9 \x80", u"café €"},
        {0x0804, "", "\xE4\xBD\xA0\xE5\xA5\xBD", u"你好"},
        {0x0409, "GB18030", "\xC4\xE3\xBA\xC3", u"你好"},
        {0x0804, " Shift_JIS ", "\x93\xFA\x96\x7B", u"日本"},
        {0x0409, "no-such-code-page", "caf\xE9", u"café"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        test::TestPlatform platform(c.langId);
        // Has to be set before the loads below, as they are what read the file.
        const ScopedEnvironment chosen("PRINTER_SETTINGS_SCHEME_CODEPAGE", c.chosen);
        // The rule is written under three language suffixes with the same bytes, so the check of
        // its title works whichever of them the case's language reads. Each case overwrites the
        // file of the one before.
        const QString path = test::writeFile(
            dir, u"windows.Dat"_qs,
            "[GlobalSettings]\r\nPrinterName=" + c.name +
                "\r\n[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nName=Font\r\n"
                "RuleType=ENUM\r\nRule.CN=0=" +
                c.name + "\r\nRule.EN=0=" + c.name + "\r\nRule.JP=0=" + c.name + "\r\n");
        TSchemeOptions2 scheme;
        ASSERT_TRUE(scheme.LoadFromFile(path));
        ASSERT_TRUE(scheme.LoadPrinterMenu(path));
        const QString expected = QString::fromUtf16(c.expected);
        EXPECT_EQ(scheme.GlobalInfos().PrinterName, expected) << std::hex << c.langId;
        TSettingItem item;
        ASSERT_TRUE(scheme.GetItem(100, 0, item));
        // The item lists are loaded by their own call, so their decoding is checked apart from
        // that of the global settings.
        EXPECT_EQ(item.RuleValues.RuleTitle, QStringList{expected}) << std::hex << c.langId;
    }
}

// Comments and junk lines of a large file are passed over; a file larger than 64 MB is not
// read at all.
TEST(SchemeOptions2, ALargeFileLoadsAndOneOver64MegabytesIsRefused)
{
    test::TestPlatform platform;
    QTemporaryDir dir;
    // The real entries stand at the front, and about 10 MB of filler follow. Both counted items
    // have no section, so the list has two items with defaults.
    QByteArray big = "[GlobalSettings]\r\nPrinterName=Big\r\n[BaseSection]\r\nItemCount=2\r\n";
    const QByteArray filler = "; " + QByteArray(1000, 'x') + "\r\nJunk line without equals\r\n";
    while (big.size() < 10 * 1024 * 1024)
        big += filler;
    const QString path = test::writeFile(dir, u"big.Dat"_qs, big);
    TSchemeOptions2 scheme;
    EXPECT_TRUE(scheme.LoadFromFile(path));
    EXPECT_TRUE(scheme.LoadPrinterMenu(path));
    EXPECT_EQ(scheme.GlobalInfos().PrinterName, u"Big"_qs);
    EXPECT_EQ(scheme.GetItemLength(100), 2);

    QFile tooBig(path);
    // Growing the file by resize gives it one byte more than the limit without building 64 MB in
    // memory.
    ASSERT_TRUE(tooBig.resize(IniFile::kMaxFileBytes + 1));
    TSchemeOptions2 refused;
    const Status global = refused.LoadFromFile(path);
    const QString error = global ? QString() : global.error();
    EXPECT_FALSE(global);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(refused.LoadPrinterMenu(path));
    // A refused file leaves the object as it was created, without even the default printer name.
    EXPECT_TRUE(refused.GlobalInfos().PrinterName.isEmpty());
    EXPECT_EQ(refused.GetItemLength(100), 0);
}

// A scheme of exactly the largest size read loads; one byte more is refused with the limit.
TEST(SchemeOptions2, ASchemeOfExactly64MegabytesLoadsAndOneByteMoreDoesNot)
{
    test::TestPlatform platform;
    QTemporaryDir dir;
    const QByteArray head =
        "[GlobalSettings]\r\nPrinterName=Edge\r\n[BaseSection]\r\nItemCount=1\r\n"
        "[BaseItem01]\r\nName=Font\r\nRuleType=ENUM\r\nRule.EN=0=Draft\r\n";
    // The rest is one comment line that ends the file.
    QByteArray text = head + "; ";
    // The 2 taken off leaves room for the line end added next, so the text comes to exactly
    // kMaxFileBytes.
    text += QByteArray(IniFile::kMaxFileBytes - text.size() - 2, 'x');
    text += "\r\n";
    ASSERT_EQ(text.size(), IniFile::kMaxFileBytes);
    const QString path = test::writeFile(dir, u"edge.Dat"_qs, text);
    // Frees the 64 MB held here before the loads read the file into memory again.
    text.clear();
    {
        TSchemeOptions2 scheme;
        const Status global = scheme.LoadFromFile(path);
        // The streamed text is evaluated only when the check fails, so error() is not called on a
        // successful status.
        EXPECT_TRUE(global) << global.error().toStdString();
        const Status lists = scheme.LoadPrinterMenu(path);
        EXPECT_TRUE(lists) << lists.error().toStdString();
        EXPECT_EQ(scheme.GlobalInfos().PrinterName, u"Edge"_qs);
        TSettingItem item;
        ASSERT_TRUE(scheme.GetItem(100, 0, item));
        EXPECT_EQ(item.RuleValues.RuleTitle, QStringList{u"Draft"_qs});
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A lone semicolon begins another comment line, so the content stays well-formed and the size
    // alone can be the reason for the refusal.
    ASSERT_EQ(file.write(";"), 1);
    // Closing writes out the buffered byte. Without it the load could still see a file of the
    // allowed size.
    file.close();
    TSchemeOptions2 refused;
    const Status global = refused.LoadFromFile(path);
    QString error = global ? QString() : global.error();
    EXPECT_FALSE(global);
    EXPECT_TRUE(error.contains(u"larger than 67108864 bytes"_qs)) << error.toStdString();
    // The second load has to check the size itself; it does not depend on the outcome of the
    // first.
    const Status lists = refused.LoadPrinterMenu(path);
    error = lists ? QString() : lists.error();
    EXPECT_FALSE(lists);
    EXPECT_TRUE(error.contains(u"larger than 67108864 bytes"_qs)) << error.toStdString();
    EXPECT_TRUE(refused.GlobalInfos().PrinterName.isEmpty());
    EXPECT_EQ(refused.GetItemLength(100), 0);
}

// Both helpers work on a scheme that has loaded nothing. 41 becomes "A", and 0D, a control
// character, comes out as a dot when the flag is true. FindMem takes the bytes to look for first
// and returns their offset: 05 03 begins at offset 3, after 1B 1D 1E.
TEST(SchemeOptions2, HexConversionAndSearchAreTheFrameHelpers)
{
    const TSchemeOptions2 scheme;
    EXPECT_EQ(scheme.HexString2AnsiString(u"41 0D"_qs, true), QByteArray("A."));
    EXPECT_EQ(scheme.FindMem("\x05\x03", "\x1B\x1D\x1E\x05\x03"), 3);
}

} // namespace
} // namespace ps
