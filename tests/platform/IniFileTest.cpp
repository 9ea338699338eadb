/*
 * Pins down how INI text is read, by giving IniFile::fromBytes small texts and comparing what the
 * lookups return. Names are found without regard to case, the first section of a name and the
 * first entry of a key count, and a miss gives no value, which differs from an empty one. kText
 * serves the lookup table and two section tests, so a line added to it can change what they
 * expect. The other tests build their own input.
 */
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// One text that exercises every reading rule, and a table of lookups on it.
const char* const kText = "stray=before any section\r\n"
                          "[Main]\r\n"
                          "Plain=value\r\n"
                          "  Padded \t=\t  spaced value  \r\n"
                          "Empty=\r\n"
                          "First=one\r\n"
                          "FIRST=two\r\n"
                          "Inner=a = b\r\n"
                          "; Comment=hidden\r\n"
                          "no equals sign here\r\n"
                          "=no key\r\n"
                          "Quoted=\"in quotes\"\r\n"
                          "Single='single'\r\n"
                          "Half=\"open only\r\n"
                          "Mixed=\"a'\r\n"
                          "QuotedBlanks=\"  kept  \"\r\n"
                          "\xC3\x89t\xC3\xA9=summer\r\n"
                          "\xE2\x84\xAA" "elvin=sign\r\n"
                          "[ Spaced Section ]\n"
                          "Key=lf line\n"
                          "[Trailing]junk after bracket\r"
                          "Key=cr line\r"
                          "[Main]\r\n"
                          "Plain=second section of the same name\r\n"
                          "Later=only in the repeat\r\n"
                          "[Unclosed\r\n"
                          "InUnclosed=still in the repeated section\r\n"
                          "[Last]\r\n"
                          "NoNewline=end";

struct Lookup {
    const char16_t* section;
    const char16_t* key;
    std::optional<QString> expected;
};

class IniLookupTest : public testing::TestWithParam<Lookup> {};

TEST_P(IniLookupTest, FindsTheValue)
{
    static const IniFile ini = IniFile::fromBytes(QByteArray(kText));
    const Lookup& c = GetParam();
    EXPECT_EQ(ini.value(QStringView(c.section), QStringView(c.key)), c.expected);
}

// Blanks around key and value go first, then one pair of equal quotes: QuotedBlanks keeps its
// inner blanks, while Half and Mixed keep their quotes. The first = divides, so Inner holds "a =
// b". Case folding reaches past ASCII: the key written with the Kelvin sign U+212A answers to
// KELVIN. Later stands only in the second [Main] and is not found. [Unclosed opens no section, so
// InUnclosed belongs to that ignored repeat.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniLookupTest,
    testing::Values(Lookup{u"Main", u"Plain", u"value"_qs}, Lookup{u"MAIN", u"plain", u"value"_qs},
                    Lookup{u"Main", u"Padded", u"spaced value"_qs},
                    Lookup{u"Main", u"Empty", u""_qs}, Lookup{u"Main", u"Missing", std::nullopt},
                    Lookup{u"Main", u"First", u"one"_qs}, Lookup{u"Main", u"Inner", u"a = b"_qs},
                    Lookup{u"Main", u"; Comment", std::nullopt},
                    Lookup{u"Main", u"no equals sign here", std::nullopt},
                    Lookup{u"Main", u"", std::nullopt}, Lookup{u"", u"stray", std::nullopt},
                    Lookup{u"Main", u"Quoted", u"in quotes"_qs},
                    Lookup{u"Main", u"Single", u"single"_qs},
                    Lookup{u"Main", u"Half", u"\"open only"_qs},
                    Lookup{u"Main", u"Mixed", u"\"a'"_qs},
                    Lookup{u"Main", u"QuotedBlanks", u"  kept  "_qs},
                    Lookup{u"main", u"\u00E9T\u00C9", u"summer"_qs},
                    Lookup{u"Main", u"KELVIN", u"sign"_qs},
                    Lookup{u"Spaced Section", u"Key", u"lf line"_qs},
                    Lookup{u"Trailing", u"Key", u"cr line"_qs},
                    Lookup{u"Main", u"Later", std::nullopt},
                    Lookup{u"Unclosed", u"InUnclosed", std::nullopt},
                    Lookup{u"Last", u"NoNewline", u"end"_qs}));

TEST(IniFile, RepeatedSectionsCountOnce)
{
    const IniFile ini = IniFile::fromBytes(QByteArray(kText));
    // The second [Main] adds no name, and [Unclosed without its closing bracket is no section.
    EXPECT_EQ(ini.sectionNames(),
              QStringList({"Main", "Spaced Section", "Trailing", "Last"}));
}

