#pragma once

#include "scheme/SettingItem.h"

#include <QString>
#include <cstdint>

namespace ps {

// Whether an item of a page is a setting a snapshot keeps: it has a one-byte item code the
// page read reports, a set instruction, a value width and a rule of values, and its button
// opens the item setting dialog. Ink-jet maintenance and adjustment functions (icons starting
// with "Ink") and the items that have dialogs of their own (counters, clock, locks, drying
// time, direct setting, firmware version, deep cleaning) are not settings. modelCode is the
// scheme's SettingCommand.
bool IsSettingItem(const TSettingItem& item, const QString& modelCode);

// Whether the value is one the item's rule offers: one of its values, or for a 24-bit mask
// item any set of the bits its entries name.
bool ValueInRule(const TSettingItem& item, int32_t value);

// A value as the rule writes it: a one-byte value read back below zero (codes above 191) is the
// rule's value of the same byte.
int32_t RuleSpelling(const TSettingItem& item, int32_t value);

// Whether the printer holds the value: a one-byte value is compared as the byte it is.
bool SameItemValue(const TSettingItem& item, int32_t a, int32_t b);

// The value's title in the scheme's language: its rule entry, or for a mask item the entries
// of its bits joined by ", " ("NO" in the user's language for none). Empty when the rule has
// no entry for the value.
QString ItemValueTitle(const TSettingItem& item, int32_t value);

} // namespace ps
