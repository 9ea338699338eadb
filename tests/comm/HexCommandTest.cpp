/*
 * Checks the conversion of hex text to bytes: blanks are skipped, either letter case is read, and
 * the result is the number of bytes written or a negative value when they do not fit.
 */
#include "comm/HexCommand.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(HexStringToBuffer, CountsPairsAndRefusesWhatDoesNotFit)
{
    const struct {
        const char16_t* text;
        int32_t capacity;
        int32_t result;
        QByteArray bytes;
    } cases[] = {
        {u"1B1D1E 1008 1B1D1F", 65, 8, QByteArray::fromHex("1B1D1E10081B1D1F")},
        {u" 1b 1d ", 2, 2, QByteArray::fromHex("1B1D")},
        {u"1B1D1E", 2, -3, {}},
        {u"1B1", 65, 1, QByteArray::fromHex("1B")}, // an odd last digit is ignored
        {u"1G", 65, kHexTextNotHex, {}},
        {u"", 0, 0, {}},
    };
    for (const auto& c : cases) {
        // As large as the biggest capacity in the table, so no case promises more room than there
        // is.
        char buffer[65] = {};
        const int32_t result = HexStringToBuffer(QString::fromUtf16(c.text), buffer, c.capacity);
        EXPECT_EQ(result, c.result) << QString::fromUtf16(c.text).toStdString();
        // A zero or negative result is no length to build an array from, so only the code is
        // compared.
        if (result > 0) {
            EXPECT_EQ(QByteArray(buffer, result), c.bytes);
        }
    }
}

} // namespace
} // namespace ps
