#pragma once

#include "SchemeOptions2.h"
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ps {

// The run's state: set at start-up from the command line and by the windows, read everywhere.
// Written by the user-interface thread only, except ReadCount and LastReadOk, which the USB
// worker writes while that thread waits for it.
struct RunState {
    QString CurrentPrinter;
    uint8_t CurrentPage = 100;
    uint8_t StartPage = 100;
    int32_t CurrentItem = 0;
    QString CurrentPort;
    QString SchemePath;
    QString MenuPath;
    bool MenuDownloaded = false;
    std::unique_ptr<TSchemeOptions2> SchemeOptions;
    int32_t ReadCount = 0;
    bool LastReadOk = false;

    // What the windows keep from one dialog to the next.
    // The serial number of a new print head as accepted by the last head serial number dialog;
    // empty when it was closed without a valid entry.
    QString HeadSerialNumber;
    // The counter the page counter dialog reads next: 1 pages printed with the black
    // cartridge, 3 all pages.
    int32_t InquiryCounter = 3;
    // The print mode the alignment dialogs read, print and set: 1 draft, 2 normal, 3 quality,
    // 5 horizontal and 6 vertical fine tuning.
    int32_t AdjustPrintMode = 1;
};
extern RunState TheRun;

// Back to the state a process starts with (the tests' one call between runs).
void ResetRunState();

// The fields under the names the rest of the program has always used.
inline QString& CurrentPrinter = TheRun.CurrentPrinter;
inline uint8_t& CurrentPage = TheRun.CurrentPage;
inline uint8_t& StartPage = TheRun.StartPage;
inline int32_t& CurrentItem = TheRun.CurrentItem;
inline QString& CurrentPort = TheRun.CurrentPort;
inline QString& SchemePath = TheRun.SchemePath;
inline QString& MenuPath = TheRun.MenuPath;
inline bool& MenuDownloaded = TheRun.MenuDownloaded;
inline std::unique_ptr<TSchemeOptions2>& SchemeOptions = TheRun.SchemeOptions;
inline int32_t& ReadCount = TheRun.ReadCount;
inline bool& LastReadOk = TheRun.LastReadOk;
inline QString& HeadSerialNumber = TheRun.HeadSerialNumber;
inline int32_t& InquiryCounter = TheRun.InquiryCounter;
inline int32_t& AdjustPrintMode = TheRun.AdjustPrintMode;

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
