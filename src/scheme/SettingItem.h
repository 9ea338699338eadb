#pragma once

#include "RuleTitles.h"
#include "RuleValueList.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace ps {

// The value a page read leaves in an item that the printer did not report.
inline constexpr int32_t kValueNotRead = INT32_MIN;

// The selectable values of an item and the title of each.
struct TTagItemRuleValues {
    RuleValueList RuleValue;
    RuleTitles RuleTitle;
};

// One setting of the printer, or one function button.
struct TSettingItem {
    int32_t TaskIndex = 0;
    QString Name;
    QString GetInstruction;
    QString SetInstruction;
    QString Icon;
    uint32_t nParameterByte = 0;
    QString RuleType;
    QString RuleString;
    QString Title;
    QString Note;
    QString Explain;
    int32_t ValueDefault = 0;
    int32_t ValueCurrent = 0;
    uint32_t nRuleValueCount = 0;
    TTagItemRuleValues RuleValues;
    int32_t iSubGroup = 0;
    // Filled for the index item of page 100 only.
    int32_t RuleCount = 0;
    int32_t SelectItemCount = 0;
    QString SelectItem;
    int32_t ValueMin = 0;
    int32_t ValueMax = 0;
};

using ArrSettingItems = std::vector<TSettingItem>;

// Declared for completeness of the global record; nothing fills or reads it.
struct TSettingSection {
    QString Title;
    uint32_t nItemCount = 0;
    ArrSettingItems Item;
};

} // namespace ps
