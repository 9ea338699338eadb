// The snapshot format and its checks, and how a snapshot meets a printer's scheme: the model
// refusal and --force, values outside an item's rule, items the scheme does not have.
#include "app/Snapshot.h"
#include "app/SnapshotItems.h"
#include "app/SnapshotMatch.h"
#include "platform/IniFile.h"
#include "scheme/SchemeOptions2.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps {
namespace {

// The reference snapshot for the format tests. Its items cover two pages, a three-byte value, a
// negative value and an empty value title, and the printer name holds characters outside ASCII.
// The cases in ValidationNamesTheFirstProblem search for pieces of its JSON text, so a value
// changed here must be changed there too.
Snapshot sample()
{
    Snapshot s;
    s.programVersion = u"1.2.3"_qs;
    s.printer = u"Counter 3 \u6253\u5370"_qs;
    s.modelCode = u"2D40"_qs;
    s.scheme = u"VD-240_Settings.Dat"_qs;
    // UTC makes the written time end in Z and keeps it independent of the time zone of the machine
    // that runs the test.
    s.time = QDateTime(QDate(2026, 12, 1), QTime(9, 0, 5), Qt::UTC);
    s.items = {{100, 0, u"Print quality"_qs, u"1B 1D 1E 05 04 10"_qs, 2, u"High-speed draft"_qs},
               {100, 3, u"Enabled fonts"_qs, u"1B 1D 1E 05 04 13"_qs, 0xFC0000, u"Draft, Roman"_qs},
               {191, 1, u"Page length"_qs, u"1B 1D 1E 00 1A"_qs, -18, u""_qs}};
    return s;
}

TEST(Snapshot, RoundTrip)
{
    const QByteArray json = SnapshotToJson(sample());
    const auto back = SnapshotFromJson(json);
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(*back, sample());
    // The raw JSON is checked as well, because a writer and a reader that changed a key or the
    // time format together would still pass the round trip.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(root[u"format"_qs].toString(), u"printer-settings snapshot"_qs);
    EXPECT_EQ(root[u"time"_qs].toString(), u"2026-12-01T09:00:05Z"_qs);
}

// The first problem is named, with its place.
TEST(Snapshot, ValidationNamesTheFirstProblem)
{
    const QByteArray good = SnapshotToJson(sample());
    // Each case replaces one piece of the good text and expects the exact message. The pieces
    // follow the writer's layout, with one blank after a colon. The edits keep the text valid
    // JSON, so the failure comes from the field check: the case for "items" renames the real list
    // to "x" instead of leaving it dangling.
    const struct {
        const char* from;
        const char* to;
        const char* error;
    } cases[] = {
        {"\"formatVersion\": 1", "\"formatVersion\": 2",
         "\"formatVersion\" 2 is newer than this program reads (1)"},
        {"\"formatVersion\": 1", "\"formatVersion\": \"1\"",
         "\"formatVersion\" is not a whole number from 1 to 2147483647"},
        {"\"format\": \"printer-settings snapshot\"", "\"format\": \"other\"",
         "not a snapshot: \"format\" is not \"printer-settings snapshot\""},
        {"\"modelCode\"", "\"model\"", "\"modelCode\" is missing"},
        {"\"time\": \"2026-12-01T09:00:05Z\"", "\"time\": \"yesterday\"",
         "\"time\" is not a date and time (ISO 8601): yesterday"},
        {"\"items\": [", "\"items\": 3, \"x\": [", "\"items\" is not a list"},
        {"\"value\": 2,", "\"value\": 2.5,",
         "items[0]: \"value\" is not a whole number from -2147483647 to 2147483647"},
        {"\"value\": 2,", "", "items[0]: \"value\" is missing"},
        {"\"page\": 191", "\"page\": 101",
         "items[2]: page 101 is not a settings page (0, 99, 100, 128, 129 or 191)"},
        {"\"index\": 3", "\"index\": 0", "items[1]: item 0 of page 100 is named twice"},
        {"\"setInstruction\": \"1B 1D 1E 05 04 13\"", "\"setInstruction\": \"1B1D\"",
         "items[1]: \"setInstruction\" is not hex byte pairs: 1B1D"},
        {"\"title\": \"Page length\"", "\"title\": null", "items[2]: \"title\" is not a text"},
    };
    for (const auto& c : cases) {
        QByteArray json = good;
        // If the writer's layout changes, this reports the piece that was not found; otherwise the
        // unedited text would be accepted and the failure would point at the reader.
        ASSERT_TRUE(json.contains(c.from)) << c.from;
        // The replacement changes every occurrence, so a piece must be specific enough to hit one
        // field. "value": 2, with its comma matches the first item, as the others hold 16515072
        // and -18.
        json.replace(c.from, c.to);
        const auto snapshot = SnapshotFromJson(json);
        ASSERT_FALSE(snapshot) << c.to;
        EXPECT_EQ(snapshot.error().toStdString(), c.error);
    }
    // Both texts fail before a field is looked at: the first is valid JSON whose root is a list,
    // the second breaks off after a key.
    EXPECT_TRUE(SnapshotFromJson("[1]").error().contains(u"not an object"_qs));
    EXPECT_TRUE(SnapshotFromJson("{\"format\":").error().startsWith(u"not valid JSON: "_qs));
}

// A snapshot file of exactly 4 MB is read; one byte more is refused before it is read, naming
// the file and the limit.
TEST(Snapshot, AFileOfFourMegabytesIsReadAndOneByteMoreIsNot)
{
    QTemporaryDir dir;
    QByteArray json = SnapshotToJson(sample());
    json += QByteArray(kMaxSnapshotBytes - json.size(), ' '); // blanks after the object
    // The literal pins the constant: 4 * 1024 * 1024 is the 4194304 that the refusal below names.
    ASSERT_EQ(json.size(), 4 * 1024 * 1024);
    const QString path = test::writeFile(dir, u"edge.json"_qs, json);
    const auto read = ReadSnapshotFile(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(*read, sample());

    // The extra blank leaves the JSON valid, so the size is the one reason to refuse this file.
    const QString over = test::writeFile(dir, u"over.json"_qs, json + ' ');
    const auto refused = ReadSnapshotFile(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              u"the snapshot "_qs + over +
                  u" cannot be read: the file is larger than 4194304 bytes"_qs);
}

// In this raw string \r stays a backslash and an r, which separate the entries of a rule.
// BaseItem01 to BaseItem04 become items 0 to 3 of page 100. The Fonts numbers count bits from the
// top of three bytes: 1 is 0x800000, 2 is 0x400000 and 3 is 0x200000. Gap is a range from -3 to 3
// in two bytes.
const QByteArray kScheme = R"([GlobalSettings]
SettingCommand=2D40
[BaseSection]
ItemCount=4
[BaseItem01]
Name=Quality
Title.EN=Quality
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\r1=Letter\r200=Special
[BaseItem02]
Name=Fonts
Title.EN=Fonts
GetInstruction=13
SetInstruction=1B 1D 1E 05 04 13
ParameterCount=3
RuleType=ENUM
Rule.EN=1=Draft\r2=Roman\r3=Sans
[BaseItem03]
Name=Ink_Dry
Title.EN=Drying time
GetInstruction=20
SetInstruction=1B 1D 1E 05 04 20
RuleType=ENUM
Rule.EN=0=Short\r1=Long
[BaseItem04]
Name=Gap
Title.EN=Gap
GetInstruction=14
SetInstruction=1B 1D 1E 05 04 14
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3\rMax=3\rStep=1\rDisplayAdd=0\rTitle= dots
)";

// Gives each test a freshly loaded scheme of model 2D40 in which the tests themselves set the
// current values.
class SnapshotMatchTest : public testing::Test {
protected:
    SnapshotMatchTest()
    {
        const IniFile ini = IniFile::fromBytes(kScheme);
        scheme.LoadDriverSettings(&ini);
        // An ASSERT cannot be used in a constructor, since it returns from the function; with
        // EXPECT a failed load is still reported.
        EXPECT_TRUE(scheme.LoadSettings(&ini));
    }
    // The default model is the SettingCommand of kScheme, so a test names a model just to provoke
    // a mismatch. The scheme name differs from that of a real match on purpose: the unforced
    // matches below succeed with it, so the name alone is no ground for refusal.
    static Snapshot snapshotOf(std::vector<SnapshotItem> items, const QString& model = u"2D40"_qs)
    {
        Snapshot s;
        s.modelCode = model;
        s.scheme = u"Old_Settings.Dat"_qs;
        s.items = std::move(items);
        return s;
    }
    TSchemeOptions2 scheme;
};

TEST_F(SnapshotMatchTest, SettingsOfAPage)
{
    // 200 - 256 = -56. The snapshot must hold 200 again, because that is the number the rule
    // offers as Special.
    scheme.SetItem_ValueCurrent(100, 0, -56); // 200 read back as a signed byte
    // 0x400000 + 0x200000: the bits of entries 2 and 3, hence the title "Roman, Sans" below.
    scheme.SetItem_ValueCurrent(100, 1, 0x600000);
    scheme.SetItem_ValueCurrent(100, 3, kValueNotRead);
    // The snapshot passed in supplies the header, but its model code "x" must give way to the one
    // of the scheme.
    const TakenSnapshot taken = TakeSnapshot(scheme, {100}, snapshotOf({}, u"x"_qs));
    EXPECT_EQ(taken.snapshot.modelCode, u"2D40"_qs);
    // Two of the four items remain: item 2 is not treated as a setting, and item 3 has no value
    // and goes to the unread list.
    ASSERT_EQ(taken.snapshot.items.size(), 2u);
    EXPECT_EQ(taken.snapshot.items[0],
              (SnapshotItem{100, 0, u"Quality"_qs, u"1B 1D 1E 05 04 10"_qs, 200, u"Special"_qs}));
    EXPECT_EQ(taken.snapshot.items[1].valueTitle, u"Roman, Sans"_qs);
    // The drying time has a dialog of its own: not a setting.
    EXPECT_EQ(taken.unread, QStringList{u"Gap (page 100 item 3)"_qs});
}

TEST_F(SnapshotMatchTest, AnotherModelIsRefusedUnlessForced)
{
    // The value title is left empty; the forced match below shows that matching does not need it.
    const SnapshotItem quality{100, 0, u"Quality"_qs, u"1B 1D 1E 05 04 10"_qs, 1, u""_qs};
    auto match = MatchSnapshot(snapshotOf({quality}, u"3C10"_qs), scheme, false);
    ASSERT_FALSE(match);
    EXPECT_EQ(match.error(),
              u"the snapshot was read from a printer of model 3C10 (scheme Old_Settings.Dat); this "
              "printer is model 2D40: nothing is compared or sent without --force"_qs);
    // Force lifts the refusal by model code, and the item, whose index and set instruction agree
    // with the scheme, is kept.
    match = MatchSnapshot(snapshotOf({quality}, u"3C10"_qs), scheme, true);
    ASSERT_TRUE(match);
    ASSERT_EQ(match->items.size(), 1u);

    // The same model code, but an item set otherwise: another model too. Forced, the item is
    // found by its set instruction.
    SnapshotItem moved = quality;
    // Index 3 is Gap in this scheme, set with another instruction, so index and instruction now
    // point to different items.
    moved.index = 3;
    match = MatchSnapshot(snapshotOf({moved}), scheme, false);
    ASSERT_FALSE(match);
    EXPECT_EQ(match.error(),
              u"Quality (page 100 item 3) is set with 1B 1D 1E 05 04 10 in the snapshot but with "
              "1B 1D 1E 05 04 14 on this printer: the snapshot is of another model; nothing is "
              "compared or sent without --force"_qs);
    match = MatchSnapshot(snapshotOf({moved}), scheme, true);
    ASSERT_TRUE(match);
    ASSERT_EQ(match->items.size(), 1u);
    // The result carries the printer's index: 3 in the snapshot became 0, where the instruction
    // ending in 10 belongs.
    EXPECT_EQ(match->items[0].index, 0);
}

TEST_F(SnapshotMatchTest, ValuesOutsideTheRuleAreRefused)
{
    // The cases sit on the edges of the three rules. Quality offers 200 but not 2, and -56 is
    // refused although it is the same byte as 200. Fonts takes 0xE00000, its three bits together,
    // but not 0x100000, a bit without an entry. Gap takes its minimum -3 and refuses 4, one above
    // its maximum.
    const struct {
        int32_t index;
        const char* instruction;
        int32_t value;
        bool accepted;
    } cases[] = {
        {0, "1B 1D 1E 05 04 10", 200, true},       {0, "1B 1D 1E 05 04 10", 2, false},
        {0, "1B 1D 1E 05 04 10", -56, false},      {1, "1B 1D 1E 05 04 13", 0xE00000, true},
        {1, "1B 1D 1E 05 04 13", 0x100000, false}, {1, "1B 1D 1E 05 04 13", -1, false},
        {3, "1B 1D 1E 05 04 14", -3, true},        {3, "1B 1D 1E 05 04 14", 4, false},
    };
    for (const auto& c : cases) {
        // The title T matches no title in the scheme: items are found by index and instruction,
        // and the message repeats the snapshot's own title.
        const SnapshotItem item{100,     c.index, u"T"_qs, QString::fromLatin1(c.instruction),
                                c.value, u""_qs};
        const auto match = MatchSnapshot(snapshotOf({item}), scheme, false);
        EXPECT_EQ(bool(match), c.accepted) << c.index << " " << c.value;
        if (!c.accepted) {
            // The message starts with the item's position in the snapshot, which is 0 here, while
            // %1 is its index on the page.
            EXPECT_EQ(match.error(),
                      QStringLiteral("items[0], T (page 100 item %1): the value %2 is not one the "
                                     "item's rule offers; nothing is compared or sent")
                          .arg(c.index)
                          .arg(c.value));
        }
    }
}

TEST_F(SnapshotMatchTest, ItemsTheSchemeDoesNotHaveAreSkipped)
{
    // Three ways to be missing: an index beyond the four items, an item that exists but is not a
    // setting because it has its own dialog, and a page without items. The fourth entry is good
    // and shows that skipping does not stop the match.
    const std::vector<SnapshotItem> items = {
        {100, 9, u"Gone"_qs, u"1B 1D 1E 05 04 30"_qs, 1, u""_qs},
        {100, 2, u"Drying time"_qs, u"1B 1D 1E 05 04 20"_qs, 1, u""_qs},
        {0, 0, u"Buzzer"_qs, u"1B 1D 1E 05 04 40"_qs, 1, u""_qs},
        {100, 0, u"Quality"_qs, u"1B 1D 1E 05 04 10"_qs, 1, u""_qs},
    };
    // Force makes no difference here: a missing item is skipped and reported in both modes, in
    // snapshot order.
    for (const bool force : {false, true}) {
        const auto match = MatchSnapshot(snapshotOf(items), scheme, force);
        ASSERT_TRUE(match) << match.error().toStdString();
        EXPECT_EQ(
            match->skipped,
            (QStringList{
                u"Gone (page 100 item 9): the printer's scheme has no such setting; skipped"_qs,
                u"Drying time (page 100 item 2): the printer's scheme has no such setting; "
                "skipped"_qs,
                u"Buzzer (page 0 item 0): the printer's scheme has no such setting; "
                "skipped"_qs}));
        ASSERT_EQ(match->items.size(), 1u);
        // Page 0 is absent, since its one item was skipped.
        EXPECT_EQ(match->pages, QList<uint8_t>{100});
    }
    // Only what differs is listed; a one-byte value compares as its byte.
    scheme.SetItem_ValueCurrent(100, 0, -56);
    // The snapshot's 200 and the current -56 are both the byte C8, so no difference may be listed.
    const auto match = MatchSnapshot(
        snapshotOf({{100, 0, u"Quality"_qs, u"1B 1D 1E 05 04 10"_qs, 200, u""_qs}}), scheme, false);
    ASSERT_TRUE(match);
    EXPECT_TRUE(Differences(*match, scheme).empty());
}

// A rule that gives one value two titles: the snapshot and the compare and apply listings name
// the value by the later entry, as the main view's caption and the values file do.
TEST(SnapshotTitles, AValueWithTwoTitlesIsNamedByTheLaterEntry)
{
    // The doubled value stands next to its twin, apart from it, and three times in a two-byte
    // item. The case with value 1 checks that a value with one title is not affected. The doubled
    // backslash yields the two characters that separate rule entries in the scheme text.
    const struct {
        const char* rule;
        int parameterBytes;
        int32_t value;
        const char* title;
    } cases[] = {
        {"0=Off\\r0=None", 1, 0, "None"},
        {"0=Off\\r1=On\\r0=None", 1, 0, "None"},
        {"0=Off\\r1=On\\r0=None", 1, 1, "On"},
        {"5=Auto\\r7=Manual\\r5=Automatic\\r5=Self", 2, 5, "Self"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // A scheme with a single item, so that the case's rule is item 0 of page 100 and its width
        // follows parameterBytes.
        const QByteArray text =
            "[GlobalSettings]\nSettingCommand=2D40\n[BaseSection]\nItemCount=1\n"
            "[BaseItem01]\nName=Buzzer\nTitle.EN=Buzzer\nGetInstruction=10\n"
            "SetInstruction=1B 1D 1E 05 04 10\nParameterCount=" +
            QByteArray::number(c.parameterBytes) + "\nRuleType=ENUM\nRule.EN=" + c.rule + "\n";
        const IniFile ini = IniFile::fromBytes(text);
        TSchemeOptions2 scheme;
        scheme.LoadDriverSettings(&ini);
        ASSERT_TRUE(scheme.LoadSettings(&ini));
        // Stands in for a read from the printer; without a current value the item would be listed
        // as unread and not appear in the snapshot.
        scheme.SetItem_ValueCurrent(100, 0, c.value);

        const TakenSnapshot taken = TakeSnapshot(scheme, {100}, Snapshot());
        ASSERT_EQ(taken.snapshot.items.size(), 1u);
        EXPECT_EQ(taken.snapshot.items[0].value, c.value);
        EXPECT_EQ(taken.snapshot.items[0].valueTitle, QLatin1String(c.title));
        // The compare and apply listings name values the same way.
        TSettingItem item;
        ASSERT_TRUE(scheme.GetItem(100, 0, item));
        EXPECT_EQ(ItemValueTitle(item, c.value), QLatin1String(c.title));
        // The main view's caption and the values file.
        QString shown;
        // ValueCurrent comes from the item that GetItem filled above, so this title is looked up
        // for the value set at the start of the case.
        scheme.GetTitleFromValue(100, 0, shown, item.ValueCurrent);
        EXPECT_EQ(shown, QLatin1String(c.title));
    }
}

} // namespace
} // namespace ps
