/*
 * Checks the text and byte layer of the printer commands: three hex text conversions that differ
 * on malformed input, the coding of values in one to three bytes, and the builders that join these
 * into requests and set commands. Most checks are tables of input and expected result, because the
 * widths and conversions follow different rules. The last test ties the parts together: a built
 * command is text, and the strict fixed-stride conversion must read from it the same bytes as the
 * lenient one.
 */
#include "comm/CommandFrames.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using test::bytes;

// One text with the result of each conversion. An empty byte array and nothing are different
// outcomes: the empty text converts to no bytes, a failed conversion has no result.
struct ConversionCase {
    const char16_t* text;
    QByteArray lenient;                    // HexStrToAnsi
    QByteArray zeroFilled;                 // the worker's conversion
    std::optional<QByteArray> fixedStride; // nothing: the conversion fails
};

class HexConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(HexConversionTest, EachVariantGivesItsBytes)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(HexStrToAnsi(QStringView(c.text)), c.lenient);
    EXPECT_EQ(HexStrToBytesZeroFilled(QStringView(c.text)), c.zeroFilled);
    EXPECT_EQ(HexStrToBytesFixedStride(QStringView(c.text)), c.fixedStride);
}

// "1B 1G 1E" separates the three: the lenient one drops the bad pair, the zero-filled one puts 00
// in its place, the fixed stride fails. The fixed stride takes two characters out of every three,
// so "1B1D1E" gives 1B from positions 0 and 1, then D1 from positions 3 and 4. A trailing half
// pair is dropped by the first two and fails in the third.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexConversionTest,
    testing::Values(
        ConversionCase{u"1B 1D 1E", bytes({0x1B, 0x1D, 0x1E}), bytes({0x1B, 0x1D, 0x1E}),
                       bytes({0x1B, 0x1D, 0x1E})},
        ConversionCase{u"1b\t1d 1e", bytes({0x1B, 0x1D, 0x1E}), bytes({0x1B, 0x1D, 0x1E}),
                       bytes({0x1B, 0x1D, 0x1E})},
        ConversionCase{u"1B 1G 1E", bytes({0x1B, 0x1E}), bytes({0x1B, 0x00, 0x1E}), std::nullopt},
        ConversionCase{u"1B1D1E", bytes({0x1B, 0x1D, 0x1E}), bytes({0x1B, 0x1D, 0x1E}),
                       bytes({0x1B, 0xD1})},
        ConversionCase{u"1B 1D 1", bytes({0x1B, 0x1D}), bytes({0x1B, 0x1D}), std::nullopt},
        ConversionCase{u"", QByteArray(), QByteArray(), QByteArray()},
        ConversionCase{u"1B 1D 1E 05 01 1B 1D 1F", bytes({0x1B, 0x1D, 0x1E, 0x05, 0x01, 0x1B, 0x1D, 0x1F}),
                       bytes({0x1B, 0x1D, 0x1E, 0x05, 0x01, 0x1B, 0x1D, 0x1F}),
                       bytes({0x1B, 0x1D, 0x1E, 0x05, 0x01, 0x1B, 0x1D, 0x1F})}));

TEST(HexStrToAnsi, VisibleConversionReplacesUnprintableBytes)
{
    // 41 is a printable A and stays, while 0D and 7F turn into dots, so the text keeps one
    // character per byte.
    EXPECT_EQ(HexStrToAnsi(u"41 0D 7F", true), QByteArray("A.."));
    EXPECT_EQ(HexStrToAnsi(u"41 0D 7F", false), bytes({0x41, 0x0D, 0x7F}));
}

TEST(BytesToHexText, WritesUpperCasePairsWithoutSeparator)
{
    EXPECT_EQ(BytesToHexText(bytes({0x1B, 0xAB, 0x00})), u"1BAB00"_qs);
    // The text has no blanks, so it is read back with a conversion that does not need them.
    EXPECT_EQ(HexStrToBytesZeroFilled(BytesToHexText(bytes({0xFF, 0x01}))), bytes({0xFF, 0x01}));
}

