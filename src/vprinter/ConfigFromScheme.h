#pragma once

#include "VirtualPrinter.h"

#include <QByteArray>

namespace ps::vprinter {

// A printer set up from a settings scheme (INI text, UTF-8 or UTF-16LE with byte-order mark):
// - its settings: for every item with a GetInstruction, the code (its first byte), the width
//   (ParameterCount, 1 when missing) and the value (Default);
// - its menu: the item-list sections (all but GlobalSettings, BaseItemME and AdjustSetting)
//   as UTF-8 INI text with CR LF line ends, comments and blank lines left out;
// - name = PrinterName, modelCode = SettingCommand, modelName = the last word of PrinterName,
//   and a device id built from them.
PrinterConfig configFromScheme(const QByteArray& schemeBytes);

// The menu the printer holds: its menuText, or the item lists of its menuScheme; empty when it
// holds none.
QByteArray menuTextOf(const PrinterConfig& config);

} // namespace ps::vprinter
