/*
 * WriteProfileString sets keys in INI files, and the tests compare the bytes left on disk or read
 * them back through IniFile. They pin down what a write may change: the key's line, the line ends
 * and, where it is missing, the section, while the other text and the encoding stay. Inode numbers
 * show whether a file was replaced or left alone.
 */
#include "platform/IniFile.h"
#include "platform/ProfileWriter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ps {
namespace {

// A file that cannot be opened reads as empty, so a comparison with expected text fails.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WriteProfileString, ChangesOneKeyAndKeepsTheRest)
{
    QTemporaryDir dir;
    // A null "before" means that no file exists yet. The key takes the caller's spelling while the
    // section keeps its own, and LF line ends become CRLF. A new key goes above the blank line
    // that ends its section, and of two equal keys only the first changes.
    const struct {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    } cases[] = {
        {nullptr, "ReadPrinter", "Count", "[ReadPrinter]\r\nCount=5\r\n"},
        {"[ReadPrinter]\r\nCount=1\r\nLast=-1\r\n", "readprinter", "COUNT",
         "[ReadPrinter]\r\nCOUNT=5\r\nLast=-1\r\n"},
        {"[ReadPrinter]\nLast=0\n\n[PrinterInfo]\nPrinterName=M\n", "ReadPrinter", "Count",
         "[ReadPrinter]\r\nLast=0\r\nCount=5\r\n\r\n[PrinterInfo]\r\nPrinterName=M\r\n"},
        {"; keep me\r\n[Other]\r\nA=1", "ReadPrinter", "Count",
         "; keep me\r\n[Other]\r\nA=1\r\n[ReadPrinter]\r\nCount=5\r\n"},
        {"[ReadPrinter]\r\n;Count=commented\r\nCount=1\r\nCount=2\r\n", "ReadPrinter", "Count",
         "[ReadPrinter]\r\n;Count=commented\r\nCount=5\r\nCount=2\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(u"state%1.ini"_qs.arg(n++));
        if (c.before)
            test::writeFile(dir, QFileInfo(path).fileName(), c.before);
        ASSERT_TRUE(WriteProfileString(path, QLatin1String(c.section), QLatin1String(c.key),
                                       u"5"_qs));
        EXPECT_EQ(contents(path), QByteArray(c.after)) << c.after;
    }
}

TEST(WriteProfileString, KeepsUtf16Files)
{
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir, u"u.ini"_qs, test::utf16le(u"[PrinterInfo]\r\nPrinterName=打印机\r\n"_qs));
    ASSERT_TRUE(WriteProfileString(path, u"ReadPrinter"_qs, u"Last"_qs, u"-1"_qs));
    EXPECT_TRUE(contents(path).startsWith("\xFF\xFE"));
    const auto ini = IniFile::fromFile(path);
    EXPECT_EQ(ini->value(u"PrinterInfo", u"PrinterName"), u"打印机"_qs);
    EXPECT_EQ(ini->value(u"ReadPrinter", u"Last"), u"-1"_qs);
}

// A file that already holds the value stays the very file it was; one that does not is
// replaced whole.
TEST(WriteProfileString, LeavesAFileThatAlreadySaysItAlone)
{
    QTemporaryDir dir;
    const QString path = test::writeFile(dir, u"s.ini"_qs, "[ReadPrinter]\r\nCount=5\r\n");
    // Looks the path up anew at each call. A new file renamed into place has another inode than
    // the one it replaces, while rewriting in place would keep the number.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    ASSERT_TRUE(WriteProfileString(path, u"ReadPrinter"_qs, u"Count"_qs, u"5"_qs));
    EXPECT_EQ(inode(), before);
    ASSERT_TRUE(WriteProfileString(path, u"ReadPrinter"_qs, u"Count"_qs, u"6"_qs));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(contents(path), QByteArray("[ReadPrinter]\r\nCount=6\r\n"));
}

TEST(WriteProfileString, FailsWhereNoFileCanBe)
{
    EXPECT_FALSE(WriteProfileString(u"/nonexistent/dir/x.ini"_qs, u"S"_qs, u"K"_qs, u"V"_qs));
}

} // namespace
} // namespace ps
