/*
 * Each text in one table goes through parseIntText three times, once under each prefix rule, and
 * every result is compared with that rule's own column. In the table the rules differ only in what
 * may stand before the digits, so a plain decimal has the same answer in all three columns. A
 * separate test covers commandLineInt, which gives a plain number instead of an optional one.
 */
#include "platform/IntText.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

struct IntCase {
    const char16_t* text;
    std::optional<int32_t> commandLine; // "$" or "0x"
    std::optional<int32_t> site;        // "$", "0x" or "0X"
    std::optional<int32_t> scheme;      // leading blanks; "$", "x", "X", "0x" or "0X"
};

class IntTextTest : public testing::TestWithParam<IntCase> {};

TEST_P(IntTextTest, ReadsTheWholeText)
{
    const IntCase& c = GetParam();
    // An empty optional equals only another empty one, so a refused text cannot pass for one that
    // reads as 0.
    EXPECT_EQ(parseIntText(QStringView(c.text), HexPrefixes::DollarOrLower0x), c.commandLine);
    EXPECT_EQ(parseIntText(QStringView(c.text), HexPrefixes::DollarOr0xEitherCase), c.site);
    EXPECT_EQ(parseIntText(QStringView(c.text), HexPrefixes::BlanksAndAnyHex), c.scheme);
}

constexpr std::nullopt_t none = std::nullopt;

// Hex digits fill 32 bits, so "$FFFFFFFF" is -1, while the decimal 2147483648, one past INT32_MAX,
// is refused. The value counts and not the number of digits: "$0000000010" is 16, but "$100000000"
// needs 33 bits and is refused. A sign comes before the prefix, as in "-$10".
INSTANTIATE_TEST_SUITE_P(
    Cases, IntTextTest,
    testing::Values(IntCase{u"100", 100, 100, 100}, IntCase{u"-1", -1, -1, -1},
                    IntCase{u"+7", 7, 7, 7}, IntCase{u"357", 357, 357, 357},
                    IntCase{u"$FF", 255, 255, 255}, IntCase{u"$ff", 255, 255, 255},
                    IntCase{u"0x800", 2048, 2048, 2048}, IntCase{u"0X800", none, 2048, 2048},
                    IntCase{u"-$10", -16, -16, -16}, IntCase{u"$FFFFFFFF", -1, -1, -1},
                    IntCase{u"$0000000010", 16, 16, 16}, IntCase{u"$100000000", none, none, none},
                    IntCase{u"2147483647", INT32_MAX, INT32_MAX, INT32_MAX},
                    IntCase{u"-2147483648", INT32_MIN, INT32_MIN, INT32_MIN},
                    IntCase{u"2147483648", none, none, none},
                    IntCase{u"99999999999999999999", none, none, none},
                    IntCase{u"", none, none, none}, IntCase{u"abc", none, none, none},
                    IntCase{u"12abc", none, none, none}, IntCase{u"$", none, none, none},
                    IntCase{u"0x", none, none, none}, IntCase{u"-", none, none, none},
                    IntCase{u"1.5", none, none, none},
                    // Schemes written for Windows: blanks before the number, "x" and "X" alone.
                    IntCase{u" 12", none, none, 12}, IntCase{u"   -5", none, none, -5},
                    IntCase{u"  $1F", none, none, 31}, IntCase{u"x10", none, none, 16},
                    IntCase{u"X1f", none, none, 31}, IntCase{u"-x10", none, none, -16},
                    IntCase{u" 0X7FFFFFFF", none, none, INT32_MAX},
                    IntCase{u"xFFFFFFFF", none, none, -1}, IntCase{u"x", none, none, none},
                    IntCase{u" ", none, none, none}, IntCase{u"12 ", none, none, none},
                    IntCase{u"- 5", none, none, none}, IntCase{u"\t5", none, none, none},
                    IntCase{u"0xx1", none, none, none}, IntCase{u"$x1", none, none, none}));

// "0X10" gives 0 and not 16 because the command line takes only the lower-case "0x".
TEST(CommandLineInt, GivesZeroForAnythingElse)
{
    EXPECT_EQ(commandLineInt(u"abc"), 0);
    EXPECT_EQ(commandLineInt(u"0X10"), 0);
    EXPECT_EQ(commandLineInt(u"99"), 99);
}

} // namespace
} // namespace ps
