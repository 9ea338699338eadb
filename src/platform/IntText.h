#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace ps {

// Which hexadecimal prefixes an integer text may carry besides "$".
enum class HexPrefixes {
    DollarOrLower0x,      // "$" or "0x": the command-line reading
    DollarOr0xEitherCase, // "$", "0x" or "0X": the site file's reading
    // Leading blanks, then "$", "x", "X", "0x" or "0X": integers in schemes and INI files, as
    // the Windows runtime that the drivers' schemes are written for reads them.
    BlanksAndAnyHex
};

// Reads a whole text as a 32-bit integer: an optional sign, then decimal digits or a
// hexadecimal prefix and up to eight hexadecimal digits (which wrap, so "$FFFFFFFF" is -1).
// Anything else, including blanks (leading ones only with BlanksAndAnyHex) and an
// out-of-range decimal, gives no value.
std::optional<int32_t> parseIntText(QStringView text, HexPrefixes prefixes);

// The command-line reading of a number: the value, or 0 when the text is not a number.
int32_t commandLineInt(QStringView text);

} // namespace ps
