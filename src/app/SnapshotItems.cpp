/*
 * Tells which scheme items count as settings and relates a raw value to the item's rule: whether
 * it is offered, how the rule spells it, and which title it has. The functions keep no state and
 * work on the item passed in. The value width in nParameterByte picks the branch: 3 is a bit mask
 * over the rule's entries, 1 is compared by its low byte, and other widths are plain numbers.
 */
#include "SnapshotItems.h"

#include "messages/MessageTable.h"

#include <QStringList>

namespace ps {

namespace {

// The bits a mask item's entries name: entry k (from 1) is bit 24 - k.
uint32_t maskOfRule(const TSettingItem& item)
{
    // The cap of 24 keeps the shift 24 - k within 0 to 23. Three entries give 0xE00000.
    const qsizetype entries = qMin<qsizetype>(
        qMin<qsizetype>(qsizetype(item.nRuleValueCount), item.RuleValues.RuleValue.size()), 24);
    uint32_t mask = 0;
    for (qsizetype k = 1; k <= entries; ++k)
        mask |= 1u << (24 - k);
    return mask;
}

// The declared count and the list's length may disagree; taking the smaller keeps the loops inside
// the list and leaves out entries beyond the declared count.
qsizetype ruleCount(const TSettingItem& item)
{
    return qMin(qsizetype(item.nRuleValueCount), item.RuleValues.RuleValue.size());
}

// A rule title without the millimetre note the rule parser puts after a tab.
QString plainTitle(const QString& title)
{
    return title.section(u'\t', 0, 0).trimmed();
}

bool isItemCode(const QString& instruction)
{
    if (instruction.size() != 2)
        return false;
    for (QChar c : instruction) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

// The items whose buttons open dialogs of their own rather than the item setting dialog.
bool hasDialogOfItsOwn(const TSettingItem& item, const QString& modelCode)
{
    static const char16_t* const names[] = {
        u"Ink_Inquiry",
        u"Ink_Inquiry2",
        u"Ink_Dry",
        u"NormalSet",
        u"Ink_Timer",
        u"Ink_Lock",
        u"InkJet_FeedPrecision",
        u"Ink_FirewareVersion",
    };
    for (const char16_t* name : names) {
        if (item.Name == QStringView(name))
            return true;
    }
    return (modelCode == u"3C12" || modelCode == u"3C15") && item.Name.startsWith(u"Ink_Deepclean");
}

} // namespace

bool IsSettingItem(const TSettingItem& item, const QString& modelCode)
{
    if (item.Icon.startsWith(u"Ink") || hasDialogOfItsOwn(item, modelCode))
        return false;
    return isItemCode(item.GetInstruction.trimmed()) && !item.SetInstruction.trimmed().isEmpty() &&
           item.nParameterByte >= 1 && item.nParameterByte <= 3 && ruleCount(item) > 0;
}

bool ValueInRule(const TSettingItem& item, int32_t value)
{
    // A negative value is refused before the cast can turn its sign into mask bits. With two
    // entries the mask is 0xC00000, so 0x400000 passes and 0x200000 does not; 0, the empty set,
    // passes.
    if (item.nParameterByte == 3)
        return value >= 0 && (uint32_t(value) & ~maskOfRule(item)) == 0;
    const qsizetype position = item.RuleValues.RuleValue.indexOf(value);
    return position >= 0 && position < ruleCount(item);
}

int32_t RuleSpelling(const TSettingItem& item, int32_t value)
{
    // A value the rule already holds is kept, so a rule listing both 200 and -56 does not swap one
    // for the other. If only 200 is listed, -56 becomes 200; a value that matches no entry comes
    // back unchanged.
    if (item.nParameterByte != 1 || ValueInRule(item, value))
        return value;
    const qsizetype count = ruleCount(item);
    for (qsizetype i = 0; i < count; ++i) {
        if (SameItemValue(item, item.RuleValues.RuleValue[i], value))
            return item.RuleValues.RuleValue[i];
    }
    return value;
}

bool SameItemValue(const TSettingItem& item, int32_t a, int32_t b)
{
    if (item.nParameterByte == 1)
        return (uint32_t(a) & 0xFFu) == (uint32_t(b) & 0xFFu);
    return a == b;
}

QString ItemValueTitle(const TSettingItem& item, int32_t value)
{
    const TTagItemRuleValues& rule = item.RuleValues;
    if (item.nParameterByte == 3) {
        QStringList titles;
        const qsizetype entries = qMin<qsizetype>(ruleCount(item), 24);
        for (qsizetype k = 1; k <= entries; ++k) {
            if (uint32_t(value) & (1u << (24 - k)))
                titles.append(plainTitle(rule.RuleTitle.value(k - 1)));
        }
        return titles.isEmpty() ? MessageTable.NO : titles.join(QStringLiteral(", "));
    }
    const qsizetype count = ruleCount(item);
    // Searching from the end means that, for a value listed twice, the later entry's title is
    // used.
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (rule.RuleValue[i] == value)
            return plainTitle(rule.RuleTitle.value(i));
    }
    return {};
}

} // namespace ps
