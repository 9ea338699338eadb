#pragma once

#include "SettingItem.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace ps {

// A SERIAL rule may not yield more values than this; a larger series is refused.
inline constexpr int64_t kMaxSerialRuleValues = 65536;
// Nor the SERIAL rules of one scheme (one parser) all together. The values cost no memory (they
// are worked out when asked), but a snapshot or compare goes through them value by value.
inline constexpr int64_t kMaxSchemeSerialValues = 1 << 20;

// Splits a rule text into its entries: "\r" (the two characters) and commas separate entries,
// a double-quoted entry may hold commas, blanks and tabs inside an entry are kept (protected
// as "^" and "`" until the entry is restored).
QStringList SplitRuleEntries(const QString& ruleText);

// Turns the protection marks back into blanks and tabs and trims both ends.
QString RestoreRuleText(QStringView text);

// Fills the item's RuleValues and nRuleValueCount from its RuleType and RuleString.
// ENUM entries that are not numbers and SERIAL rules with fewer than four entries are
// reported by message box and parsed on. A SERIAL rule that cannot produce values (a
// required key missing or not a number, Step 0, or too many values) fails with the reason
// and leaves the item's values unchanged.
Status ParseItemRule(TSettingItem& item);

// ParseItemRule for many items in a row: the user's number format (for the millimetre
// notes of SERIAL rules) is looked up once, when the parser is made.
class ItemRuleParser {
public:
    ItemRuleParser();
    ~ItemRuleParser();
    ItemRuleParser(const ItemRuleParser&) = delete;
    ItemRuleParser& operator=(const ItemRuleParser&) = delete;

    // Fails, with the reason, for a SERIAL rule that cannot produce values or would take the
    // scheme past kMaxSchemeSerialValues.
    Status parse(TSettingItem& item) const;

    class NumberFormat;

private:
    // Shared with the titles of the SERIAL rules it parsed, which are made when asked.
    std::shared_ptr<const NumberFormat> m_numbers;
    // What the SERIAL rules parsed so far leave of kMaxSchemeSerialValues.
    mutable int64_t m_serialValuesLeft = kMaxSchemeSerialValues;
};

} // namespace ps
