/*
 * Holds the one run state and builds the file paths from whichever printer is current at the
 * moment of the call.
 */
#include "ProcessValues.h"

#include "platform/OwnFiles.h"
#include "platform/Platform.h"

namespace ps {

RunState TheRun;

void ResetRunState()
{
    // Assigning in place keeps the references in the header, such as CurrentPrinter, bound to live
    // fields. A scheme model still held is destroyed.
    TheRun = RunState();
}

QString WorkFolder()
{
    return Platform::system().tempFolder() + QStringLiteral("Veltrani Printer/");
}

Result<QString> MakeWorkFolder()
{
    return OwnFolder(WorkFolder());
}

QString CurrentValuesFilePath()
{
    return WorkFolder() + CurrentPrinter;
}

QString PrinterStateFilePath()
{
    return WorkFolder() + CurrentPrinter + QStringLiteral(".ini");
}

bool NameTakesAnotherPrintersFiles(const QString& printer)
{
    return printer.endsWith(u".DAT", Qt::CaseInsensitive) ||
           printer.endsWith(u".ini", Qt::CaseInsensitive);
}

QString MenuFilePath()
{
    return WorkFolder() + CurrentPrinter + QStringLiteral(".DAT");
}

} // namespace ps
