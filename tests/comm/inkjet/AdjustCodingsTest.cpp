/*
 * Checks how print head adjustments and counters are turned into printer command frames and how
 * replies are turned back into numbers, on bytes alone and without a device. On the way out a
 * position becomes a value, by a rule list or a step size, and then a frame between 1B 1D 1E and
 * 1B 1D 1F. On the way back a reply is checked, its value decoded and the position worked out. The
 * model or variant decides the order of the mode codes, the sign and scale of values and the
 * number of bytes, so most checks are tables with one row per case.
 */
#include "support/TestSupport.h"
#include "comm/inkjet/AdjustCodings.h"
#include "comm/inkjet/InkjetFrames.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using namespace inkjet;

using test::hex;

// Every model row: the codes of draft, normal and quality in the read frame, on the check
// page and in the set write.
TEST(AdjustCodings, AlignmentCodesFollowTheModel)
{
    // 3C19 is the reason for separate columns: it reads and sets with the codes in falling order
    // but prints its check pages with the rising ones. One shared code per model would be wrong
    // for it.
    const struct {
        const char16_t* model;
        const char* read;    // read frames' codes for draft, normal, quality
        const char* pattern; // check pages' codes
        const char* set;     // set sub-codes
    } rows[] = {
        {u"3C10", "00 01 02", "00 01 02", "00 01 02"},
        {u"3C11", "00 01 02", "00 01 02", "00 01 02"},
        {u"3C12", "00 01 02", "00 01 02", "00 01 02"},
        {u"3C15", "00 01 02", "00 01 02", "00 01 02"},
        {u"3C19", "03 02 01", "00 01 02", "03 02 01"},
        {u"3C14", "03 02 01", "03 02 01", "03 02 01"},
        {u"3C13", "03 02 01", "03 02 01", "03 02 01"},
        {u"3C17", "03 02 01", "03 02 01", "03 02 01"},
        {u"2D40", "03 02 01", "03 02 01", "03 02 01"},
    };
    for (const auto& row : rows) {
        const QString model = QString::fromUtf16(row.model);
        SCOPED_TRACE(model.toStdString());
        const QByteArray read = hex(row.read), pattern = hex(row.pattern);
        // The set sub-code stays text because it is put into a command written as hex text, while
        // the other codes are compared as bytes.
        const QStringList set = QString::fromLatin1(row.set).split(u' ');
        for (int32_t mode : {kDraftMode, kNormalMode, kQualityMode}) {
            // The modes count from 1 and the table columns from 0.
            const int i = mode - 1;
            EXPECT_EQ(AlignmentReadFrame(model, mode),
                      hex("1B 1D 1E 12 02 01") + read[i] + hex("1B 1D 1F"));
            EXPECT_EQ(AlignmentCheckPageFrame(model, mode),
                      hex("1B 1D 1E 10 10 01") + pattern[i] + hex("1B 1D 1F"));
            EXPECT_EQ(AlignmentSetSubCode(model, mode), set[i]);
            // The result page takes no model: its code is the column number, even for models whose
            // other codes run downwards.
            EXPECT_EQ(AlignmentResultPageFrame(mode),
                      hex("1B 1D 1E 10 10 02") + char(i) + hex("1B 1D 1F"));
        }
    }
    // The fine tuning modes of the combo box models: both print the same pattern.
    for (const char16_t* model : {u"3C12", u"3C15"}) {
        const QString m = QString::fromUtf16(model);
        EXPECT_EQ(AlignmentReadFrame(m, kHorizontalFineMode), hex("1B 1D 1E 12 02 01 05 1B 1D 1F"));
        EXPECT_EQ(AlignmentReadFrame(m, kVerticalFineMode), hex("1B 1D 1E 12 02 01 06 1B 1D 1F"));
        // The check page uses 05 for the vertical mode, while its read, result page and set codes
        // are 06.
        EXPECT_EQ(AlignmentCheckPageFrame(m, kVerticalFineMode), hex("1B 1D 1E 10 10 01 05 1B 1D 1F"));
        EXPECT_EQ(AlignmentResultPageFrame(kVerticalFineMode), hex("1B 1D 1E 10 10 02 06 1B 1D 1F"));
        EXPECT_EQ(AlignmentSetSubCode(m, kVerticalFineMode), u"06"_qs);
    }
}

