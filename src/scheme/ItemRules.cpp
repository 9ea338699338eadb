#include "ItemRules.h"

#include "platform/IntText.h"
#include "platform/Platform.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ps {

namespace {

constexpr QChar kBlankMark = u'^';
constexpr QChar kTabMark = u'`';

QStringView trimControls(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.sliced(b, e - b);
}

bool holdsMarks(QStringView s)
{
    for (QChar c : s)
        if (c == kBlankMark || c == kTabMark)
            return true;
    return false;
}

// Schemes are written for the Windows runtime: its reading of integers allows leading blanks
// ("Min= 5") and the hexadecimal prefixes "x", "X" and "0X" as well as "$" and "0x".
std::optional<int32_t> ruleInt(QStringView text)
{
    return parseIntText(text, HexPrefixes::BlanksAndAnyHex);
}

// Qt's case-insensitive comparison, without a call into Qt while both texts are ASCII (where
// only A to Z fold). Qt folds unit by unit, so texts of different lengths never match.
bool sameNoCase(QStringView text, QStringView key)
{
    if (text.size() != key.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t a = text[i].unicode();
        const char16_t b = key[i].unicode();
        if (a >= 0x80 || b >= 0x80)
            return text.compare(key, Qt::CaseInsensitive) == 0;
        if (a != b && ((a ^ b) != 0x20 || (a | 0x20) < 'a' || (a | 0x20) > 'z'))
            return false;
    }
    return true;
}

void showRuleError(const QString& text)
{
    Platform::ui().messageBox(text, QStringLiteral("Rule parse error"), MessageIcon::Error);
}

// The text before the first "=" and the text after it; no "=" gives two empty texts. Entries
// are short: a plain loop is quicker than a call to the vectorised search.
std::pair<QStringView, QStringView> splitNameValue(QStringView entry)
{
    for (qsizetype eq = 0; eq < entry.size(); ++eq)
        if (entry[eq] == u'=')
            return {entry.first(eq), entry.sliced(eq + 1)};
    return {};
}

// RestoreRuleText as a view: into the text itself, or into `storage` when marks had to be
// turned back.
QStringView restoredView(QStringView text, QString& storage)
{
    if (!holdsMarks(text))
        return trimControls(text);
    storage = RestoreRuleText(text);
    return storage;
}

// ---- Splitting rule texts ----

// "\r" written as its two characters; it stands for a line break.
bool isEscapedBreak(QStringView t, qsizetype p)
{
    return t[p] == u'\\' && p + 1 < t.size() && t[p + 1] == u'r';
}

// Control characters separate entries, but blanks and tabs belong to the entry they are in.
bool isSeparatorChar(QChar c)
{
    return c.unicode() >= 1 && c.unicode() < 32 && c != u'\t';
}

// The part of a rule text that holds entries: from the first character that is not a blank,
// control character or "\r", to the first NUL, as a C string would end.
QStringView ruleBody(QStringView text)
{
    qsizetype p = 0;
    while (p < text.size()) {
        if (text[p].unicode() <= 32)
            ++p;
        else if (isEscapedBreak(text, p))
            p += 2;
        else
            break;
    }
    text = text.sliced(p);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
}

qsizetype skipSeparators(QStringView t, qsizetype p)
{
    while (p < t.size()) {
        if (isSeparatorChar(t[p]))
            ++p;
        else if (isEscapedBreak(t, p))
            p += 2;
        else
            break;
    }
    return p;
}

// The entries of a rule text, split once. An entry is a view into the rule text, or into a
// copy kept here when it had to be rewritten; an empty quoted entry and the entry after a
// final comma are null views.
class RuleEntries {
public:
    explicit RuleEntries(QStringView ruleText)
    {
        const QStringView t = ruleBody(ruleText);
        qsizetype p = skipSeparators(t, 0);
        while (p < t.size()) {
            p = t[p] == u'"' ? takeQuoted(t, p + 1) : takePlain(t, p);
            p = skipSeparators(t, p);
            if (p < t.size() && t[p] == u',') {
                // A comma at the very end adds an empty entry.
                if (p + 1 == t.size())
                    m_entries.append(QStringView());
                p = skipSeparators(t, p + 1);
            }
        }
    }