TEST(FindMem, FindsTheFirstWholeOccurrence)
{
    // The head 1B 1D 1E stands at 1 and at 4, and the first place counts. The 1E at 3 is followed
    // by 1B, so 1E 05 is found at 6. A match that begins in the last byte but runs past the end is
    // none, and an empty pattern is found at 0.
    const QByteArray data = bytes({0x00, 0x1B, 0x1D, 0x1E, 0x1B, 0x1D, 0x1E, 0x05});
    EXPECT_EQ(FindMem(bytes({0x1B, 0x1D, 0x1E}), data), 1);
    EXPECT_EQ(FindMem(bytes({0x1E, 0x05}), data), 6);
    EXPECT_EQ(FindMem(bytes({0x05, 0x06}), data), -1);
    EXPECT_EQ(FindMem(QByteArray(), data), 0);
    EXPECT_EQ(FindMem(bytes({1, 2, 3, 4, 5}), bytes({1, 2, 3, 4})), -1);
}

// What is read back may differ from what was sent: 200 goes out as C8 and comes back as -56, since
// one byte cannot tell the two apart.
struct ValueCase {
    int32_t value;
    uint32_t width;
    QByteArray sent;
    int32_t readBack;
};

class ValueCodingTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueCodingTest, EncodesAndDecodes)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(EncodeValueBytes(c.value, c.width), c.sent);
    EXPECT_EQ(DecodeValueBytes(c.sent, int(c.sent.size()), c.width), c.readBack);
}

// One byte is read as positive up to BF (191) and as negative from C0 (-64). Two bytes go low byte
// first with the sign in the top bit of the second, so -5 is 05 80 and not a two's complement.
// Three bytes go high byte first and have no sign.
INSTANTIATE_TEST_SUITE_P(
    Widths, ValueCodingTest,
    testing::Values(ValueCase{-5, 1, bytes({0xFB}), -5}, ValueCase{200, 1, bytes({0xC8}), -56},
                    ValueCase{191, 1, bytes({0xBF}), 191}, ValueCase{-64, 1, bytes({0xC0}), -64},
                    ValueCase{-5, 2, bytes({0x05, 0x80}), -5},
                    ValueCase{256, 2, bytes({0x00, 0x01}), 256},
                    ValueCase{32767, 2, bytes({0xFF, 0x7F}), 32767},
                    ValueCase{0x800001, 3, bytes({0x80, 0x00, 0x01}), 0x800001},
                    ValueCase{0x0A0000, 3, bytes({0x0A, 0x00, 0x00}), 0x0A0000}));

TEST(DecodeValueBytes, TwoBytesForAOneByteItemTakeTheSecond)
{
    // The first byte is ignored, whether it is 00 or 12.
    EXPECT_EQ(DecodeValueBytes(bytes({0x00, 0xFB}), 2, 1), -5);
    EXPECT_EQ(DecodeValueBytes(bytes({0x12, 0x05}), 2, 1), 5);
}

TEST(DecodeValueBytes, RefusesBadLengths)
{
    // Too many bytes, a length of zero, and a length of 2 where the data holds one byte.
    EXPECT_EQ(DecodeValueBytes(bytes({1, 2, 3, 4}), 4, 1), std::nullopt);
    EXPECT_EQ(DecodeValueBytes(bytes({1, 2, 3}), 0, 1), std::nullopt);
    EXPECT_EQ(DecodeValueBytes(bytes({1}), 2, 2), std::nullopt);
}

TEST(EncodeValueBytes, OtherWidthsGiveNoBytes)
{
    EXPECT_TRUE(EncodeValueBytes(5, 0).isEmpty());
    EXPECT_TRUE(EncodeValueBytes(5, 4).isEmpty());
}