TEST(AdjustCodings, AlignmentRepliesDecodeSignedAndHalvedWhereTheModelDoublesThem)
{
    // The value is the eighth byte. C0 is 192 and reads as 192 - 256 = -64, while BF stays 191, so
    // the sign changes between these two and not at 80. On the doubling models FA is -6 and halves
    // to -3.
    const struct {
        const char16_t* model;
        const char* reply;
        std::optional<int32_t> value;
    } cases[] = {
        {u"3C10", "1B 1D 1E 12 02 01 01 C0 1B 1D 1F", -64},
        {u"3C10", "1B 1D 1E 12 02 01 01 BF 1B 1D 1F", 191},
        {u"3C14", "1B 1D 1E 12 02 01 02 FA 1B 1D 1F", -3},
        {u"3C13", "1B 1D 1E 12 02 01 02 FB 1B 1D 1F", -2}, // -5 / 2 truncates toward zero
        {u"3C10", "1B 1D 1E 12 02 01 01", std::nullopt},   // cut before the value
        {u"3C10", "00 1B 1D 1E 12 02 01 01 05 1B 1D", std::nullopt}, // stray byte first
        {u"3C10", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(DecodeAlignmentReply(QString::fromUtf16(c.model), hex(c.reply)), c.value);
    }
    // Positions count from the lowest value, -10, so -3 lies at -3 + 10 = 7. The combo box models
    // use the value as the position.
    EXPECT_EQ(AlignmentPositionOfValue(u"3C14"_qs, -3), 7);
    EXPECT_EQ(AlignmentPositionOfValue(u"3C12"_qs, 9), 9);
}

TEST(AdjustCodings, AlignmentSetWriteCarriesTheRuleValueOfThePosition)
{
    // 21 values from -10 to 10, so index 7 holds -3.
    QList<int32_t> rule;
    for (int v = -10; v <= 10; ++v)
        rule.append(v);
    // A model outside the named groups, normal print, rule value -3.
    const auto value = AlignmentValueAt(u"3C18"_qs, 7, rule);
    ASSERT_EQ(value, -3);
    const auto text = AlignmentSetText(u"3C18"_qs, kNormalMode, u" 1B 1D 1E 11 02 01 "_qs,
                                       u"1B 1D 1F"_qs, *value);
    ASSERT_TRUE(text);
    // The set frame stands between an opening frame ending in 00 and a closing one ending in 01.
    // This model uses the falling codes, so normal print is 02, and -3 is FD. The blanks around
    // the given prefix leave no trace.
    EXPECT_EQ(HexTextBytes(*text), hex("1B 1D 1E 10 00 00 1B 1D 1F 1B 1D 1E 11 02 01 02 FD 1B 1D 1F"
                                       "1B 1D 1E 10 00 01 1B 1D 1F"));
    // The doubling models send twice the value: -3 goes out as FA.
    EXPECT_TRUE(AlignmentSetText(u"3C14"_qs, kNormalMode, u"11"_qs, u"1F"_qs, -3)
                    ->contains(u"11 02 FA 1F"));
    // The combo box models send the position; the rule is not asked.
    EXPECT_EQ(AlignmentValueAt(u"3C12"_qs, 9, {}), 9);
    // No value for a position, or one that does not fit in a byte: nothing to send.
    EXPECT_EQ(AlignmentValueAt(u"3C10"_qs, 11, rule.mid(0, 11)), std::nullopt);
    EXPECT_EQ(AlignmentValueAt(u"3C10"_qs, -1, rule), std::nullopt);
    EXPECT_FALSE(AlignmentSetText(u"3C10"_qs, kNormalMode, u"11"_qs, u"1F"_qs, 300));
    // The limit applies after doubling: -65 would be sent as -130, below the -128 a signed byte
    // can hold.
    EXPECT_FALSE(AlignmentSetText(u"3C14"_qs, kNormalMode, u"11"_qs, u"1F"_qs, -65));
}

TEST(AdjustCodings, VerticalValuesOfBothVariants)
{
    EXPECT_EQ(VerticalVariantOf(u"Ink_Horizontal2"_qs), VerticalVariant::Direct);
    EXPECT_EQ(VerticalVariantOf(u"Ink_Horizontal"_qs), VerticalVariant::Step);
    const QByteArray closing = hex("1B 1D 1E 10 00 01 1B 1D 1F");
    const auto step = VerticalVariant::Step, direct = VerticalVariant::Direct;
    // The step variant sends (position - 6) * 30 as 16 bits, low byte first: 1 gives -150, which
    // is 6A FF, and 12 gives 180, which is B4 00. The direct variant sends the number itself in
    // one byte.
    EXPECT_EQ(VerticalSetFrame(step, 1), hex("1B 1D 1E 11 31 00 6A FF 1B 1D 1F") + closing);
    EXPECT_EQ(VerticalSetFrame(step, 12), hex("1B 1D 1E 11 31 00 B4 00 1B 1D 1F") + closing);
    EXPECT_EQ(VerticalSetFrame(direct, -5), hex("1B 1D 1E 11 31 00 FB 1B 1D 1F") + closing);
    EXPECT_EQ(VerticalReadFrame(step), hex("1B 1D 1E 12 14 00 1B 1D 1F"));
    EXPECT_EQ(VerticalReadFrame(direct), hex("1B 1D 1E 12 16 00 1B 1D 1F"));

    // Back to a position, the value is divided by 30 and 6 is added. The division drops the
    // fraction toward zero: 45 gives 1 + 6 = 7 and -45 gives -1 + 6 = 5. Where no value is
    // expected, the position is not looked at.
    const struct {
        VerticalVariant variant;
        const char* reply;
        std::optional<int32_t> value;
        int32_t position;
    } cases[] = {
        {step, "1B 1D 1E 12 14 00 6A FF 1B 1D 1F", -150, 1},
        {step, "1B 1D 1E 12 14 00 2D 00 1B 1D 1F", 45, 7},
        {step, "1B 1D 1E 12 14 00 D3 FF 1B 1D 1F", -45, 5},
        {direct, "1B 1D 1E 12 16 00 FB 1B 1D 1F", -5, -5},
        {direct, "1B 1D 1E 12 16 00 C7 1B 1D 1F", 199, 199},
        {step, "1B 1D 1E 12 14 00 6A", std::nullopt, 0},
        {direct, "1B 1D 1E 12 14 00 05 1B 1D 1F", std::nullopt, 0}, // another read's answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto value = DecodeVerticalReply(c.variant, hex(c.reply));
        EXPECT_EQ(value, c.value);
        if (value) {
            EXPECT_EQ(VerticalPositionOfValue(c.variant, *value), c.position);
        }
    }
}

TEST(AdjustCodings, CountersAreSigned32BitLowByteFirst)
{
    EXPECT_EQ(CounterReadFrame(kBlackCounter), hex("1B 1D 1E 12 07 02 1B 1D 1F"));
    // 39 30 00 00 is 0x3039, which is 12345.
    EXPECT_EQ(DecodeCounterReply(hex("1B 1D 1E 12 07 05 39 30 00 00 1B 1D 1F")), 12345);
    EXPECT_EQ(DecodeCounterReply(hex("1B 1D 1E 12 07 05 FF FF FF FF 1B 1D 1F")), -1);
    // One byte of the four is missing, so there is no count rather than a smaller one.
    EXPECT_EQ(DecodeCounterReply(hex("1B 1D 1E 12 07 05 39 30 00")), std::nullopt);
    // Long enough for a count, but without the frame's opening bytes it must not be read as -1.
    EXPECT_EQ(DecodeCounterReply(hex("FF FF FF FF FF FF FF FF FF FF FF FF FF")), std::nullopt);
}

} // namespace
} // namespace ps