    qsizetype size() const { return m_entries.size(); }
    QStringView operator[](qsizetype i) const { return m_entries[i]; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    // Turns every entry into its restored text (RestoreRuleText).
    void restore()
    {
        for (QStringView& e : m_entries)
            e = holdsMarks(e) ? keep(RestoreRuleText(e)) : trimControls(e);
    }

private:
    // Up to a comma or separator.
    qsizetype takePlain(QStringView t, qsizetype p)
    {
        const qsizetype start = p;
        for (; p < t.size(); ++p) {
            const QChar c = t[p];
            // Most characters are not among those that can end an entry.
            if (c.unicode() > 32 && c != u',' && c != u'\\')
                continue;
            if (c == u',' || isSeparatorChar(c) || isEscapedBreak(t, p))
                break;
        }
        m_entries.append(t.sliced(start, p - start));
        return p;
    }

    // From after the opening quote to the closing one, or to the end; "" stands for a quote
    // and "\r" for a line break.
    qsizetype takeQuoted(QStringView t, qsizetype p)
    {
        const qsizetype start = p;
        bool escaped = false;
        for (; p < t.size(); ++p) {
            if (t[p] == u'"') {
                if (p + 1 >= t.size() || t[p + 1] != u'"')
                    break;
                escaped = true;
                ++p;
            } else if (isEscapedBreak(t, p)) {
                escaped = true;
                ++p;
            }
        }
        const QStringView body = t.sliced(start, p - start);
        if (escaped)
            m_entries.append(keep(unescapeQuoted(body)));
        else
            m_entries.append(body.isEmpty() ? QStringView() : body);
        return p < t.size() ? p + 1 : p;
    }

    static QString unescapeQuoted(QStringView body)
    {
        QString text;
        text.reserve(body.size());
        for (qsizetype q = 0; q < body.size(); ++q) {
            if (body[q] == u'"') {
                text += u'"';
                ++q;
            } else if (isEscapedBreak(body, q)) {
                text += u"\r\n";
                ++q;
            } else {
                text += body[q];
            }
        }
        return text;
    }

    // Keeps a rewritten entry; its characters stay where they are when the list grows.
    QStringView keep(QString text)
    {
        m_copies.push_back(std::move(text));
        return m_copies.back();
    }

    QVarLengthArray<QStringView, 16> m_entries;
    std::vector<QString> m_copies;
};

// ---- Numbers in titles ----

// The value times 100, rounded half to even as the C conversion rounds "%.2f". It is exact: the
// 53-bit mantissa times 100 fits in 64 bits. Nothing for magnitudes from 2^53 on.
std::optional<uint64_t> hundredths(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    const int biased = int(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // |value| == mantissa * 2^-shift
    const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    if (shift < 0)
        return std::nullopt;
    const uint64_t scaled = mantissa * 100;
    if (shift == 0)
        return scaled;
    if (shift >= 64)
        return 0;
    const uint64_t whole = scaled >> shift;
    const uint64_t rest = scaled & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    return whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
}

// "%.2f" as the C conversion writes it, in the buffer; nothing when it does not fit.
std::optional<std::string_view> cFixed2(double value, std::array<char, 64>& buffer)
{
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    if (const auto h = hundredths(value)) {
        char* p = first;
        if (std::signbit(value))
            *p++ = '-';
        p = std::to_chars(p, last, *h / 100).ptr;
        *p++ = '.';
        *p++ = char('0' + *h % 100 / 10);
        *p++ = char('0' + *h % 10);
        return std::string_view(first, size_t(p - first));
    }
    const auto [end, ec] = std::to_chars(first, last, value, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return std::nullopt;
    return std::string_view(first, size_t(end - first));
}

// The millimetre note of a title, when the C conversion can write it: "\t ( ", a sign, up to
// 16 digits, a decimal point, 2 digits, "mm )".
using NoteBuffer = std::array<char16_t, 32>;

char16_t* copyAscii(std::string_view s, char16_t* out)
{
    return std::copy(s.begin(), s.end(), out);
}

} // namespace

// The user's locale for millimetre multipliers and notes (the notes are "%.2f" without group
// separators). Locales that write the usual digits take the fast road: the C conversions with
// the locale's decimal point and minus sign.
class ItemRuleParser::NumberFormat {
public:
    NumberFormat()
    {
        m_noteLocale.setNumberOptions(QLocale::OmitGroupSeparator);
        m_plainDigits = m_locale.zeroDigit() == u"0";
        m_decimalPoint = m_locale.decimalPoint();
        m_negativeSign = m_locale.negativeSign();
        m_unitSigns = m_decimalPoint.size() == 1 && m_negativeSign.size() == 1;
    }

    std::optional<double> toDouble(QStringView text) const
    {
        if (const auto value = plainDecimal(text))
            return value;
        bool ok = false;
        const double value = m_locale.toDouble(text, &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

    // "\t ( <value as "%.2f">mm )", written into the buffer or, where the locale has to write
    // it, into `storage`.
    QStringView note(double millimetres, NoteBuffer& buffer, QString& storage) const
    {
        const auto h = m_plainDigits && m_unitSigns ? hundredths(millimetres) : std::nullopt;
        if (!h) {
            storage = QStringLiteral("\t ( ") + fixed2(millimetres) + QStringLiteral("mm )");
            return storage;
        }
        char16_t* out = copyAscii("\t ( ", buffer.data());
        if (std::signbit(millimetres))
            *out++ = m_negativeSign.front().unicode();
        char digits[20];
        char* const end = std::to_chars(digits, digits + sizeof digits, *h / 100).ptr;
        out = std::copy(digits, end, out);
        *out++ = m_decimalPoint.front().unicode();
        *out++ = char16_t(u'0' + *h % 100 / 10);
        *out++ = char16_t(u'0' + *h % 10);
        out = copyAscii("mm )", out);
        return QStringView(buffer.data(), out - buffer.data());
    }

private:
    // "%.2f" in the user's locale.
    QString fixed2(double value) const
    {
        std::array<char, 64> buffer;
        const auto c = m_plainDigits ? cFixed2(value, buffer) : std::nullopt;
        if (!c)
            return m_noteLocale.toString(value, 'f', 2);
        QString text;
        for (char ch : *c) {
            if (ch == '.')
                text += m_decimalPoint;
            else if (ch == '-')
                text += m_negativeSign;
            else
                text += QChar(char16_t(ch));
        }
        return text;
    }

    // "-?digits[<point>digits]" of at most 24 characters: every locale with the usual digits,
    // a one-character decimal point and "-" reads it as the C conversion does, and it can
    // neither overflow nor underflow. Anything else is for the locale to read.
    std::optional<double> plainDecimal(QStringView text) const
    {
        constexpr qsizetype kMaxLength = 24;
        if (!m_plainDigits || m_decimalPoint.size() != 1 || m_negativeSign != u"-" ||
            text.isEmpty() || text.size() > kMaxLength)
            return std::nullopt;
        char buffer[kMaxLength];
        qsizetype digitsBefore = 0;
        qsizetype digitsAfter = 0;
        bool point = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c >= u'0' && c <= u'9') {
                ++(point ? digitsAfter : digitsBefore);
                buffer[i] = char(c.unicode());
            } else if (c == u'-' && i == 0) {
                buffer[i] = '-';
            } else if (c == m_decimalPoint.front() && !point && digitsBefore > 0) {
                point = true;
                buffer[i] = '.';
            } else {
                return std::nullopt;
            }
        }
        if (digitsBefore == 0 || (point && digitsAfter == 0))
            return std::nullopt;
        double value = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + text.size(), value);
        if (ec != std::errc() || end != buffer + text.size())
            return std::nullopt;
        return value;
    }

    QLocale m_locale;
    QLocale m_noteLocale;
    bool m_plainDigits = true;
    QString m_decimalPoint;
    QString m_negativeSign;
    // Both signs are one UTF-16 unit each.
    bool m_unitSigns = true;
};

namespace {

using NumberFormat = ItemRuleParser::NumberFormat;

void parseEnum(TSettingItem& item)
{
    const RuleEntries entries(item.RuleString);
    const auto count = entries.size();
    item.nRuleValueCount = uint32_t(count);
    QList<int32_t> numbers(count, 0);
    QList<QString> titles(count);
    QString restored;
    for (qsizetype i = 0; i < count; ++i) {
        const auto [name, value] = splitNameValue(entries[i]);
        if (const auto number = ruleInt(restoredView(name, restored)))
            numbers[i] = *number;
        else
            showRuleError(QStringLiteral("while parseing Enum rule\"%1\"(%2)Exception !")
                              .arg(item.Title, QString::number(i)));
        titles[i] = RestoreRuleText(value);
    }
    item.RuleValues.RuleValue = std::move(numbers);
    item.RuleValues.RuleTitle = std::move(titles);
}

// The keys of a SERIAL rule, the four required ones first.
enum SerialKey { kMin, kMax, kStep, kDisplayAdd, kMmMultiply, kTitle, kSerialKeyCount };
constexpr QStringView kSerialKeys[kSerialKeyCount] = {u"Min",        u"Max",        u"Step",
                                                      u"DisplayAdd", u"mmMultiply", u"Title"};
using SerialValues = std::array<std::optional<QStringView>, kSerialKeyCount>;

// The value of each key in restored entries; of several entries with one key the first counts.
SerialValues findSerialValues(const RuleEntries& entries)
{
    SerialValues values;
    for (QStringView e : entries) {
        const auto [name, value] = splitNameValue(e);
        if (name.isNull())
            continue;
        for (size_t k = 0; k < values.size(); ++k)
            if (!values[k] && sameNoCase(name, kSerialKeys[k]))
                values[k] = value;
    }
    return values;
}

// One title of a series: the value as shown, the rule's title and the note, copied into a
// string of their size.
QString serialTitle(int64_t shown, QStringView title, QStringView note)
{
    char number[24];
    char* const end = std::to_chars(number, number + sizeof number, shown).ptr;
    QString text(qsizetype(end - number) + title.size() + note.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out = std::copy(number, end, out);
    out = std::copy(title.utf16(), title.utf16() + title.size(), out);
    std::copy(note.utf16(), note.utf16() + note.size(), out);
    return text;
}

// The titles of a SERIAL rule, made when asked: the value as shown, the rule's title and,
// with a millimetre multiplier, the note.
class SerialTitles : public RuleTitleSource {
public:
    SerialTitles(std::shared_ptr<const NumberFormat> numbers, int64_t min, int64_t step,
                 int64_t displayAdd, QString title, double mmMultiply)
        : m_numbers(std::move(numbers)), m_min(min), m_step(step), m_displayAdd(displayAdd),
          m_title(std::move(title)), m_mmMultiply(mmMultiply)
    {
    }

    QString title(qsizetype position) const override
    {
        const int64_t v = m_min + m_step * position;
        NoteBuffer noteBuffer;
        QString noteStorage;
        const QStringView note = m_mmMultiply != 0.0
                                     ? m_numbers->note(double(v) * m_mmMultiply, noteBuffer,
                                                       noteStorage)
                                     : QStringView();
        return serialTitle(v + m_displayAdd, m_title, note);
    }

private:
    std::shared_ptr<const NumberFormat> m_numbers;
    int64_t m_min, m_step, m_displayAdd;
    QString m_title;
    double m_mmMultiply;
};

Status parseSerial(TSettingItem& item, const std::shared_ptr<const NumberFormat>& numbers,
                   int64_t& valuesLeft)
{
    RuleEntries entries(item.RuleString);
    if (entries.size() < 4)
        showRuleError(QStringLiteral("while parseing Serial rule\"%1\"Exception !\r\n"
                                     "May be leak to write a key word")
                          .arg(item.Title));

    entries.restore();
    const SerialValues values = findSerialValues(entries);
    auto cannot = [&](const QString& why) {
        return fail(QStringLiteral("The SERIAL rule of item \"%1\" cannot produce values: %2.")
                        .arg(item.Title, why));
    };

    int64_t required[4] = {};
    for (int k = kMin; k <= kDisplayAdd; ++k) {
        const auto& text = values[size_t(k)];
        const auto number = text ? ruleInt(*text) : std::nullopt;
        if (!number)
            return cannot(text ? QStringLiteral("%1 is not an integer").arg(kSerialKeys[k])
                               : QStringLiteral("the key %1 is missing").arg(kSerialKeys[k]));
        required[k] = *number;
    }
    auto [min, max, step, displayAdd] = required;
    const auto& mmText = values[kMmMultiply];
    const double mmMultiply = mmText ? numbers->toDouble(*mmText).value_or(0.0) : 0.0;
    const QStringView title = values[kTitle].value_or(QStringView());

    if (max < min)
        std::swap(min, max);
    step = step < 0 ? -step : step;
    if (step == 0)
        return cannot(QStringLiteral("Step is 0"));
    const int64_t count = (step + max - min) / step;
    if (count > kMaxSerialRuleValues)
        return cannot(QStringLiteral("it would give %1 values, more than %2")
                          .arg(count)
                          .arg(kMaxSerialRuleValues));
    if (count > valuesLeft)
        return cannot(QStringLiteral("with the SERIAL rules before it, the scheme would give more "
                                     "than %1 values in all")
                          .arg(kMaxSchemeSerialValues));
    valuesLeft -= count;

    // A multiplier that is not a number reads as 0: no note.
    const bool withNote = mmMultiply > 0.001 || mmMultiply < -0.001;
    item.nRuleValueCount = uint32_t(count);
    item.RuleValues.RuleValue = RuleValueList::series(int32_t(min), step, count);
    item.RuleValues.RuleTitle = RuleTitles(
        count, std::make_shared<SerialTitles>(numbers, min, step, displayAdd, title.toString(),
                                              withNote ? mmMultiply : 0.0));
    return {};
}

// An entry with blanks and tabs protected by their marks, as SplitRuleEntries gives it.
QString withMarks(QStringView entry)
{
    QString marked(entry.size(), Qt::Uninitialized);
    QChar* out = marked.data();
    for (QChar c : entry)
        *out++ = c == u' ' ? kBlankMark : c == u'\t' ? kTabMark : c;
    return marked;
}

} // namespace

QString RestoreRuleText(QStringView text)
{
    const QStringView trimmed = trimControls(text);
    QString restored(trimmed.size(), Qt::Uninitialized);
    QChar* out = restored.data();
    for (QChar c : trimmed)
        *out++ = c == kBlankMark ? QChar(u' ') : c == kTabMark ? QChar(u'\t') : c;
    // A mark at either end becomes a blank or tab, which is trimmed too.
    const QStringView again = trimControls(restored);
    return again.size() == restored.size() ? restored : again.toString();
}

QStringList SplitRuleEntries(const QString& ruleText)
{
    const RuleEntries entries(ruleText);
    QStringList marked;
    marked.reserve(entries.size());
    for (QStringView e : entries)
        marked.append(e.isNull() ? QString() : withMarks(e));
    return marked;
}

ItemRuleParser::ItemRuleParser() : m_numbers(std::make_shared<const NumberFormat>()) {}

ItemRuleParser::~ItemRuleParser() = default;

Status ItemRuleParser::parse(TSettingItem& item) const
{
    const QStringView kind = QStringView(item.RuleType).trimmed();
    if (sameNoCase(kind, u"ENUM")) {
        parseEnum(item);
        return {};
    }
    if (sameNoCase(kind, u"SERIAL"))
        return parseSerial(item, m_numbers, m_serialValuesLeft);
    item.RuleValues = {};
    return {};
}

Status ParseItemRule(TSettingItem& item)
{
    return ItemRuleParser().parse(item);
}

} // namespace ps
