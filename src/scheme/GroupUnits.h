#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// Lengths of the group margin dialogs: margins and page heights travel in 1/60 inch (or
// tenths of an inch), the user reads and types millimetres.
namespace ps {

// The nearest integer; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4). Nothing when
// the value is not finite or lies outside the 32-bit range.
std::optional<int32_t> RoundHalfEven(double value);

// Millimetres of a length in 1/60 inch, rounded to the nearest whole millimetre (halves to
// the even neighbour). Exact: 150/60 inch is 63.5 mm and gives 64.
int32_t UnitsToMillimetres(int32_t units);

// A length in 1/60 inch of so many millimetres, rounded to the nearest unit (halves to the
// even neighbour). Nothing when it does not fit 32 bits.
std::optional<int32_t> MillimetresToUnits(double millimetres);

// Millimetres as the height edit shows them: at least two integer digits and one decimal
// ("05.0", "127.0"), always with a point.
QString MillimetreText(double millimetres);

// The height edit's text as millimetres: digits with at most one point, at least one digit.
// Nothing for anything else (an empty text, "1.2.3", ".").
std::optional<double> ParseMillimetreText(const QString& text);

// A list entry of the fractions of an inch: "-5/60 inch (-2.12mm)", the millimetres with two
// decimals in the locale's digits.
QString InchFractionEntry(int32_t numerator, int32_t denominator, const QString& inch,
                          const QLocale& locale = QLocale());

// The explanation of a group: its first item's note with "%s" standing for the dialog's
// caption and "%%" for a percent sign. Any other percent sequence stays as it is written
// (the note comes from the scheme and is never used as a format).
QString FormatGroupNote(const QString& note, const QString& caption);

} // namespace ps