TEST(BuildGetValuesRequest, TheCountIsOneByte)
{
    // 255 is the largest count that fits. The prefix is five pairs with four blanks, 14
    // characters, so the count with its blanks lies at 14 to 17.
    const auto full = BuildGetValuesRequest(u"1B 1D 1E 05 03"_qs, QStringList(255, u"2A"_qs),
                                            u"1B 1D 1F"_qs);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mid(14, 4), u" FF "_qs);
    // 256 codes would need the count 100: every later byte would move.
    const auto tooMany = BuildGetValuesRequest(u"1B 1D 1E 05 03"_qs, QStringList(256, u"2A"_qs),
                                               u"1B 1D 1F"_qs);
    ASSERT_FALSE(tooMany);
    EXPECT_TRUE(tooMany.error().contains(u"256"_qs)) << tooMany.error().toStdString();
}

TEST(ValueFitsWidth, EachWidthTakesItsRange)
{
    // One byte takes the signed and the unsigned range together, -128 to 255. Two bytes stop at
    // 0x7FFF on both sides, because the top bit is the sign. Three bytes take 0 to 0xFFFFFF, and
    // other widths take no value.
    const struct {
        uint32_t width;
        int32_t value;
        bool fits;
    } cases[] = {
        {1, -128, true},     {1, 255, true},     {1, 200, true},      {1, -129, false},
        {1, 256, false},     {1, 300, false},    {2, 0x7FFF, true},   {2, -0x7FFF, true},
        {2, 0x8000, false},  {2, -0x8000, false}, {3, 0, true},       {3, 0xFFFFFF, true},
        {3, 0x1000000, false}, {3, -1, false},   {0, 0, false},       {4, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueFitsWidth(c.value, c.width), c.fits) << c.width << " bytes, " << c.value;
}

TEST(FrameBuilders, BuildTheRequestAndTheSetCommand)
{
    EXPECT_EQ(BuildGetValuesRequest(u"1B 1D 1E 05 03"_qs, {u"10"_qs}, u"1B 1D 1F"_qs).value(),
              u"1B 1D 1E 05 03 01 10 1B 1D 1F"_qs);
    // Twelve codes show that the count is written in hex and with two digits: 0C, not 12 or C.
    EXPECT_EQ(BuildGetValuesRequest(u"1B 1D 1E 05 03"_qs,
                                    QStringList(12, u"2A"_qs), u"1B 1D 1F"_qs)
                  .value()
                  .mid(14, 4),
              u" 0C "_qs);
    // The blanks around the instruction must go, or the frame would no longer have exactly one
    // blank between pairs.
    EXPECT_EQ(BuildSetFrame(u"  1B 1D 1E 05 04 10 "_qs, -5, 2, u"1B 1D 1F"_qs),
              u"1B 1D 1E 05 04 10 05 80 1B 1D 1F"_qs);
    EXPECT_EQ(BuildSetFrame(u"1B 1D 1E 05 04 12"_qs, 0x800001, 3, u"1B 1D 1F"_qs),
              u"1B 1D 1E 05 04 12 80 00 01 1B 1D 1F"_qs);
    // The set frame lies between the opening and the closing command, joined with single blanks;
    // 200 appears in it as C8.
    const QString command = BuildSetCommand(u"1B 1D 1E 05 01 1B 1D 1F"_qs,
                                            {BuildSetFrame(u"1B 1D 1E 05 04 10"_qs, 200, 1,
                                                           u"1B 1D 1F"_qs)},
                                            u"1B 1D 1E 05 02 1B 1D 1F"_qs);
    EXPECT_EQ(command,
              u"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 10 C8 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"_qs);
    // The driver channel reads it at a fixed stride: the text must keep one blank per pair.
    EXPECT_EQ(HexStrToBytesFixedStride(command), HexStrToAnsi(command));
}

} // namespace
} // namespace ps
