#pragma once

#include "VirtualPrinter.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace ps {
class IniSection;
}

namespace ps::vprinter {

// What a printer keeps through a power cycle that a user can change: its settings values,
// its ink-jet values and counters, and its clock once it was set. The menu it holds and its
// faults come from its set-up, not from the user.
struct PrinterMemory {
    QString modelCode; // a memory is only taken back by a printer of the same model
    QHash<uint8_t, PrinterConfig::Setting> settings;
    InkjetState ink;
    // The printer's clock minus the machine's local time, in seconds; nothing: never set, it
    // starts from its set-up value.
    std::optional<int64_t> clockOffsetSecs;

    // Equal but for clock offsets a second or two apart (two readings of two clocks).
    bool sameAs(const PrinterMemory& other) const;
};

// The memory as "key=value" lines of an INI section, without the section line.
QByteArray memoryText(const PrinterMemory& memory);
// The memory written by memoryText; nothing when a key is missing or out of range.
std::optional<PrinterMemory> parseMemory(const IniSection& section);

} // namespace ps::vprinter