// A lookup that starts at the section after another one finds what a plain lookup finds,
// whether the next section is the one asked for or not, and a section of another file is no
// starting point.
TEST(IniFile, ALookupFromTheSectionBeforeFindsTheSameSection)
{
    const IniFile ini = IniFile::fromBytes(QByteArray(kText));
    const IniFile other = IniFile::fromBytes("[A]\n[B]\n[C]\n");
    // Missing is in neither file and B only in the other one, so some lookups start from a section
    // that does not exist.
    const QStringList names = {"Main", "spaced section", "TRAILING", "Last", "Missing", "B"};
    for (const QString& previous : names) {
        for (const QString& name : names) {
            const IniSection plain = ini.section(name);
            for (const IniSection& start : {ini.section(previous), other.section(previous)}) {
                const IniSection found = ini.section(name, start);
                EXPECT_EQ(found.exists(), plain.exists())
                    << name.toStdString() << " after " << previous.toStdString();
                EXPECT_EQ(found.keys(), plain.keys())
                    << name.toStdString() << " after " << previous.toStdString();
            }
        }
    }
    // In the text Trailing is followed by the second [Main]. Taking that neighbour would give
    // "second section of the same name"; the lookup must go back to the first one.
    EXPECT_EQ(ini.section(u"Main", ini.section(u"Trailing")).value(u"Plain"), u"value"_qs);
}

// Small sections are searched entry by entry, larger ones through an index: both find every
// key without regard to case, the first entry of a repeated key counts, and so does the first
// section of a repeated name.
TEST(IniFile, FindsEveryKeyInSectionsOfAnySize)
{
    // With size 0, [S] has no entries but still exists and hides the later [s]: Key1 must then be
    // missing, though [Before] and [s] both have one.
    for (int size : {0, 1, 16, 17, 100}) {
        QByteArray text = "[Before]\nKey1=other section\n[S]\n";
        for (int i = 1; i <= size; ++i)
            text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        // These repeats must neither replace a value nor raise the count: keys() still has size
        // entries, not twice as many.
        for (int i = 1; i <= size; ++i)
            text += "KEY" + QByteArray::number(i) + "=repeat\n";
        // A later section of the same name, of the same size, counts for nothing.
        text += "[s]\n";
        // Runs from 0 to size + 1, so Key0 and the key after the last are absent from [S]. For
        // size 16 these are Key0 and Key17, and finding either in s means that the two sections
        // were merged.
        for (int i = 0; i <= size + 1; ++i)
            text += "Key" + QByteArray::number(i) + "=later section\n";
        text += "[After]\nKey2=other section\n";
        const IniFile ini = IniFile::fromBytes(text);
        const IniSection s = ini.section(u"s");
        EXPECT_EQ(s.keys().size(), size);
        for (int i = 1; i <= size; ++i)
            EXPECT_EQ(s.value(u"key"_qs + QString::number(i)), QString::number(i))
                << "key " << i << " of " << size;
        EXPECT_FALSE(s.value(u"Key0").has_value()) << size;
        EXPECT_FALSE(s.value(u"Key"_qs + QString::number(size + 1)).has_value()) << size;
        EXPECT_EQ(ini.value(u"Before", u"Key1"), u"other section"_qs);
        EXPECT_EQ(ini.value(u"After", u"Key2"), u"other section"_qs);
        EXPECT_EQ(ini.sectionNames(), QStringList({"Before", "S", "After"}));
    }
}

// A repeated key keeps its first value; keys() names it as last written.
TEST(IniFile, KeysAreListedInTheOrderOfTheFile)
{
    const IniFile ini = IniFile::fromBytes("[S]\nName=first\nOther=2\nname=second\nLast=3\n");
    // The position comes from the first entry and the spelling from the last, so name stands
    // before Other.
    EXPECT_EQ(ini.section(u"S").keys(), QStringList({"name", "Other", "Last"}));
    EXPECT_EQ(ini.value(u"S", u"NAME"), u"first"_qs);
    EXPECT_TRUE(ini.section(u"Missing").keys().isEmpty());
}

