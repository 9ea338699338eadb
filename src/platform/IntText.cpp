/*
 * Reads an integer from a whole text in one forward pass over a single index: blanks, sign,
 * prefix, then digits. The prefix picks the reading of the digits: hexadecimal is taken as a
 * 32-bit pattern, decimal is held to the signed range. The command-line reading runs the same pass
 * and turns a missing result into 0.
 */
#include "IntText.h"

#include "TextCodec.h"

namespace ps {

std::optional<int32_t> parseIntText(QStringView text, HexPrefixes prefixes)
{
    qsizetype i = 0;
    if (prefixes == HexPrefixes::BlanksAndAnyHex)
        while (i < text.size() && text[i] == u' ')
            ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    const bool upperX = prefixes != HexPrefixes::DollarOrLower0x;
    if (i < text.size() && (text[i] == u'$' || (prefixes == HexPrefixes::BlanksAndAnyHex &&
                                                (text[i] == u'x' || text[i] == u'X')))) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || (text[i + 1] == u'X' && upperX))) {
        hex = true;
        i += 2;
    }
    // Reached by an empty text, a lone sign or a bare prefix such as "$".
    if (i >= text.size())
        return std::nullopt;

    uint64_t magnitude = 0;
    if (hex) {
        if (text.size() - i > 8) {
            // Leading zeros do not count against the eight digits.
            while (text.size() - i > 8 && text[i] == u'0')
                ++i;
            if (text.size() - i > 8)
                return std::nullopt;
        }
        for (; i < text.size(); ++i) {
            const int d = hexDigitValue(text[i]);
            if (d < 0)
                return std::nullopt;
            magnitude = magnitude * 16 + uint64_t(d);
        }
        const auto bits = static_cast<uint32_t>(magnitude);
        const auto value = static_cast<int32_t>(bits);
        // Negated as unsigned, where wrapping is defined: "-$80000000" stays 0x80000000, the
        // lowest int32_t.
        return negative ? static_cast<int32_t>(0u - bits) : value;
    }

    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (u - '0');
        // Tested after each digit, so the 64-bit sum cannot overflow; 2147483648 passes here
        // because it is valid after a minus.
        if (magnitude > 2147483648ull)
            return std::nullopt;
    }
    if (negative)
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    if (magnitude > 2147483647ull)
        return std::nullopt;
    return static_cast<int32_t>(magnitude);
}

int32_t commandLineInt(QStringView text)
{
    return parseIntText(text, HexPrefixes::DollarOrLower0x).value_or(0);
}

} // namespace ps
