#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QTextStream;

namespace ps {

// Exit status of a compare that found differences.
inline constexpr int kExitSnapshotDiffers = 4;

// A snapshot command line.
struct SnapshotCommand {
    enum Kind { Export, Compare, Apply };
    Kind kind = Export;
    QString printer;
    // Export: empty for standard output.
    QString file;
    QList<uint8_t> pages{100};
    bool json = false;
    bool dryRun = false;
    bool force = false;
};

// Whether the word starts a snapshot command (--export, --compare, --apply).
bool IsSnapshotCommand(const QString& word);

// The command from the program's arguments (the command word first); the failure says what is
// wrong with them.
Result<SnapshotCommand> ParseSnapshotCommand(const QStringList& arguments);

// Runs a snapshot command on the installed platform: start-up as for the silent modes (the same
// refusals), then the printer's pages are read. Results go to out, causes of failures to err
// ("printer-settings: ..."). Returns the exit status: 0 done (nothing differs, all set and
// confirmed), 1 refused or a read or set failed, 2 bad use or a snapshot that cannot be used,
// 4 compare found differences.
int RunSnapshotCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace ps
