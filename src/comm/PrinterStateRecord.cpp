/*
 * Keeps each printer's exchange count and last outcome, either straight in the state file or in
 * memory until the run ends. An exchange asks count for its starting value and hands the result to
 * store; endRun flushes what is still held. The mutex guards the write mode and the single kept
 * record, while the file itself is read and written outside it.
 */
#include "PrinterStateRecord.h"

#include "platform/IniFile.h"
#include "platform/ProfileWriter.h"

#include <mutex>
#include <optional>
#include <utility>

namespace ps {
namespace {

struct Kept {
    QString stateFile;
    int32_t count = 0;
    bool outcome = false;
};

// An exchange stores, on the exchange thread in a run with windows; the thread that ends the
// run writes.
std::mutex g_mutex;
PrinterStateRecord::Writes g_writes = PrinterStateRecord::Writes::AfterEachExchange;
std::optional<Kept> g_kept;

void write(const Kept& record)
{
    WriteProfileStrings(
        record.stateFile, QStringLiteral("ReadPrinter"),
        {{QStringLiteral("Count"), QString::number(record.count)},
         {QStringLiteral("Last"), record.outcome ? QStringLiteral("-1") : QStringLiteral("0")}});
}

} // namespace

void PrinterStateRecord::setWrites(Writes writes)
{
    const std::lock_guard lock(g_mutex);
    g_writes = writes;
}

int32_t PrinterStateRecord::count(const QString& stateFile)
{
    {
        const std::lock_guard lock(g_mutex);
        // The kept record goes before the file, which is out of date until the run ends: with 5 in
        // the file and 7 kept, the next exchange starts from 7.
        if (g_kept && g_kept->stateFile == stateFile)
            return g_kept->count;
    }
    if (const auto state = IniFile::fromFile(stateFile))
        return state->readInteger(u"ReadPrinter", u"Count", 0);
    return 0;
}

void PrinterStateRecord::store(const QString& stateFile, int32_t count, bool outcome)
{
    const Kept record{stateFile, count, outcome};
    std::optional<Kept> toWrite = record;
    {
        const std::lock_guard lock(g_mutex);
        if (g_writes == Writes::AtRunEnd) {
            // There is room for one kept record, so from here toWrite carries only a displaced
            // record of another file.
            toWrite.reset();
            if (g_kept && g_kept->stateFile != stateFile)
                toWrite = std::move(g_kept);
            g_kept = record;
        }
    }
    if (toWrite)
        write(*toWrite);
}

void PrinterStateRecord::endRun()
{
    std::optional<Kept> kept;
    {
        const std::lock_guard lock(g_mutex);
        // Taking the record out under the lock means a second call finds nothing to write.
        kept = std::exchange(g_kept, std::nullopt);
        g_writes = Writes::AfterEachExchange;
    }
    if (kept)
        write(*kept);
}

} // namespace ps
