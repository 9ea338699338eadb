/*
 * Runs the snapshot command line: export a printer's settings, compare a snapshot with them, or
 * apply one. RunSnapshotCommand parses the arguments and, for compare and apply, reads the
 * snapshot; then the printer is started, the snapshot matched to its scheme, and the pages read
 * into the global SchemeOptions, which the later steps work from. That order matters: startPrinter
 * has to succeed before SchemeOptions or SchemePath is used, and the pages have to be read before
 * values are taken or compared. Results go to the out stream, problems to err, and the outcome
 * becomes the exit status.
 */
#include "SnapshotCommands.h"

#include "Snapshot.h"
#include "SnapshotItems.h"
#include "SnapshotMatch.h"
#include "Startup.h"
#include "comm/SpoolerQueries.h"
#include "messages/MessageTable.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "scheme/ItemValue.h"
#include "scheme/ProcessValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace ps {

namespace {

// Backups made in the same second are numbered; far more than any user makes in a second.
constexpr int kMaxBackupsPerSecond = 1000;

// Hands the status back so that a caller can report and return in one statement.
int failWith(QTextStream& err, int status, const QString& cause)
{
    err << "printer-settings: " << cause << "\n";
    err.flush();
    return status;
}

Result<QList<uint8_t>> parsePages(const QString& text)
{
    QList<uint8_t> pages;
    // Repeats are dropped and the order is kept: "100, 0,100" gives 100, 0. An empty text splits
    // into one empty word, which is not a number, so an empty list is refused.
    for (const QString& word : text.split(u',')) {
        bool ok = false;
        const int page = word.trimmed().toInt(&ok);
        if (!ok || !IsSnapshotPage(page))
            return fail(QStringLiteral("--pages: \"%1\" is not a settings page (0, 99, 100, 128, "
                                       "129 or 191)")
                            .arg(word));
        if (!pages.contains(uint8_t(page)))
            pages.append(uint8_t(page));
    }
    return pages;
}

// "2 (High-speed draft)", or the bare value when its rule has no title for it.
// The frames of a set as spaced hex, or null when they cannot be built.
QJsonValue framesJson(const Result<QByteArray>& frames)
{
    return frames ? QJsonValue(QString::fromLatin1(frames->toHex(' ').toUpper()))
                  : QJsonValue(QJsonValue::Null);
}

// The not-read marker is tested first so that it never shows as a number. Value 2 titled "Draft"
// gives "2 (Draft)"; without a title it gives "2".
QString valueText(int32_t value, const QString& title)
{
    if (value == kValueNotRead)
        return QStringLiteral("not reported");
    return title.isEmpty() ? QString::number(value)
                           : QStringLiteral("%1 (%2)").arg(value).arg(title);
}

// Start-up as for the silent values mode: one instance, the printer's name, the work folder,
// the scheme and its item lists, no queued job. The user was told why when it fails.
int startPrinter(const QString& printer, QTextStream& err)
{
    err.flush();
    PreparedRun prepared;
    return PrepareRun({printer, QStringLiteral("101")}, prepared);
}

// A printer set to work offline (or that cannot be asked) is neither read nor set.
Status printerOnline(const QString& printer)
{
    QString port;
    bool online = false;
    // The port is fetched only because the call returns it; the answer that counts is online. A
    // failed call and an offline printer end the same way, with a message box and a failure text
    // for err.
    if (GetPrinterPort(printer, port, online) && online)
        return {};
    Platform::ui().messageBox(MessageTable.PrinterNotFound, MessageTable.HintTitle,
                              MessageIcon::Error);
    return fail(QStringLiteral("the printer %1 is offline or cannot be reached").arg(printer));
}

Status readPages(const QList<uint8_t>& pages)
{
    // Stops at the first page that fails. TakeSnapshot and Differences later work from
    // SchemeOptions, so this has to come before them.
    for (const uint8_t page : pages) {
        if (const Status read = SchemeOptions->ReadPageFromPrinter(page); !read)
            return fail(
                QStringLiteral("page %1 cannot be read: %2").arg(page).arg(read.error()));
    }
    return {};
}

// Fills in what describes the run rather than the settings. The scheme is stored as a bare file
// name, without its folder, and modelCode and items are left empty. For a backup, the time is also
// the stamp in its file name.
Snapshot headerOf(const QString& printer)
{
    Snapshot header;
    header.programVersion = QCoreApplication::applicationVersion();
    header.printer = printer;
    header.scheme = QFileInfo(SchemePath).fileName();
    header.time = Platform::clock().utcNow().toUTC();
    return header;
}

void reportUnread(const QStringList& unread, QTextStream& err)
{
    for (const QString& place : unread)
        err << "printer-settings: " << place
            << ": the printer did not report its value; left out\n";
    err.flush();
}

// Beside the snapshot: "<name>.<printer>.<time>.backup.json", never over an earlier backup:
// each name is created new, so runs at the same moment each keep their own. The path written,
// or why none could be.
Result<QString> writeBackup(const QString& file, const QString& printer, const QDateTime& time,
                            const QByteArray& json)
{
    const QFileInfo info(file);
    // Only a .json ending is cut, in upper or lower case: "office.v2.JSON" gives "office.v2",
    // while "office.txt" is kept whole.
    const QString base = info.suffix().compare(u"json", Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    const QString stem =
        QStringLiteral("%1.%2.%3").arg(base, printer, time.toString(u"yyyyMMdd-HHmmss"));
    QString path = info.dir().filePath(stem + QStringLiteral(".backup.json"));
    // The first try has no number and later ones run from -2 to -1000, so at most 1000 names are
    // tried. Only a name reported as taken leads to another try; a failure that leaves taken false
    // ends the loop at once with its cause.
    for (int n = 2;; ++n) {
        bool taken = false;
        const Status written = WriteNewFile(path, json, &taken);
        if (written)
            return path;
        if (!taken || n > kMaxBackupsPerSecond)
            return fail(written.error());
        path = info.dir().filePath(QStringLiteral("%1-%2.backup.json").arg(stem).arg(n));
    }
}

// Start-up, the online check and the page reads come in turn, and each can stop the run before the
// snapshot is written. Values the printer did not report are named on err; the rest is still
// written, but the exit status is then kExitFailed, so a script can see that the export is
// incomplete.
int runExport(const SnapshotCommand& command, QTextStream& out, QTextStream& err)
{
    if (const int status = startPrinter(command.printer, err); status != kExitOk)
        return status;
    if (const Status online = printerOnline(command.printer); !online)
        return failWith(err, kExitFailed, online.error());
    if (const Status read = readPages(command.pages); !read)
        return failWith(err, kExitFailed, read.error());
    const TakenSnapshot taken =
        TakeSnapshot(*SchemeOptions, command.pages, headerOf(command.printer));
    reportUnread(taken.unread, err);
    const QByteArray json = SnapshotToJson(taken.snapshot);
    // "-" is standard output, as without a file.
    if (command.file.isEmpty() || command.file == u"-") {
        out << QString::fromUtf8(json);
    } else {
        if (const Status written = WriteUserFile(command.file, json); !written)
            return failWith(err, kExitFailed,
                            QStringLiteral("the snapshot %1 cannot be written: %2")
                                .arg(command.file, written.error()));
        out << taken.snapshot.items.size() << " settings of " << command.printer << " written to "
            << command.file << "\n";
    }
    out.flush();
    return taken.unread.isEmpty() ? kExitOk : kExitFailed;
}

// Start-up, the snapshot matched against the printer's scheme (refusals before anything is
// sent), the printer's pages read.
Result<SnapshotMatch> prepareMatch(const SnapshotCommand& command, const Snapshot& snapshot,
                                   QTextStream& err, int& status)
{
    // Failures are reported before this returns, so the caller only passes status on. The error
    // text here is empty because start-up has told the user itself.
    status = startPrinter(command.printer, err);
    if (status != kExitOk)
        return fail(QString());
    // Matched before the online check and the page reads, so a snapshot that does not fit the
    // scheme ends with kExitUsage whatever state the printer is in.
    auto match = MatchSnapshot(snapshot, *SchemeOptions, command.force);
    if (!match) {
        status = failWith(err, kExitUsage, match.error());
        return match;
    }
    for (const QString& skipped : match->skipped)
        err << "printer-settings: " << skipped << "\n";
    err.flush();
    if (const Status online = printerOnline(command.printer); !online) {
        status = failWith(err, kExitFailed, online.error());
        return fail(online.error());
    }
    if (const Status read = readPages(match->pages); !read) {
        status = failWith(err, kExitFailed, read.error());
        return fail(read.error());
    }
    return match;
}

// Prints what Differences finds, as text lines or as one JSON report. The status is kExitOk for an
// empty list, kExitSnapshotDiffers for a list of values that were read, and kExitFailed once one
// of them was not read. That last case wins over a plain difference, and the report is still
// printed in full before it.
int runCompare(const SnapshotCommand& command, const Snapshot& snapshot, QTextStream& out,
               QTextStream& err)
{
    int status = kExitOk;
    const auto match = prepareMatch(command, snapshot, err, status);
    if (!match)
        return status;
    const std::vector<ItemDifference> differences = Differences(*match, *SchemeOptions);
    bool unread = false;
    QJsonArray listed;
    for (const ItemDifference& d : differences) {
        const SnapshotItem& wanted = d.matched.wanted;
        // Both titles come from the scheme's item and not from the snapshot's valueTitle, so the
        // two sides are named by the same rule.
        const QString printerTitle =
            d.printerValue == kValueNotRead ? QString() : ItemValueTitle(d.item, d.printerValue);
        const QString wantedTitle = ItemValueTitle(d.item, wanted.value);
        unread = unread || d.printerValue == kValueNotRead;
        if (command.json) {
            // "frames" holds the command that would set the printer to the snapshot's value. A
            // command that cannot be built becomes null here and the comparison goes on, whereas
            // runApply stops.
            listed.append(QJsonObject{
                {QStringLiteral("page"), int(d.matched.page)},
                {QStringLiteral("index"), int(d.matched.index)},
                {QStringLiteral("title"), d.item.Title},
                {QStringLiteral("printerValue"), d.printerValue == kValueNotRead
                                                     ? QJsonValue(QJsonValue::Null)
                                                     : QJsonValue(int(d.printerValue))},
                {QStringLiteral("printerValueTitle"), printerTitle},
                {QStringLiteral("snapshotValue"), int(wanted.value)},
                {QStringLiteral("snapshotValueTitle"), wantedTitle},
                {QStringLiteral("frames"), framesJson(BuildSetItemCommand(
                                               SchemeOptions->GlobalInfos(), d.item, wanted.value))},
            });
        } else {
            out << d.item.Title << ": printer " << valueText(d.printerValue, printerTitle)
                << ", snapshot " << valueText(wanted.value, wantedTitle) << "\n";
        }
    }
    if (command.json) {
        const QJsonObject report{
            {QStringLiteral("printer"), command.printer},
            {QStringLiteral("snapshot"), command.file},
            {QStringLiteral("differences"), listed},
            {QStringLiteral("skipped"), QJsonArray::fromStringList(match->skipped)},
        };
        out << QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
    }
    out.flush();
    if (unread)
        return failWith(
            err, kExitFailed,
            QStringLiteral("the printer did not report every value the snapshot holds"));
    return differences.empty() ? kExitOk : kExitSnapshotDiffers;
}

// One setting of an apply's report: where it is, the values before and wanted, the frames
// sent (or that would be), and whether the printer confirmed it (null: not sent).
QJsonObject appliedJson(const ItemDifference& d, const QByteArray& frames,
                        std::optional<bool> confirmed, const QString& why)
{
    const int32_t from = d.printerValue;
    const int32_t to = d.matched.wanted.value;
    // An unset confirmed becomes JSON null, which sets a dry run apart from a set that was tried
    // and not confirmed (false). "why" is present only when there is a reason.
    QJsonObject setting{
        {QStringLiteral("page"), int(d.matched.page)},
        {QStringLiteral("index"), int(d.matched.index)},
        {QStringLiteral("title"), d.item.Title},
        {QStringLiteral("oldValue"),
         from == kValueNotRead ? QJsonValue(QJsonValue::Null) : QJsonValue(int(from))},
        {QStringLiteral("oldValueTitle"),
         from == kValueNotRead ? QString() : ItemValueTitle(d.item, from)},
        {QStringLiteral("newValue"), int(to)},
        {QStringLiteral("newValueTitle"), ItemValueTitle(d.item, to)},
        {QStringLiteral("frames"), QString::fromLatin1(frames.toHex(' ').toUpper())},
        {QStringLiteral("confirmed"), confirmed ? QJsonValue(*confirmed) : QJsonValue()},
    };
    if (!why.isEmpty())
        setting.insert(QStringLiteral("why"), why);
    return setting;
}

// Why a set is not confirmed, or nothing when it is.
std::optional<QString> unconfirmed(const TSettingItem& item, int32_t value,
                                   const SetItemOutcome& outcome)
{
    // The first three outcomes end here. Confirmed alone is not enough, so the value read back is
    // still compared below: 3 for a wanted 2 gives "the printer reads back 3, not 2".
    switch (outcome.kind) {
    case SetItemOutcome::SendFailed:
        return QStringLiteral("the printer did not take the set command");
    case SetItemOutcome::ReadBackFailed:
        return QStringLiteral("the value could not be read back");
    case SetItemOutcome::Unconfirmed:
        return QStringLiteral("the value could not be read back (the scheme's reads go without "
                              "confirmation)");
    case SetItemOutcome::Confirmed:
        break;
    }
    if (!outcome.readBack)
        return QStringLiteral("the read-back held no value");
    if (!SameItemValue(item, *outcome.readBack, value))
        return QStringLiteral("the printer reads back %1, not %2")
            .arg(*outcome.readBack)
            .arg(value);
    return std::nullopt;
}

// Works in fixed stages: match and read, find the differences, build the frames, back up, then set
// one item at a time with a read-back. Until the last stage the run can end with no set command
// sent. From then on the first unconfirmed item ends it, and the items set before it keep their
// new values.
int runApply(const SnapshotCommand& command, const Snapshot& snapshot, QTextStream& out,
             QTextStream& err)
{
    int status = kExitOk;
    const auto match = prepareMatch(command, snapshot, err, status);
    if (!match)
        return status;
    const std::vector<ItemDifference> differences = Differences(*match, *SchemeOptions);
    const TTagSections& scheme = SchemeOptions->GlobalInfos();

    // Every frame is built before the first is sent: one that cannot be built stops it all.
    std::vector<QByteArray> frames;
    // frames[i] belongs to differences[i]; both loops below rely on this pairing, so nothing may
    // be skipped or reordered here.
    for (const ItemDifference& d : differences) {
        const auto frame = BuildSetItemCommand(scheme, d.item, d.matched.wanted.value);
        if (!frame)
            return failWith(err, kExitUsage,
                            QStringLiteral("%1: %2; nothing was sent")
                                .arg(ItemPlace(d.item.Title, d.matched.page, d.matched.index),
                                     frame.error()));
        frames.push_back(*frame);
    }
    auto change = [&](const ItemDifference& d) {
        const int32_t from = d.printerValue;
        const int32_t to = d.matched.wanted.value;
        return QStringLiteral("%1: %2 -> %3")
            .arg(d.item.Title,
                 valueText(from, from == kValueNotRead ? QString() : ItemValueTitle(d.item, from)),
                 valueText(to, ItemValueTitle(d.item, to)));
    };
    // With --json the report is the one thing on standard output, written however the run
    // ends; the lines for people go to standard error.
    QTextStream& people = command.json ? err : out;
    QJsonArray report;
    QString backup;
    bool sent = false;
    // Captures by reference, so it reports sent, backup and report as they stand when it is
    // called: a run stopped before the backup exists shows "changed" false and "backup" null.
    const auto finish = [&](int exitStatus) {
        if (command.json) {
            const QJsonObject whole{
                {QStringLiteral("printer"), command.printer},
                {QStringLiteral("snapshot"), command.file},
                {QStringLiteral("dryRun"), command.dryRun},
                {QStringLiteral("changed"), sent},
                {QStringLiteral("backup"),
                 backup.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(backup)},
                {QStringLiteral("settings"), report},
                {QStringLiteral("skipped"), QJsonArray::fromStringList(match->skipped)},
            };
            out << QString::fromUtf8(QJsonDocument(whole).toJson(QJsonDocument::Indented));
        }
        out.flush();
        return exitStatus;
    };
    // Returns before the backup, so a dry run writes no backup file and sends no set command. Its
    // settings carry the frames with "confirmed" null.
    if (command.dryRun) {
        for (size_t i = 0; i < differences.size(); ++i) {
            people << change(differences[i]) << ": would send "
                   << QString::fromLatin1(frames[i].toHex(' ').toUpper()) << "\n";
            report.append(appliedJson(differences[i], frames[i], std::nullopt, {}));
        }
        people.flush();
        return finish(kExitOk);
    }
    // With nothing to change no backup is written either, so repeating an apply leaves no extra
    // files behind.
    if (differences.empty())
        return finish(kExitOk);

    // The printer's values before anything changes: applying this file undoes the run.
    const TakenSnapshot before =
        TakeSnapshot(*SchemeOptions, match->pages, headerOf(command.printer));
    // The backup is taken over the matched pages, not just the differing items. Values the printer
    // did not report are left out of it, hence the notice.
    reportUnread(before.unread, err);
    // The backup has to be written before the first set command; after that the printer no longer
    // holds the old values.
    const auto written = writeBackup(command.file, command.printer, before.snapshot.time,
                                     SnapshotToJson(before.snapshot));
    if (!written) {
        failWith(err, kExitFailed,
                 QStringLiteral("the backup cannot be written: %1; nothing was sent")
                     .arg(written.error()));
        return finish(kExitFailed);
    }
    backup = *written;
    people << "backup of the values before: " << backup << "\n";
    people.flush();

    QStringList set;
    for (size_t i = 0; i < differences.size(); ++i) {
        const ItemDifference& d = differences[i];
        const SetItemOutcome outcome =
            SetItemValueWithReadBack(command.printer, scheme, d.item, frames[i]);
        // True as soon as one command was taken, even if its read-back fails: the printer may have
        // changed by then, and "changed" has to say so.
        sent = sent || outcome.kind != SetItemOutcome::SendFailed;
        if (const auto why = unconfirmed(d.item, d.matched.wanted.value, outcome)) {
            people << change(d) << ": not confirmed\n";
            people.flush();
            // The unconfirmed item goes into the report with its reason; items after it are not
            // tried and so do not appear.
            report.append(appliedJson(d, frames[i], false, *why));
            failWith(err, kExitFailed,
                     QStringLiteral("%1: %2; stopped. Set before it: %3. The values before "
                                    "are in %4")
                         .arg(d.item.Title, *why,
                              set.isEmpty() ? QStringLiteral("none")
                                            : set.join(QStringLiteral(", ")),
                              backup));
            return finish(kExitFailed);
        }
        people << change(d) << ": set and confirmed\n";
        people.flush();
        report.append(appliedJson(d, frames[i], true, {}));
        set.append(d.item.Title);
    }
    return finish(kExitOk);
}

} // namespace

bool IsSnapshotCommand(const QString& word)
{
    return word == u"--export" || word == u"--compare" || word == u"--apply";
}

// An option is accepted only where the command's kind allows it; otherwise it drops through to the
// branch that refuses options. So --dry-run with --compare, --force with --export or a second
// --pages all end as "unknown or repeated option".
Result<SnapshotCommand> ParseSnapshotCommand(const QStringList& arguments)
{
    SnapshotCommand command;
    const QString word = arguments.value(0);
    if (word == u"--export")
        command.kind = SnapshotCommand::Export;
    else if (word == u"--compare")
        command.kind = SnapshotCommand::Compare;
    else if (word == u"--apply")
        command.kind = SnapshotCommand::Apply;
    else
        return fail(QStringLiteral("%1 is not a snapshot command").arg(word));

    QStringList positional;
    bool pagesGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool exporting = command.kind == SnapshotCommand::Export;
        if (a == u"--force" && !exporting) {
            command.force = true;
        } else if (a == u"--json" && !exporting) {
            command.json = true;
        } else if (a == u"--dry-run" && command.kind == SnapshotCommand::Apply) {
            command.dryRun = true;
        } else if ((a == u"--pages" || a.startsWith(u"--pages=")) && exporting && !pagesGiven) {
            // There are two spellings: "--pages=100,0" carries the list after the "=", while
            // "--pages 100,0" takes the next argument, and ++i keeps the loop from reading that
            // one again as a positional.
            QString list = a.section(u'=', 1);
            if (a == u"--pages") {
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("--pages needs a list of pages (--pages 100,0)"));
                list = arguments[++i];
            }
            auto pages = parsePages(list);
            if (!pages)
                return fail(pages.error());
            command.pages = *pages;
            pagesGiven = true;
        } else if (a.startsWith(u'-') && a != u"-") {
            return fail(QStringLiteral("unknown or repeated option %1 for %2").arg(a, word));
        } else {
            // A lone "-" lands here too, as the FILE that runExport takes for standard output.
            positional.append(a);
        }
    }
    // Export takes one or two words, the others exactly two. For an export without FILE, value(1)
    // below gives an empty name, which also means standard output.
    const qsizetype least = command.kind == SnapshotCommand::Export ? 1 : 2;
    if (positional.size() < least || positional.size() > 2)
        return fail(command.kind == SnapshotCommand::Export
                        ? QStringLiteral("--export takes PRINTER [FILE]")
                        : QStringLiteral("%1 takes PRINTER FILE").arg(word));
    command.printer = positional[0];
    command.file = positional.value(1);
    return command;
}

// Bad arguments and an unusable snapshot both end with kExitUsage; later statuses come unchanged
// from the run function chosen here.
int RunSnapshotCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const auto command = ParseSnapshotCommand(arguments);
    if (!command)
        return failWith(err, kExitUsage, command.error() + QStringLiteral(" (see --help)"));
    if (command->kind == SnapshotCommand::Export)
        return runExport(*command, out, err);

    // A snapshot that cannot be used is refused before the printer is looked up.
    const auto snapshot = ReadSnapshotFile(command->file);
    if (!snapshot)
        return failWith(err, kExitUsage, snapshot.error());
    if (command->kind == SnapshotCommand::Compare)
        return runCompare(*command, *snapshot, out, err);
    return runApply(*command, *snapshot, out, err);
}

} // namespace ps
