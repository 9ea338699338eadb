#pragma once

#include "SchemeOptions2.h"
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ps {

// The process-wide values: set at start-up from the command line and by the windows, read
// everywhere. Written by the user-interface thread only, except ReadCount and LastReadOk,
// which the USB worker writes while that thread waits for it.
extern QString CurrentPrinter;
extern uint8_t CurrentPage;
extern uint8_t StartPage;
extern int32_t CurrentItem;
extern QString CurrentPort;
extern QString SchemePath;
extern QString MenuPath;
extern bool MenuDownloaded;
extern std::unique_ptr<TSchemeOptions2> SchemeOptions;
extern int32_t ReadCount;
extern bool LastReadOk;

// The work folder: the user's runtime (or temporary) folder followed by "Veltrani Printer/".
QString WorkFolder();
// Makes the work folder the user's own (0700) when missing; refused with the reason when it is
// a link, another user's or open to others.
Result<QString> MakeWorkFolder();
// The per-printer files in it: the current values (the printer's name), the printer state
// file (".ini") and the menu file (".DAT").
QString CurrentValuesFilePath();
QString PrinterStateFilePath();
QString MenuFilePath();
// A printer name that ends in one of those suffixes (".DAT", ".ini", in any case) would name
// another printer's files: "X.DAT" writes its values over the menu of "X".
bool NameTakesAnotherPrintersFiles(const QString& printer);

} // namespace ps
