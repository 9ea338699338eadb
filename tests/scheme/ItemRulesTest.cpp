/*
 * Checks how a scheme's rule text becomes the values and titles an item offers. SplitRuleEntries()
 * cuts the text into entries; ParseItemRule() and ItemRuleParser turn ENUM entries into a stored
 * list and SERIAL entries into a series that is worked out when asked for. A parser counts the
 * SERIAL values of all the rules it has read, so one parser stands for one scheme. Faulty entries
 * show up as message boxes, which TestPlatform collects, while a rule that gives no usable series
 * fails with a Status. Two tests change the default locale of the process and put it back.
 */
#include "scheme/ItemRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <malloc.h>

namespace ps {
namespace {

// The fixed title "Font" is what the message tests look for in the box text.
TSettingItem ruleItem(const QString& type, const QString& rule)
{
    TSettingItem item;
    item.Title = u"Font"_qs;
    item.RuleType = type;
    item.RuleString = rule;
    return item;
}

// A rule that parses, with what it must give. Boxes are counted because an ENUM rule can succeed
// although one of its entries was reported.
struct RuleCase {
    const char16_t* type;
    const char16_t* rule;
    QList<int32_t> values;
    QStringList titles;
    int messageBoxes;
};

class ParseItemRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(ParseItemRuleTest, GivesValuesAndTitles)
{
    test::TestPlatform platform;
    const RuleCase& c = GetParam();
    TSettingItem item = ruleItem(QString::fromUtf16(c.type), QString::fromUtf16(c.rule));
    const Status parsed = ParseItemRule(item);
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    // toList() writes a series out, so ENUM and SERIAL rules can be compared in the same way.
    EXPECT_EQ(item.RuleValues.RuleValue.toList(), c.values);
    EXPECT_EQ(item.RuleValues.RuleTitle, c.titles);
    EXPECT_EQ(item.nRuleValueCount, uint32_t(c.values.size()));
    EXPECT_EQ(platform.ui().boxes.size(), c.messageBoxes);
}

// A bad ENUM entry is reported but kept with the value 0, so "x=Off" still gives 0 and "Off". A
// comma at the end makes an empty entry and a box, while a "\r" at the end or doubled makes none.
// SERIAL sorts its ends and takes the step's size: 5 down to 1 by -2 gives 1, 3, 5. DisplayAdd
// changes only the number shown; the millimetres come from the value itself, so value 2 with 1
// added and 0.125 reads "3 dots" and 0.25mm.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseItemRuleTest,
    testing::Values(
        RuleCase{u"ENUM", u"0=Off\\r1=On", {0, 1}, {"Off", "On"}, 0},
        RuleCase{u"enum", u"0=Off,1=On", {0, 1}, {"Off", "On"}, 0},
        RuleCase{u"ENUM", u"2=A=B", {2}, {"A=B"}, 0},
        RuleCase{u"ENUM", u"x=Off\\r1=On", {0, 1}, {"Off", "On"}, 1},
        RuleCase{u"ENUM", u"  1=  Big \t Font  \\r $10 = Hex", {1, 16}, {"Big \t Font", "Hex"}, 0},
        RuleCase{u"ENUM", u"\"1=a, \"\"b\"\"\",2=c", {1, 2}, {"a, \"b\"", "c"}, 0},
        RuleCase{u"ENUM", u"0=Off,", {0, 0}, {"Off", ""}, 1},
        RuleCase{u"ENUM", u"0=Off\\r\\r1=On\\r", {0, 1}, {"Off", "On"}, 0},
        RuleCase{u"ENUM", u"0=^caret`grave", {0}, {"caret\tgrave"}, 0},
        RuleCase{
            u"SERIAL", u"Min=5\\rMax=1\\rStep=-2\\rDisplayAdd=0", {1, 3, 5}, {"1", "3", "5"}, 0},
        RuleCase{u"Serial",
                 u"Min=0,Max=3,Step=2,DisplayAdd=10,Title= mm",
                 {0, 2},
                 {"10 mm", "12 mm"},
                 0},
        RuleCase{u"SERIAL",
                 u"Min=0\\rMax=4\\rStep=2\\rDisplayAdd=1\\rmmMultiply=0.125\\rTitle= dots",
                 {0, 2, 4},
                 {"1 dots\t ( 0.00mm )", "3 dots\t ( 0.25mm )", "5 dots\t ( 0.50mm )"},
                 0},
        RuleCase{
            u"SERIAL", u"Min=1,Max=2,Step=1,DisplayAdd=0,mmMultiply=0.0005", {1, 2}, {"1", "2"}, 0},
        RuleCase{u"SERIAL",
                 u"Min=1,Max=2,Step=1,DisplayAdd=0,mmMultiply=-0.01",
                 {1, 2},
                 {"1\t ( -0.01mm )", "2\t ( -0.02mm )"},
                 0},
        RuleCase{
            u"SERIAL", u"min=$A,MAX=0xC,step=1,displayadd=-10", {10, 11, 12}, {"0", "1", "2"}, 0},
        RuleCase{u"\u017Ferial", u"Min=1,Max=2,\u017Ftep=1,DisplayAdd=0", {1, 2}, {"1", "2"}, 0},
        // Schemes written for Windows: blanks before a number, "x", "X" and "0X" for hex.
        RuleCase{u"SERIAL",
                 u"Min= 5\\rMax=  -x2\\rStep= 0X3\\rDisplayAdd= X1",
                 {-2, 1, 4},
                 {"-1", "2", "5"},
                 0},
        RuleCase{u"ENUM",
                 u"x10=Sixteen,0X11=Seventeen,  X12=Eighteen",
                 {16, 17, 18},
                 {"Sixteen", "Seventeen", "Eighteen"},
                 0}));

// A SERIAL rule with too few entries is reported and parsed on; what it lacks then stops it.
TEST(ParseItemRule, SerialRulesThatCannotProduceValuesFail)
{
    // Only the first rule has too few entries and so opens a box; the others have four and fail by
    // their content. In the second the blank before "=" belongs to the key, so Min counts as
    // missing. The last one names 2^32 values, which a 32-bit count could not hold.
    const struct {
        const char16_t* rule;
        const char* reason;
        int boxes;
    } cases[] = {
        {u"Min=1,Max=3,Step=1", "DisplayAdd", 1},
        {u"Min =1,Max=3,Step=1,DisplayAdd=0", "Min", 0},
        {u"Min=a,Max=3,Step=1,DisplayAdd=0", "Min is not an integer", 0},
        {u"Min=1,Max=3,Step=0,DisplayAdd=0", "Step is 0", 0},
        {u"Min=-2147483648,Max=2147483647,Step=1,DisplayAdd=0", "more than 65536", 0},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform;
        TSettingItem item = ruleItem(u"SERIAL"_qs, QString::fromUtf16(c.rule));
        // A marker: a failed parse must leave the old count as it was.
        item.nRuleValueCount = 7;
        const Status parsed = ParseItemRule(item);
        const QString error = parsed ? QString() : parsed.error();
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(item.nRuleValueCount, 7u);
        EXPECT_EQ(platform.ui().boxes.size(), c.boxes);
    }
}

// A series is not stored: its values at the ends of the 32-bit range, the positions of values on
// and off its steps, and the whole list are worked out from the rule.
TEST(ParseItemRule, SerialValuesAreWorkedOutAtTheEndsOfTheRange)
{
    test::TestPlatform platform;
    // The range spans 2^32 - 1 and the step is 65536, which makes exactly 65536 values. The last
    // is 65535 steps above the start, 2147418112, and not Max itself.
    TSettingItem item =
        ruleItem(u"SERIAL"_qs, u"Min=-2147483648,Max=2147483647,Step=65536,DisplayAdd=0"_qs);
    ASSERT_TRUE(ParseItemRule(item));
    const RuleValueList& values = item.RuleValues.RuleValue;
    ASSERT_EQ(values.size(), 65536);
    EXPECT_EQ(values[0], INT32_MIN);
    EXPECT_EQ(values[65535], 2147418112);
    // A position is the distance from the start divided by the step: 0 lies 2^31 above it, which
    // is step 32768. That distance does not fit 32 bits. A value between two steps gives -1.
    const struct {
        int32_t value;
        qsizetype position;
    } lookups[] = {{INT32_MIN, 0},  {INT32_MIN + 65536, 1}, {0, 32768},      {2147418112, 65535},
                   {INT32_MAX, -1}, {INT32_MIN + 1, -1},    {-65536, 32767}, {65535, -1}};
    for (const auto& l : lookups) {
        EXPECT_EQ(values.indexOf(l.value), l.position) << l.value;
        EXPECT_EQ(values.lastIndexOf(l.value), l.position) << l.value;
    }
    const QList<int32_t> whole = values.toList();
    ASSERT_EQ(whole.size(), 65536);
    // Sixteen samples spread over the list; the 64-bit factor keeps the expected value from
    // overflowing.
    for (qsizetype i = 0; i < whole.size(); i += 4097)
        EXPECT_EQ(whole[i], int32_t(INT32_MIN + int64_t(65536) * i)) << i;

    // The largest step there is gives the two ends.
    TSettingItem two =
        ruleItem(u"SERIAL"_qs, u"Min=0,Max=-2147483648,Step=$80000000,DisplayAdd=0"_qs);
    ASSERT_TRUE(ParseItemRule(two));
    EXPECT_EQ(two.RuleValues.RuleValue.toList(), QList<int32_t>({INT32_MIN, 0}));
    EXPECT_EQ(two.RuleValues.RuleValue.indexOf(0), 1);
}

// The heap in use, mapped blocks included (large lists are mapped, not taken from the arena).
size_t heapInUse()
{
    // These counters come from glibc, so the test depends on that allocator.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a scheme's rules cost does not grow with the values they name: sixteen series of the
// largest length take a few kilobytes, not a list of numbers each.
TEST(ParseItemRule, SeriesTakeNoMemoryForTheirValues)
{
    test::TestPlatform platform;
    // One parser for all sixteen rules, which together come to 1048576 values, the most that one
    // parser takes.
    const ItemRuleParser parser;
    std::vector<TSettingItem> items(16,
                                    ruleItem(u"SERIAL"_qs, u"Min=0,Max=65535,Step=1,DisplayAdd=0,"
                                                           u"mmMultiply=0.5,Title= dots"_qs));
    // Measured once the items exist, so their own size and rule text stay out of the figure.
    const size_t before = heapInUse();
    for (TSettingItem& item : items)
        ASSERT_TRUE(parser.parse(item));
    // Copies count too: an item is copied with its values, and that must not write the series out.
    const std::vector<TSettingItem> copies = items;
    const size_t used = heapInUse() - before;
    // Sixteen written-out lists of 65536 four-byte numbers would take 4 MiB, far above this bound.
    EXPECT_LT(used, size_t(64 * 1024)) << used;
    // The last title of a copy is still right, made from 65535 and 0.5.
    EXPECT_EQ(copies.back().RuleValues.RuleTitle.at(65535), u"65535 dots\t ( 32767.50mm )"_qs);
}

// A stored list keeps its repeated values: the first and the last position of one differ.
TEST(RuleValueList, AStoredListFindsTheFirstAndTheLastOfARepeatedValue)
{
    const RuleValueList values{3, 1, 3, 2};
    EXPECT_EQ(values.indexOf(3), 0);
    EXPECT_EQ(values.lastIndexOf(3), 2);
    EXPECT_EQ(values.indexOf(4), -1);
    // Equality goes by the values, not by how they are held: a stored 1, 3, 5 equals the series
    // from 1 by 2 with three values.
    EXPECT_FALSE(values == RuleValueList());
    EXPECT_TRUE(RuleValueList({1, 3, 5}) == RuleValueList::series(1, 2, 3));
}

// One scheme's SERIAL rules together stay within a bound: the series that reaches it exactly is
// taken, the next value is refused with the reason.
TEST(ParseItemRule, TheSerialRulesOfOneSchemeAreBoundedTogether)
{
    test::TestPlatform platform;
    const ItemRuleParser parser;
    const QString largest = u"Min=0,Max=65535,Step=1,DisplayAdd=0"_qs;
    // As many series of the largest length as the bound holds, so the loop ends exactly at it.
    for (int64_t i = 0; i < kMaxSchemeSerialValues / kMaxSerialRuleValues; ++i) {
        TSettingItem item = ruleItem(u"SERIAL"_qs, largest);
        ASSERT_TRUE(parser.parse(item)) << i;
        EXPECT_EQ(item.nRuleValueCount, uint32_t(kMaxSerialRuleValues));
    }
    // A series of a single value, the smallest possible step over the bound.
    TSettingItem one = ruleItem(u"SERIAL"_qs, u"Min=0,Max=0,Step=1,DisplayAdd=0"_qs);
    const Status parsed = parser.parse(one);
    const QString error = parsed ? QString() : parsed.error();
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(error.contains(u"more than 1048576 values in all"_qs)) << error.toStdString();
    // The refused item keeps the count it came with.
    EXPECT_EQ(one.nRuleValueCount, 0u);
    // A parser of its own (the next scheme) starts again.
    EXPECT_TRUE(ItemRuleParser().parse(one));
}

// The box text is compared letter by letter. The number in brackets is the entry's position
// counted from 0, so the third entry is 2. A SERIAL message has no position and adds a second
// line.
TEST(ParseItemRule, RuleParseMessagesNameTheItemAndEntry)
{
    test::TestPlatform platform;
    TSettingItem item = ruleItem(u"ENUM"_qs, u"0=Off\\r1=On\\rbad=Broken"_qs);
    (void)ParseItemRule(item);
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    const auto& box = platform.ui().boxes.front();
    EXPECT_EQ(box.caption, u"Rule parse error"_qs);
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_EQ(box.text, u"while parseing Enum rule\"Font\"(2)Exception !"_qs);

    TSettingItem serial = ruleItem(u"SERIAL"_qs, u"Min=0"_qs);
    (void)ParseItemRule(serial);
    ASSERT_EQ(platform.ui().boxes.size(), 2);
    EXPECT_EQ(platform.ui().boxes.back().text,
              u"while parseing Serial rule\"Font\"Exception !\r\nMay be leak to write a key word"_qs);
}

TEST(ParseItemRule, ATitleHoldingPlaceMarkersIsShownAsItIs)
{
    test::TestPlatform platform;
    // "%1" and "%2" are place markers to QString::arg(), so a title put in before another argument
    // would be changed. The expected text is joined with + for the same reason.
    for (const char16_t* title : {u"Speed %1", u"%2 and %1"}) {
        TSettingItem item = ruleItem(u"ENUM"_qs, u"0=Off\\rbad=Broken"_qs);
        item.Title = QString::fromUtf16(title);
        (void)ParseItemRule(item);
        ASSERT_FALSE(platform.ui().boxes.empty());
        EXPECT_EQ(platform.ui().boxes.back().text,
                  u"while parseing Enum rule\""_qs + item.Title + u"\"(1)Exception !"_qs);
    }
}

TEST(ParseItemRule, OtherRuleTypesGiveNoValuesAndKeepTheCount)
{
    test::TestPlatform platform;
    // An unknown type is no error. "ENUMS" shows that the whole word has to match, not just its
    // beginning.
    for (const char16_t* type : {u"", u"LIST", u"ENUMS"}) {
        TSettingItem item = ruleItem(QString::fromUtf16(type), u"0=Off"_qs);
        item.nRuleValueCount = 3;
        EXPECT_TRUE(ParseItemRule(item));
        EXPECT_TRUE(item.RuleValues.RuleValue.isEmpty());
        EXPECT_EQ(item.nRuleValueCount, 3u);
    }
}

TEST(ParseItemRule, MillimetreNotesFollowTheUsersLocale)
{
    test::TestPlatform platform;
    // Holds the default locale of the moment. It is put back before the titles are checked, and
    // the parse uses EXPECT so that a failure still gets there.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The quotes keep the decimal comma inside one entry; without them it would separate two.
    TSettingItem item =
        ruleItem(u"SERIAL"_qs, u"Min=1,Max=1,Step=1,DisplayAdd=0,\"mmMultiply=0,25\""_qs);
    EXPECT_TRUE(ParseItemRule(item));
    QLocale::setDefault(previous);
    EXPECT_EQ(item.RuleValues.RuleTitle, QStringList{u"1\t ( 0,25mm )"_qs});
}

// Multipliers are read and notes written in the user's locale; a note of an exact half rounds
// to even, as "%.2f" does. Each case is the series 1, 2, 3.
TEST(ParseItemRule, MillimetreMultipliersAndNotesInTheUsersLocale)
{
    // The same text means different numbers: "0,125" is an eighth in German but 125 in US English,
    // where the comma groups digits. With 0.125 the first note is an exact half and becomes 0.12,
    // while 0.375 becomes 0.38. A multiplier the locale cannot read, or a zero one, leaves plain
    // titles and no error. Swedish writes its minus as U+2212.
    const struct {
        const char* locale;
        const char16_t* multiplier;
        QStringList notes; // empty: no notes
    } cases[] = {
        {"en_US", u"0.125", {"0.12", "0.25", "0.38"}},
        {"en_US", u"00.5", {"0.50", "1.00", "1.50"}},
        {"en_US", u"1,000.5", {"1000.50", "2001.00", "3001.50"}},
        {"en_US", u" 1e-1", {"0.10", "0.20", "0.30"}},
        {"en_US", u"-0.0025", {"-0.00", "-0.01", "-0.01"}},
        {"en_US", u"-0", {}},
        {"en_US", u"0,125", {"125.00", "250.00", "375.00"}},
        {"de_DE", u"0,125", {"0,12", "0,25", "0,38"}},
        {"de_DE", u"0.125", {"125,00", "250,00", "375,00"}},
        {"de_DE", u"00.5", {}},
        {"sv_SE", u"-0,25", {u"\u22120,25"_qs, u"\u22120,50"_qs, u"\u22120,75"_qs}},
        {"fr_FR", u"0.25", {}},
    };
    test::TestPlatform platform;
    const QLocale previous;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Quoted for every case, since some multipliers hold a comma.
        TSettingItem item = ruleItem(u"SERIAL"_qs, u"Min=1,Max=3,Step=1,DisplayAdd=0,\"mmMultiply="_qs +
                                                       QString::fromUtf16(c.multiplier) + u'"');
        EXPECT_TRUE(ParseItemRule(item));
        QStringList expected = {u"1"_qs, u"2"_qs, u"3"_qs};
        for (qsizetype i = 0; i < c.notes.size(); ++i)
            expected[i] += u"\t ( "_qs + c.notes[i] + u"mm )"_qs;
        EXPECT_EQ(item.RuleValues.RuleTitle, expected)
            << c.locale << " " << QString::fromUtf16(c.multiplier).toStdString();
    }
    // Put back once after the loop, which must therefore not be left early.
    QLocale::setDefault(previous);
}

// Blanks inside an entry come back as "^" and tabs as "`", the marks that the ENUM case above
// shows turned back in titles. Between commas an empty entry is kept, but a carriage return with
// its line feed is a single break. Inside quotes "\r" becomes a real line break and a doubled
// quote a single one; an open quote runs to the end. A zero character ends the rule, which is why
// that case gives its length.
TEST(SplitRuleEntries, SeparatesEntriesAndMarksBlanks)
{
    const struct {
        std::u16string_view rule;
        QStringList entries;
    } cases[] = {
        {u"a,,b", {"a", "", "b"}},
        {u"\\r \\r x y\\r,", {"x^y", ""}},
        {u"a\tb\x01" u"c\r\nd", {"a`b", "c", "d"}},
        {u"\"a\\rb\",\"say \"\"hi\"\"\",\"\"", {"a\r\nb", "say^\"hi\"", ""}},
        {u"\"open, still", {"open,^still"}},
        {std::u16string_view(u"a,b\0,c", 6), {"a", "b"}},
        {u"\\x\\r", {"\\x"}},
    };
    for (const auto& c : cases) {
        const QString rule = QString::fromUtf16(c.rule.data(), qsizetype(c.rule.size()));
        EXPECT_EQ(SplitRuleEntries(rule), c.entries) << rule.toStdString();
    }
}

// A hundred thousand entries, each followed by a comma; the last comma adds the empty entry that
// makes 100001. A split that copied the remaining text for each entry would make this test very
// slow.
TEST(SplitRuleEntries, IsLinearOnLongRules)
{
    QString rule;
    for (int i = 0; i < 100000; ++i)
        rule += QString::number(i) + QStringLiteral("=v,");
    const QStringList entries = SplitRuleEntries(rule);
    EXPECT_EQ(entries.size(), 100001);
}

} // namespace
} // namespace ps
