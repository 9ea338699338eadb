#include "ItemRules.h"

#include "platform/IntText.h"
#include "platform/Platform.h"

#include <QLocale>

#include <charconv>

namespace ps {

namespace {

constexpr QChar kBlankMark = u'^';
constexpr QChar kTabMark = u'`';

bool isSeparatorChar(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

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

std::optional<int32_t> ruleInt(QStringView text)
{
    return parseIntText(text, HexPrefixes::DollarOrLower0x);
}

// "%.2f" in the user's locale, without group separators. Locales that write the usual digits
// take the fast road: the C formatting with the locale's decimal point and minus sign.
class MillimetreFormat {
public:
    MillimetreFormat()
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
        m_plainDigits = m_locale.zeroDigit() == u"0";
        m_decimalPoint = m_locale.decimalPoint();
        m_negativeSign = m_locale.negativeSign();
    }
    void appendTo(QString& text, double value) const
    {
        if (!m_plainDigits) {
            text += m_locale.toString(value, 'f', 2);
            return;
        }
        char buffer[64];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
        if (ec != std::errc()) {
            text += m_locale.toString(value, 'f', 2);
            return;
        }
        if (m_decimalPoint == u"." && m_negativeSign == u"-") {
            text += QLatin1StringView(buffer, end - buffer);
            return;
        }
        for (const char* c = buffer; c != end; ++c) {
            if (*c == '.')
                text += m_decimalPoint;
            else if (*c == '-')
                text += m_negativeSign;
            else
                text += QLatin1Char(*c);
        }
    }

private:
    QLocale m_locale;
    bool m_plainDigits = true;
    QString m_decimalPoint;
    QString m_negativeSign;
};

void showRuleError(const QString& text)
{
    Platform::ui().messageBox(text, QStringLiteral("Rule parse error"), MessageIcon::Error);
}

// The text before the first "=" and the text after it; no "=" gives two empty texts.
std::pair<QStringView, QStringView> splitNameValue(QStringView entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    if (eq < 0)
        return {};
    return {entry.first(eq), entry.sliced(eq + 1)};
}

void parseEnum(TSettingItem& item, const QStringList& entries)
{
    const auto count = entries.size();
    item.nRuleValueCount = uint32_t(count);
    item.RuleValues.RuleValue = QList<int32_t>(count, 0);
    item.RuleValues.RuleTitle = QList<QString>(count);
    for (qsizetype i = 0; i < count; ++i) {
        const auto [name, value] = splitNameValue(entries[i]);
        if (const auto number = ruleInt(RestoreRuleText(name)))
            item.RuleValues.RuleValue[i] = *number;
        else
            showRuleError(QStringLiteral("while parseing Enum rule\"%1\"(%2)Exception !")
                              .arg(item.Title)
                              .arg(i));
        item.RuleValues.RuleTitle[i] = RestoreRuleText(value);
    }
}

bool parseSerial(TSettingItem& item, const QStringList& protectedEntries, QString* error)
{
    if (protectedEntries.size() < 4)
        showRuleError(QStringLiteral("while parseing Serial rule\"%1\"Exception !\r\n"
                                     "May be leak to write a key word")
                          .arg(item.Title));

    QStringList entries;
    for (const QString& e : protectedEntries)
        entries.append(RestoreRuleText(e));
    auto valueOf = [&entries](QStringView key) -> std::optional<QString> {
        for (const QString& e : entries) {
            const auto [name, value] = splitNameValue(e);
            if (!name.isNull() && name.compare(key, Qt::CaseInsensitive) == 0)
                return value.toString();
        }
        return std::nullopt;
    };
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The SERIAL rule of item \"%1\" cannot produce values: %2.")
                         .arg(item.Title, why);
        return false;
    };

