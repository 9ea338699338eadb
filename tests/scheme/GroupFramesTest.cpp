// The units and frames of the group margin dialogs, without widgets.
#include "scheme/GroupFrames.h"
#include "comm/CommandFrames.h"
#include "scheme/GroupUnits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using test::bytes;

// Spaced capitals, so a failed comparison shows frames in the notation the expected strings use.
QByteArray hex(const QByteArray& data)
{
    return data.toHex(' ').toUpper();
}

// A half goes to the even neighbour on both sides of zero: 2.5 gives 2 and -3.5 gives -4. The
// values just beside 2.5 show that only the exact half is treated so.
TEST(GroupUnits, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int32_t rounded;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
    // A value outside the 32-bit range, or not a number, gives no result instead of a wrapped or
    // clamped one.
    EXPECT_FALSE(RoundHalfEven(1e12));
    EXPECT_FALSE(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()));
}

// The two directions round separately, so a round trip need not return the number it began with:
// 301 units give 127 mm, and 127 mm give 300 units.
TEST(GroupUnits, UnitsAndMillimetres)
{
    // 1/60 inch to whole millimetres; 150 and 450 units are 63.5 and 190.5 mm exactly.
    const struct {
        // One unit is 25.4/60 mm. 150 units are 63.5 mm and go up to 64, while 450 are 190.5 mm
        // and go down to 190, both to the even side.
        int32_t units;
        int32_t millimetres;
    } toMillimetres[] = {{300, 127}, {301, 127},  {150, 64},     {450, 190},
                         {0, 0},     {-150, -64}, {65535, 27743}};
    for (const auto& c : toMillimetres)
        EXPECT_EQ(UnitsToMillimetres(c.units), c.millimetres) << c.units;

    // Millimetres to 1/60 inch; 0.635 and 1.905 mm are 1.5 and 4.5 units.
    const struct {
        // 0.635 mm is 1.5 units and becomes 2; 1.905 mm is 4.5 units and becomes 4.
        double millimetres;
        int32_t units;
    } toUnits[] = {{127.0, 300}, {0.635, 2}, {1.905, 4}, {19.05, 45}, {2.0, 5}};
    for (const auto& c : toUnits)
        EXPECT_EQ(MillimetresToUnits(c.millimetres), c.units) << c.millimetres;
    EXPECT_FALSE(MillimetresToUnits(1e12));
}

