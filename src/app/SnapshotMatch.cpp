/*
 * Carries settings from a scheme into a snapshot and back to places in a scheme. TakeSnapshot
 * collects the current values, MatchSnapshot pairs each stored item with a setting and checks its
 * value against the rule there, and Differences compares those pairs with the current values. The
 * scheme is only read here, so the printer's values must be in it before TakeSnapshot or
 * Differences runs; MatchSnapshot needs just its instructions and rules.
 */
#include "SnapshotMatch.h"

#include "SnapshotItems.h"
#include "scheme/SchemeOptions2.h"

#include <QSet>

namespace ps {

namespace {

// Instructions compare as their byte pairs, whatever their case and blanks.
QString instructionKey(const QString& instruction)
{
    // Trims the ends and collapses inner blanks to one, so "1b  40 " and "1B 40" give the same
    // key.
    return instruction.simplified().toUpper();
}

QString modelCodeOf(const TSchemeOptions2& scheme)
{
    return scheme.GlobalInfos().SettingCommand;
}

std::optional<TSettingItem> settingAt(const TSchemeOptions2& scheme, uint8_t page, int32_t index)
{
    TSettingItem item;
    // A place that does not exist and an item that is not a setting give the same empty result, so
    // callers need one test for both.
    if (!scheme.GetItem(page, index, item) || !IsSettingItem(item, modelCodeOf(scheme)))
        return std::nullopt;
    return item;
}

// The page's one setting set with that instruction.
std::optional<int32_t> uniqueSettingWith(const TSchemeOptions2& scheme, uint8_t page,
                                         const QString& key)
{
    std::optional<int32_t> found;
    for (int32_t i = 0; i < scheme.GetItemLength(page); ++i) {
        const auto item = settingAt(scheme, page, i);
        if (item && instructionKey(item->SetInstruction) == key) {
            // A second hit makes the instruction ambiguous, and the result is then empty rather
            // than the first hit.
            if (found)
                return std::nullopt;
            found = i;
        }
    }
    return found;
}

} // namespace

QString ItemPlace(const QString& title, uint8_t page, int32_t index)
{
    return QStringLiteral("%1 (page %2 item %3)").arg(title).arg(page).arg(index);
}

TakenSnapshot TakeSnapshot(const TSchemeOptions2& scheme, const QList<uint8_t>& pages,
                           const Snapshot& header)
{
    TakenSnapshot taken;
    taken.snapshot = header;
    // Of the header, the items and the model code are replaced; its other fields pass through.
    taken.snapshot.items.clear();
    taken.snapshot.modelCode = modelCodeOf(scheme);
    for (const uint8_t page : pages) {
        for (int32_t i = 0; i < scheme.GetItemLength(page); ++i) {
            const auto item = settingAt(scheme, page, i);
            if (!item)
                continue;
            // Storing the marker would make it look like a value to be set later, so the item is
            // only listed as unread.
            if (item->ValueCurrent == kValueNotRead) {
                taken.unread.append(ItemPlace(item->Title, page, i));
                continue;
            }
            // Stored in the rule's spelling because MatchSnapshot later tests it with ValueInRule:
            // a byte read back as -56 is kept as 200 if that is what the rule lists.
            const int32_t value = RuleSpelling(*item, item->ValueCurrent);
            taken.snapshot.items.push_back({page, i, item->Title, item->SetInstruction.simplified(),
                                            value, ItemValueTitle(*item, value)});
        }
    }
    return taken;
}

Result<SnapshotMatch> MatchSnapshot(const Snapshot& snapshot, const TSchemeOptions2& scheme,
                                    bool force)
{
    const QString model = modelCodeOf(scheme);
    if (!force && snapshot.modelCode != model)
        return fail(QStringLiteral("the snapshot was read from a printer of model %1 (scheme %2); "
                                   "this printer is model %3: nothing is compared or sent "
                                   "without --force")
                        .arg(snapshot.modelCode, snapshot.scheme, model));
    SnapshotMatch match;
    QSet<qint64> used;
    for (size_t n = 0; n < snapshot.items.size(); ++n) {
        const SnapshotItem& wanted = snapshot.items[n];
        const QString key = instructionKey(wanted.setInstruction);
        const QString place = ItemPlace(wanted.title, wanted.page, wanted.index);
        std::optional<int32_t> index;
        // A setting with another instruction at this place refuses the whole snapshot unless
        // forced; a place without a setting only leads to a skip.
        if (const auto item = settingAt(scheme, wanted.page, wanted.index)) {
            if (instructionKey(item->SetInstruction) == key) {
                index = wanted.index;
            } else if (!force) {
                return fail(QStringLiteral("%1 is set with %2 in the snapshot but with %3 on this "
                                           "printer: the snapshot is of another model; nothing is "
                                           "compared or sent without --force")
                                .arg(place, wanted.setInstruction, item->SetInstruction));
            }
        }
        if (!index && force)
            index = uniqueSettingWith(scheme, wanted.page, key);
        // The page sits above the low 32 bits and the index in them, so each page and index pair
        // has its own key. The 0 for a missing index is a filler, as the next test checks the
        // index first.
        const qint64 slot = qint64(wanted.page) << 32 | uint32_t(index.value_or(0));
        // The first snapshot item to reach a setting keeps it; a later one leading to the same
        // place is skipped, so no setting is matched twice.
        if (!index || used.contains(slot)) {
            match.skipped.append(
                QStringLiteral("%1: the printer's scheme has no such setting; skipped").arg(place));
            continue;
        }
        // The optional holds an item here, since both ways of finding the index went through
        // settingAt for this page.
        const TSettingItem item = *settingAt(scheme, wanted.page, *index);
        // This refusal applies even when forced, and the matches gathered so far are dropped with
        // it.
        if (!ValueInRule(item, wanted.value))
            return fail(QStringLiteral("items[%1], %2: the value %3 is not one the item's rule "
                                       "offers; nothing is compared or sent")
                            .arg(n)
                            .arg(place)
                            .arg(wanted.value));
        used.insert(slot);
        match.items.push_back({wanted, wanted.page, *index});
        if (!match.pages.contains(wanted.page))
            match.pages.append(wanted.page);
    }
    return match;
}

std::vector<ItemDifference> Differences(const SnapshotMatch& match, const TSchemeOptions2& scheme)
{
    std::vector<ItemDifference> differences;
    for (const MatchedItem& matched : match.items) {
        TSettingItem item;
        if (!scheme.GetItem(matched.page, matched.index, item))
            continue;
        const int32_t current = item.ValueCurrent;
        // An unread value counts as a difference, because nothing shows that the printer holds the
        // wanted one. For a one-byte item, -56 and 200 are the same byte and so no difference.
        if (current != kValueNotRead && SameItemValue(item, current, matched.wanted.value))
            continue;
        differences.push_back({matched, item, current});
    }
    return differences;
}

} // namespace ps
