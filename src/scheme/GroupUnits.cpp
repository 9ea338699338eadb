/*
 * Converts lengths between 1/60 inch and millimetres and builds or reads the texts that show them.
 * The functions keep no state between calls. Conversion to units goes through floating point and
 * the shared half-even rounding, while conversion to millimetres stays in integers. Typed text is
 * parsed to a double first, and unusable input gives nullopt.
 */
#include "GroupUnits.h"

#include <cmath>
#include <limits>

namespace ps {

std::optional<int32_t> RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    // A decimal text such as "1.905" is not exact in binary: a fraction this close to a half
    // is a half.
    constexpr double kTolerance = 1e-9;
    double rounded = floor;
    // 1.905 mm is 4.5 units: the floor 4 is even and stays. For -2.5 the floor -3 is odd, so the
    // result is -2.
    if (std::abs(fraction - 0.5) <= kTolerance)
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    else if (fraction > 0.5)
        rounded = floor + 1.0;
    // Checked before the cast, because converting an out-of-range double to int32_t is undefined.
    if (rounded < double(std::numeric_limits<int32_t>::min()) ||
        rounded > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(rounded);
}

int32_t UnitsToMillimetres(int32_t units)
{
    // units / 60 * 25.4 = units * 254 / 600, rounded in integers.
    const int64_t numerator = int64_t(units) * 254;
    constexpr int64_t kDenominator = 600;
    int64_t quotient = numerator / kDenominator;
    int64_t remainder = numerator % kDenominator;
    // Division truncates toward zero; this turns it into a floor so one rounding rule serves both
    // signs. For -150, -63 remainder -300 becomes -64 remainder 300, a tie that stays at the even
    // -64.
    if (remainder < 0) {
        --quotient;
        remainder += kDenominator;
    }
    if (2 * remainder > kDenominator || (2 * remainder == kDenominator && quotient % 2 != 0))
        ++quotient;
    return int32_t(quotient);
}

std::optional<int32_t> MillimetresToUnits(double millimetres)
{
    return RoundHalfEven(millimetres / 25.4 * 60.0);
}

QString MillimetreText(double millimetres)
{
    // Formatted without the sign so that the zero padding lands behind it: -5 gives "-05.0". A
    // value such as -0.04 rounds to "0.0" and loses its minus.
    const QString text = QString::number(std::abs(millimetres), 'f', 1);
    const QString padded = text.size() < 4 ? text.rightJustified(4, u'0') : text;
    return millimetres < 0 && text != u"0.0" ? u'-' + padded : padded;
}

std::optional<double> ParseMillimetreText(const QString& text)
{
    int digits = 0;
    int points = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    // "12." and ".5" are numbers too.
    QString number = text;
    if (number.startsWith(u'.'))
        number.prepend(u'0');
    if (number.endsWith(u'.'))
        number.append(u'0');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // A long enough run of digits can exceed the range of a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString InchFractionEntry(int32_t numerator, int32_t denominator, const QString& inch,
                          const QLocale& locale)
{
    const double millimetres = double(numerator) / double(denominator) * 25.4;
    return QStringLiteral("%1/%2 %3 (%4mm)")
        .arg(numerator)
        .arg(denominator)
        .arg(inch, locale.toString(millimetres, 'f', 2));
}

QString FormatGroupNote(const QString& note, const QString& caption)
{
    QString text;
    text.reserve(note.size() + caption.size());
    for (qsizetype i = 0; i < note.size(); ++i) {
        // The caption is appended without being scanned again, so percent signs in it stay
        // literal.
        if (note[i] == u'%' && i + 1 < note.size()) {
            if (note[i + 1] == u's') {
                text += caption;
                ++i;
                continue;
            }
            if (note[i + 1] == u'%') {
                text += u'%';
                ++i;
                continue;
            }
        }
        text += note[i];
    }
    return text;
}

} // namespace ps
