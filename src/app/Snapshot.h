#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace ps {

// The format version this program writes and reads.
inline constexpr int kSnapshotFormatVersion = 1;
// A snapshot file larger than this is not read (a whole scheme's settings take a few KB).
inline constexpr qint64 kMaxSnapshotBytes = 4 * 1024 * 1024;
// At most this many items; more cannot come from one printer's pages.
inline constexpr qsizetype kMaxSnapshotItems = 6 * 10000;

// One setting as it was read: where it is in the scheme, what it is, and its value.
struct SnapshotItem {
    uint8_t page = 100;
    int32_t index = 0;
    QString title;
    QString setInstruction;
    int32_t value = 0;
    // The value's title for people; never read back as a value.
    QString valueTitle;

    bool operator==(const SnapshotItem&) const = default;
};

// A printer's settings at one time, and what they were read with.
struct Snapshot {
    int formatVersion = kSnapshotFormatVersion;
    QString programVersion;
    QString printer;
    QString modelCode;
    QString scheme;
    QDateTime time;
    std::vector<SnapshotItem> items;

    bool operator==(const Snapshot&) const = default;
};

// The pages a snapshot may hold: the advanced, maintenance and base pages, the sub-groups.
bool IsSnapshotPage(int64_t page);

// The snapshot as indented JSON (UTF-8).
QByteArray SnapshotToJson(const Snapshot& snapshot);

// The snapshot in JSON bytes, checked whole: a failure names the first problem ("items[2]:
// \"value\" is missing"), and nothing of a refused snapshot is used.
Result<Snapshot> SnapshotFromJson(const QByteArray& json);

// The snapshot in a regular file of at most kMaxSnapshotBytes; the failure names the file.
Result<Snapshot> ReadSnapshotFile(const QString& path);

} // namespace ps