    int64_t required[4] = {};
    const QStringView keys[4] = {u"Min", u"Max", u"Step", u"DisplayAdd"};
    for (int k = 0; k < 4; ++k) {
        const auto text = valueOf(keys[k]);
        const auto number = text ? ruleInt(*text) : std::nullopt;
        if (!number)
            return fail(text ? QStringLiteral("%1 is not an integer").arg(keys[k])
                             : QStringLiteral("the key %1 is missing").arg(keys[k]));
        required[k] = *number;
    }
    auto [min, max, step, displayAdd] = required;
    bool ok = false;
    const auto mmText = valueOf(u"mmMultiply");
    const double mmMultiply = mmText ? QLocale().toDouble(*mmText, &ok) : 0.0;
    const QString title = valueOf(u"Title").value_or(QString());

    if (max < min)
        std::swap(min, max);
    step = step < 0 ? -step : step;
    if (step == 0)
        return fail(QStringLiteral("Step is 0"));
    const int64_t count = (step + max - min) / step;
    if (count > kMaxSerialRuleValues)
        return fail(QStringLiteral("it would give %1 values, more than %2")
                        .arg(count)
                        .arg(kMaxSerialRuleValues));

    const bool withNote = ok && (mmMultiply > 0.001 || mmMultiply < -0.001);
    const std::optional<MillimetreFormat> millimetres =
        withNote ? std::optional<MillimetreFormat>(std::in_place) : std::nullopt;
    item.nRuleValueCount = uint32_t(count);
    item.RuleValues.RuleValue = QList<int32_t>(count, 0);
    item.RuleValues.RuleTitle = QList<QString>(count);
    qsizetype j = 0;
    for (int64_t v = min; v <= max && j < count; v += step, ++j) {
        item.RuleValues.RuleValue[j] = int32_t(v);
        QString& text = item.RuleValues.RuleTitle[j];
        text.reserve(title.size() + 32);
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, v + displayAdd).ptr;
        text += QLatin1StringView(number, end - number);
        text += title;
        if (millimetres) {
            text += u"\t ( ";
            millimetres->appendTo(text, double(v) * mmMultiply);
            text += u"mm )";
        }
    }
    return true;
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
    return trimControls(restored).size() == restored.size() ? restored
                                                            : trimControls(restored).toString();
}

QStringList SplitRuleEntries(const QString& ruleText)
{
    QString text = ruleText;
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r\n"));
    // Only the start is trimmed: a comma at the very end still adds its empty entry.
    qsizetype first = 0;
    while (first < text.size() && text[first].unicode() <= 32)
        ++first;
    text.remove(0, first);
    text.replace(u'\t', kTabMark);
    text.replace(u' ', kBlankMark);

    // The text ends at its first NUL character, as a C string would.
    const qsizetype end = text.indexOf(QChar(u'\0')) >= 0 ? text.indexOf(QChar(u'\0')) : text.size();
    QStringList entries;
    qsizetype p = 0;
    auto skipSeparators = [&] {
        while (p < end && isSeparatorChar(text[p]))
            ++p;
    };
    skipSeparators();
    while (p < end) {
        QString entry;
        if (text[p] == u'"') {
            ++p;
            while (p < end) {
                if (text[p] == u'"') {
                    if (p + 1 < end && text[p + 1] == u'"') {
                        entry.append(u'"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry.append(text[p++]);
            }
        } else {
            const qsizetype start = p;
            while (p < end && text[p].unicode() > 32 && text[p] != u',')
                ++p;
            entry = text.sliced(start, p - start);
        }
        entries.append(entry);
        skipSeparators();
        if (p < end && text[p] == u',') {
            if (p + 1 >= end)
                entries.append(QString());
            ++p;
            skipSeparators();
        }
    }
    return entries;
}

bool ParseItemRule(TSettingItem& item, QString* error)
{
    const QString kind = item.RuleType.trimmed();
    if (kind.compare(u"ENUM", Qt::CaseInsensitive) == 0) {
        parseEnum(item, SplitRuleEntries(item.RuleString));
        return true;
    }
    if (kind.compare(u"SERIAL", Qt::CaseInsensitive) == 0)
        return parseSerial(item, SplitRuleEntries(item.RuleString), error);
    item.RuleValues = {};
    return true;
}

} // namespace ps