// Text is shown with at least two digits before the point and one after it. Reading is stricter
// than a general number parser: digits and at most one point, with at least one digit, so "12."
// and ".5" pass while a sign, a blank or a comma is refused.
TEST(GroupUnits, TheHeightTextReadsAndShows)
{
    EXPECT_EQ(MillimetreText(127), u"127.0");
    EXPECT_EQ(MillimetreText(5), u"05.0");
    EXPECT_EQ(MillimetreText(0), u"00.0");
    EXPECT_EQ(MillimetreText(-5), u"-05.0");

    const struct {
        const char16_t* text;
        std::optional<double> value;
    } cases[] = {{u"127.0", 127.0},       {u"0.5", 0.5},
                 {u"12.", 12.0},          {u".5", 0.5},
                 {u"300", 300.0},         {u"", std::nullopt},
                 {u".", std::nullopt},    {u"1.2.3", std::nullopt},
                 {u"12,7", std::nullopt}, {u"12a", std::nullopt},
                 {u"-5", std::nullopt},   {u" 5", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseMillimetreText(QString::fromUtf16(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
}

// An entry shows the fraction unreduced with its length in millimetres to two places: 70/60 inch
// is 29.633 mm, shown as 29.63. The locale is passed in, which keeps the decimal point fixed here.
TEST(GroupUnits, ListEntriesAndTheNote)
{
    EXPECT_EQ(InchFractionEntry(-5, 60, u"inch"_qs, QLocale::c()), u"-5/60 inch (-2.12mm)");
    EXPECT_EQ(InchFractionEntry(70, 60, u"inch"_qs, QLocale::c()), u"70/60 inch (29.63mm)");
    EXPECT_EQ(InchFractionEntry(5, 10, u"inch"_qs, QLocale::c()), u"5/10 inch (12.70mm)");

    // Only %s and %% are replaced. Other percent sequences, and a percent sign at the very end,
    // stay as they are, so a note from a scheme is never handled as a full printf format.
    const struct {
        const char16_t* note;
        const char16_t* shown;
    } notes[] = {{u"Margins of \"%s\".", u"Margins of \"Card\"."},
                 {u"100%% of %s", u"100% of Card"},
                 {u"%d and %x stay, %s too", u"%d and %x stay, Card too"},
                 {u"%s/%s", u"Card/Card"},
                 {u"ends in %", u"ends in %"},
                 {u"", u""}};
    for (const auto& c : notes)
        EXPECT_EQ(FormatGroupNote(QString::fromUtf16(c.note), u"Card"_qs),
                  QString::fromUtf16(c.shown));
}

// The enter and save frames are complete with their own tails; InstructionTail is for the item
// frames between them.
TTagSections defaultFrames()
{
    TTagSections scheme;
    scheme.EnterInstruction = u"1B 1D 1E 05 01 1B 1D 1F"_qs;
    scheme.SaveInstruction = u"1B 1D 1E 05 02 1B 1D 1F"_qs;
    scheme.InstructionTail = u"1B 1D 1F"_qs;
    return scheme;
}

// An item reduced to what the frame builder needs: the instruction, the number of value bytes
// after it, and the choice. No value means that the user chose nothing, which differs from
// choosing 0.
GroupChoice choice(const char16_t* setInstruction, uint32_t width, std::optional<int32_t> value)
{
    GroupChoice c;
    c.item.SetInstruction = QString::fromUtf16(setInstruction);
    c.item.nParameterByte = width;
    c.value = value;
    return c;
}

// Each chosen item becomes instruction, value bytes and tail. Two bytes go low byte first with the
// sign in the top bit of the second, so -5 is 05 80; a single byte is two's complement, so -5 is
// FB. With a width of 3 the instruction is still sent, but without its value. Blanks around the
// instruction do not matter.
TEST(GroupFrames, TheGenericSetSendsTheChosenItemsBetweenEnterAndSave)
{
    const struct {
        const char* what;
        QList<GroupChoice> choices;
        QByteArray sent;
    } cases[] = {
        {"two bytes, -5",
         {choice(u"  1B 1D 1E 05 04 60 ", 2, -5)},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 60 05 80 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"one byte, -5",
         {choice(u"1B 1D 1E 05 04 61", 1, -5)},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 61 FB 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"nothing chosen",
         {choice(u"1B 1D 1E 05 04 60", 2, std::nullopt),
          choice(u"1B 1D 1E 05 04 61", 1, std::nullopt)},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"three bytes carry no value, the unchosen item is left out",
         {choice(u"1B 1D 1E 05 04 62", 3, 5), choice(u"1B 1D 1E 05 04 60", 2, std::nullopt),
          choice(u"1B 1D 1E 00 0B", 1, 3)},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 62 1B 1D 1F 1B 1D 1E 00 0B 03 1B 1D 1F "
         "1B 1D 1E 05 02 1B 1D 1F"},
    };
    for (const auto& c : cases) {
        const auto sent = BuildGroupSetCommand(defaultFrames(), c.choices);
        ASSERT_TRUE(sent) << c.what;
        EXPECT_EQ(hex(*sent), c.sent) << c.what;
    }
}

// 300 needs more than one byte, and 0x8000 needs the bit that holds the sign in the two-byte form.
// One such value refuses the whole command, so the printer is not left between enter and save.
TEST(GroupFrames, AValueThatDoesNotFitItsBytesSendsNothing)
{
    for (const auto& c :
         {choice(u"1B 1D 1E 05 04 61", 1, 300), choice(u"1B 1D 1E 05 04 60", 2, 0x8000)}) {
        const auto sent = BuildGroupSetCommand(defaultFrames(), {c});
        ASSERT_FALSE(sent);
        EXPECT_TRUE(sent.error().contains(u"does not fit")) << sent.error().toStdString();
    }
}

// Replies as the printer gives them: head and class, count, entries in request order, tail.
QByteArray valuesReply(const QByteArray& entries, uint8_t count)
{
    // Six bytes come ahead of the entries, so the first entry's code is at offset 6, its length at
    // 7 and its value from 8 on.
    return bytes({0x1B, 0x1D, 0x1E, 0x05, 0x03, count}) + entries + bytes({0x1B, 0x1D, 0x1F});
}

TEST(GroupFrames, TheFormValuesComeFromTheirFixedPlaces)
{
    // Asking for the height adds the code 4D and raises the count before the codes from 3 to 4.
    EXPECT_EQ(hex(FormValuesRequest(false)), "1B 1D 1E 05 03 03 4B 0A 0F 1B 1D 1F");
    EXPECT_EQ(hex(FormValuesRequest(true)), "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F");

    // The top margin's value is at offsets 8 and 9, the left margin's at 12, the copy setting's at
    // 15 and the height's at 18 and 19. Here 05 80 is -5.
    const QByteArray card = bytes({0x4B, 0x02, 0x05, 0x80, 0x0A, 0x01, 0x03, 0x0F, 0x01, 0x07});
    const QByteArray book =
        bytes({0x4B, 0x02, 0x13, 0x00, 0x0A, 0x01, 0x05, 0x0F, 0x01, 0x02, 0x4D, 0x02, 0x2C, 0x01});
    // The margins and the copy setting are expected as positions in their lists, not as printer
    // values. The top list begins at -19, so -5 is entry 14 and 19 is entry 38; 71 lies past its
    // end. The copy byte 7 is entry 0, and bytes 0 to 6 are entries 1 to 7. Twelve bytes are the
    // least that give anything: eleven hold the whole top margin and are still refused, while
    // stray bytes ahead move every place.
    const struct {
        const char* what;
        QByteArray reply;
        bool withHeight;
        std::optional<int32_t> top, left, copy, height;
    } cases[] = {
        {"-5/60 inch, 3/10, Auto", valuesReply(card, 3), false, 14, 3, 0, std::nullopt},
        {"19/60 inch, 5/10, 3 plies, 300", valuesReply(book, 4), true, 38, 5, 3, 300},
        {"the height only when asked", valuesReply(book, 4), false, 38, 5, 3, std::nullopt},
        {"no reply", {}, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"11 bytes", valuesReply(card, 3).left(11), true, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"cut after the top margin", valuesReply(card, 3).left(12), false, 14, std::nullopt,
         std::nullopt, std::nullopt},
        {"stray bytes ahead", bytes({0x00, 0xFF}) + valuesReply(card, 3), false, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
        {"garbage", QByteArray(40, char(0xA5)), true, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"values without an entry",
         valuesReply(bytes({0x4B, 0x02, 0x47, 0x00, 0x0A, 0x01, 0x06, 0x0F, 0x01, 0x08}), 3), false,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"-19 and 70 are the ends of the list",
         valuesReply(bytes({0x4B, 0x02, 0x13, 0x80, 0x0A, 0x01, 0x00, 0x0F, 0x01, 0x06}), 3), false,
         0, 0, 7, std::nullopt},
    };
    for (const auto& c : cases) {
        const FormValues values = ParseFormValuesReply(c.reply, c.withHeight);
        EXPECT_EQ(values.topMarginEntry, c.top) << c.what;
        EXPECT_EQ(values.leftMarginEntry, c.left) << c.what;
        EXPECT_EQ(values.copyAbilityEntry, c.copy) << c.what;
        EXPECT_EQ(values.heightUnits, c.height) << c.what;
    }
}

// The length is two bytes, low byte first and without a sign: 2C 01 is 300 and FF FF is 65535, not
// a negative number. Eleven bytes already hold the value but are refused, as in the form reply.
// The entry must carry the code 4E, and twelve zero bytes are long enough but have no head.
TEST(GroupFrames, TheDetectedLength)
{
    EXPECT_EQ(hex(FormDetectionFrame()), "1B 1D 1E 00 1B 00 00 1B 1D 1F");
    EXPECT_EQ(hex(FormDetectedLengthRequest()), "1B 1D 1E 05 03 01 4E 1B 1D 1F");
    EXPECT_EQ(ParseDetectedLength(valuesReply(bytes({0x4E, 0x02, 0x2C, 0x01}), 1)), 0x012C);
    EXPECT_EQ(ParseDetectedLength(valuesReply(bytes({0x4E, 0x02, 0xFF, 0xFF}), 1)), 0xFFFF);
    EXPECT_FALSE(ParseDetectedLength(valuesReply(bytes({0x4E, 0x02, 0x2C, 0x01}), 1).left(11)));
    EXPECT_FALSE(ParseDetectedLength(valuesReply(bytes({0x4D, 0x02, 0x2C, 0x01}), 1)));
    EXPECT_FALSE(ParseDetectedLength(QByteArray(12, '\0')));
}

TEST(GroupFrames, TheFormSetSendsTheChosenPartsBetweenEnterAndSave)
{
    // The settings are given as top margin, height, left margin and copy setting, which is also
    // the order of the frames. List entries turn back into printer values: entry 14 is -5, sent as
    // 05 80, and copy entry 0 is sent as 07. A part without a value gets no frame.
    const struct {
        const char* what;
        FormSettings settings;
        QByteArray sent;
    } cases[] = {
        {"everything",
         {14, 300, 3, 0},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 13 05 80 1B 1D 1F 1B 1D 1E 00 1A 2C 01 1B 1D 1F "
         "1B 1D 1E 00 0B 03 1B 1D 1F 1B 1D 1E 00 10 07 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
        {"19/60 inch and 2 plies",
         {38, std::nullopt, std::nullopt, 2},
         "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 13 13 00 1B 1D 1F 1B 1D 1E 00 10 01 1B 1D 1F "
         "1B 1D 1E 05 02 1B 1D 1F"},
        {"nothing chosen", {}, "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(BuildFormSetCommand(c.settings)), c.sent) << c.what;
}

// The result has two layers: an error for a height that is too large, and inside a success an
// empty value for one too small to be sent.
TEST(GroupFrames, TheTypedHeight)
{
    EXPECT_EQ(*FormHeightUnits(127.0), 300);
    // 0.5 mm and 1 mm round to 1 and 2 units, which count as no height given rather than as an
    // error.
    EXPECT_EQ(*FormHeightUnits(0.5), std::nullopt);
    EXPECT_EQ(*FormHeightUnits(1.0), std::nullopt);
    // 13871 mm are 32766.14 units and still fit; one millimetre more rounds to 32768, past the
    // largest signed 16-bit number.
    EXPECT_EQ(*FormHeightUnits(13871.0), 32766);
    EXPECT_FALSE(FormHeightUnits(13872.0)); // 32768.5 units
    EXPECT_FALSE(FormHeightUnits(13900.0));
}

} // namespace
} // namespace ps
