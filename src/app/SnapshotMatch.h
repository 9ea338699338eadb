#pragma once

#include "Snapshot.h"
#include "platform/Result.h"
#include "scheme/SettingItem.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace ps {

class TSchemeOptions2;

// The settings of the pages as the scheme's current values hold them after a read.
struct TakenSnapshot {
    Snapshot snapshot;
    // The settings the printer did not report, left out of the snapshot ("Title (page 100
    // item 2)").
    QStringList unread;
};

// A snapshot of the scheme's settings items of the pages (in the order given), with the
// header's printer, model, scheme, program version and time.
TakenSnapshot TakeSnapshot(const TSchemeOptions2& scheme, const QList<uint8_t>& pages,
                           const Snapshot& header);

// A snapshot item and the printer's item it stands for.
struct MatchedItem {
    SnapshotItem wanted;
    uint8_t page = 100;
    int32_t index = 0;
};

struct SnapshotMatch {
    std::vector<MatchedItem> items;
    // The snapshot's items the printer's scheme does not have, each with the reason.
    QStringList skipped;
    // The pages of the matched items, each once, in the snapshot's order.
    QList<uint8_t> pages;
};

// Finds the printer's item for each snapshot item: the setting at the same page and index,
// set with the same instruction. A snapshot of another model (another model code, or an item
// set with another instruction) is refused unless forced; forced, an item is the page's one
// setting with the same set instruction. Items with no such setting are skipped, never
// guessed. A value the printer's item rule does not offer is refused: nothing of the snapshot
// may be sent then.
Result<SnapshotMatch> MatchSnapshot(const Snapshot& snapshot, const TSchemeOptions2& scheme,
                                    bool force);

// An item whose value on the printer is not the snapshot's.
struct ItemDifference {
    MatchedItem matched;
    TSettingItem item;
    // kValueNotRead when the printer did not report it.
    int32_t printerValue = 0;
};

// The matched items whose current value in the scheme (as the printer reported it) differs
// from the snapshot's, in the snapshot's order.
std::vector<ItemDifference> Differences(const SnapshotMatch& match, const TSchemeOptions2& scheme);

// "Print quality (page 100 item 0)".
QString ItemPlace(const QString& title, uint8_t page, int32_t index);

} // namespace ps
