#pragma once

#include <QString>

#include <cstdint>

namespace ps {

// The record of a printer's exchanges in its state file: section "ReadPrinter", "Count" (the
// exchanges that reached their read step) and "Last" ("-1" success, "0" failure).
//
// A run with windows writes the record after every exchange, and each exchange counts on from
// the file: a session that is ended from outside loses nothing. A run without windows does its
// exchanges within a second or so; it keeps the record in memory after its first exchange and
// writes it once, when the run ends (endRun).
namespace PrinterStateRecord {

enum class Writes { AfterEachExchange, AtRunEnd };

// How this run writes the record; endRun sets it back to AfterEachExchange.
void setWrites(Writes writes);

// The count an exchange starts from: the one kept for this file, or the file's (0 without one).
int32_t count(const QString& stateFile);

// Records an exchange's count and outcome: written at once, or kept for the run's end. A kept
// record of another file is written first.
void store(const QString& stateFile, int32_t count, bool outcome);

// Writes the kept record, if any, and forgets it. Called once no exchange is under way.
void endRun();

} // namespace PrinterStateRecord
} // namespace ps
