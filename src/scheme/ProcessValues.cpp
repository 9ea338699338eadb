#include "ProcessValues.h"

#include "platform/OwnFiles.h"
#include "platform/Platform.h"

namespace ps {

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