// Lines are searched for their ends several characters at a time: lines of every length up to
// beyond two such steps, with each kind of line end, tabs inside values and characters from the
// top half of UTF-16.
TEST(IniFile, FindsLineEndsAtAnyPosition)
{
    const QString ends[] = {u"\r\n"_qs, u"\n"_qs, u"\r"_qs};
    const QString middle = u"\t\u9F8Dx"_qs;
    QString text = u"[S]"_qs;
    QList<std::pair<QString, QString>> entries;
    for (int length = 0; length < 10; ++length) {
        QString value;
        // The first and last characters are letters because a tab at either end of a value would
        // be trimmed away. Length 5 gives a, U+9F8D, x, tab, z; length 1 is just a.
        for (int i = 0; i < length; ++i)
            value += i == 0 ? u'a' : i == length - 1 ? u'z' : middle[i % middle.size()];
        for (int e = 0; e < 3; ++e) {
            const QString key = u"K%1_%2"_qs.arg(length).arg(e);
            // The line end goes before the entry and closes the line above it, so the last entry
            // ends with the text itself.
            text += ends[e] + key + u'=' + value;
            entries.append({key, value});
        }
    }
    for (const QByteArray& bytes : {text.toUtf8(), test::utf16le(text)}) {
        const IniFile ini = IniFile::fromBytes(bytes);
        for (const auto& [key, value] : entries)
            EXPECT_EQ(ini.value(u"S", key), value) << key.toStdString();
    }
}

TEST(IniFile, CutsValuesTo2047Characters)
{
    const QString longValue(3000, u'x');
    const IniFile ini = IniFile::fromBytes(("[S]\nK=" + longValue).toUtf8());
    // The excess is dropped and the value is still found, which the -> relies on.
    EXPECT_EQ(ini.value(u"S", u"K")->size(), 2047);
}

TEST(IniFile, ReadsUtf16WithByteOrderMark)
{
    const QByteArray bytes = test::utf16le(u"[Infos]\r\nHintTitle.JP = 情報\r\n"_qs);
    EXPECT_EQ(IniFile::fromBytes(bytes).value(u"infos", u"hinttitle.jp"), u"情報"_qs);
    // Cut in the middle of a character: the half character is dropped, the rest is read.
    const IniFile cut = IniFile::fromBytes(bytes.first(bytes.size() - 5));
    // The five bytes cut off are the four of CR LF and the second one of 報, so 情 is the last whole
    // character.
    EXPECT_EQ(cut.value(u"Infos", u"HintTitle.JP"), u"情"_qs);
}

TEST(IniFile, SkipsAUtf8ByteOrderMark)
{
    // If the mark stayed in the text, the first line would not begin with [ and K would be in no
    // section.
    EXPECT_EQ(IniFile::fromBytes("\xEF\xBB\xBF[S]\nK=v").value(u"S", u"K"), u"v"_qs);
}

TEST(IniFile, ReadsIntegersAndBooleans)
{
    const IniFile ini =
        IniFile::fromBytes("[G]\nHex=0x800\nUpper=0X10\nDollar=$10\nBad=abc\nX=x1F\n"
                           "Empty=\nNeg=-5\nZero=0\nTwo=2\n");
    const struct {
        const char16_t* key;
        int32_t expected;
    } cases[] = {{u"Hex", 2048},   {u"Upper", 16},     {u"Dollar", 16}, {u"Bad", 3500},
                 {u"Empty", 3500}, {u"Missing", 3500}, {u"Neg", -5},    {u"X", 31}};
    // 0x, 0X, $ and a bare x all introduce hexadecimal: x1F is 1 * 16 + 15 = 31. The default 3500
    // stands in no entry, so getting it means the value was missing, empty or no number.
    for (const auto& c : cases)
        EXPECT_EQ(ini.readInteger(u"G", QStringView(c.key), 3500), c.expected)
            << QString::fromUtf16(c.key).toStdString();
    // For Zero and Two the default is the opposite of the expected result, so the answer must come
    // from the text. A value that is no number and a missing key both give the default.
    EXPECT_FALSE(ini.readBool(u"G", u"Zero", true));
    EXPECT_TRUE(ini.readBool(u"G", u"Two", false));
    EXPECT_TRUE(ini.readBool(u"G", u"Bad", true));
    EXPECT_FALSE(ini.readBool(u"G", u"Missing", false));
}

TEST(IniFile, MissingFileGivesNothing)
{
    const auto ini = IniFile::fromFile(u"/nonexistent/dir/file.ini"_qs);
    const QString error = ini ? QString() : ini.error();
    EXPECT_FALSE(ini);
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, ToleratesBinaryGarbage)
{
    QByteArray garbage;
    // A fixed sequence, so a failure repeats. 131 is odd, so each run of 256 bytes holds every
    // byte value once, zero and line ends included.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) & 0xFF));
    const IniFile ini = IniFile::fromBytes(garbage);
    EXPECT_FALSE(ini.value(u"S", u"K").has_value());
    // Behind the mark there is only one byte, half a UTF-16 character, so no section can come of
    // it.
    EXPECT_FALSE(IniFile::fromBytes("\xFF\xFE[").hasSection(u"x"));
}

} // namespace
} // namespace ps
