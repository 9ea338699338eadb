// The work files on a machine with several users: the folders are the user's own, files are
// written through new files and renamed, links and FIFOs planted in their place are not used.
#include "platform/OwnFiles.h"
#include "platform/IniFile.h"
#include "platform/ProfileWriter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ps {
namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OwnFolder, IsMadeOwnerOnlyAndRefusedWhenOthersCanReachIt)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(u"made"_qs);
    ASSERT_EQ(OwnFolder(made).value_or(QString()), made + u'/');
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QString elsewhere = dir.filePath(u"elsewhere"_qs);
    ASSERT_TRUE(OwnFolder(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(u"link"_qs)));
    test::writeFile(dir, u"file"_qs, "x");
    const struct {
        const char* name;
        mode_t mode; // 0: left as it is
        const char* why;
    } cases[] = {
        {"open", 0750, "open to other users"},
        {"world", 0707, "open to other users"},
        {"link", 0, "is a link"},
        {"file", 0, "is not a folder"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        if (c.mode) {
            ASSERT_TRUE(OwnFolder(path));
            ::chmod(QFile::encodeName(path).constData(), c.mode);
        }
        const auto refused = OwnFolder(path);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_TRUE(refused.error().contains(QLatin1String(c.why)))
            << refused.error().toStdString();
    }
}

TEST(OwnFolder, MakesTheMissingFoldersAboveItOwnerOnlyToo)
{
    // The printer-data store makes state/printer-settings/printer-data first; the simulated
    // site's state file then goes into state/printer-settings, which must be usable.
    QTemporaryDir dir;
    const QString state = dir.filePath(u"state"_qs);
    ASSERT_TRUE(OwnFolder(state + u"/printer-settings/printer-data"_qs));
    for (const QString& made : {state, state + u"/printer-settings"_qs}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0) << made.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made.toStdString();
    }
    EXPECT_TRUE(OwnFolder(state + u"/printer-settings"_qs));
}

TEST(WriteUserFile, WritesIntoDevicesAndFifosAndKeepsAFilesMode)
{
    QTemporaryDir dir;
    // A device stays a device.
    ASSERT_TRUE(WriteUserFile(u"/dev/null"_qs, "snapshot"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // A FIFO that someone reads gets the bytes; one that nobody reads is refused, not waited on.
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"fifo"_qs));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const Status unread = WriteUserFile(dir.filePath(u"fifo"_qs), "snapshot");
    ASSERT_FALSE(unread);
    EXPECT_TRUE(unread.error().contains(u"nothing reads from it"_qs));
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WriteUserFile(dir.filePath(u"fifo"_qs), "snapshot"));
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_STREQ(got, "snapshot");
    ::close(reader);
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A regular file is replaced whole and keeps its mode; a new one is the user's alone.
    const QString kept = test::writeFile(dir, u"kept.json"_qs, "old");
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    ASSERT_TRUE(WriteUserFile(kept, "new"));
    EXPECT_EQ(contents(kept), "new");
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    const QString fresh = dir.filePath(u"fresh.json"_qs);
    ASSERT_TRUE(WriteUserFile(fresh, "new"));
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(WriteUserFile(dir.path(), "new"));
}

TEST(WriteNewFile, NeverWritesOverANameOrThroughALink)
{
    QTemporaryDir dir;
    const QString target = test::writeFile(dir, u"target"_qs, "theirs");
    ASSERT_TRUE(QFile::link(target, dir.filePath(u"link"_qs)));
    for (const char16_t* name : {u"target", u"link"}) {
        bool taken = false;
        EXPECT_FALSE(WriteNewFile(dir.filePath(QString::fromUtf16(name)), "ours", &taken));
        EXPECT_TRUE(taken);
    }
    EXPECT_EQ(contents(target), "theirs");
    bool taken = true;
    ASSERT_TRUE(WriteNewFile(dir.filePath(u"new"_qs), "ours", &taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(contents(dir.filePath(u"new"_qs)), "ours");
}

// A file may hold more than its size said when it was opened (the system's own files say 0):
// all of it is read, up to the limit and not beyond.
TEST(ReadRegularFile, ReadsPastTheSizeTheFileHadUpToTheLimit)
{
    QFile status(u"/proc/self/status"_qs);
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    ASSERT_EQ(status.size(), 0);
    const auto whole = ReadRegularFile(status.fileName(), 1024 * 1024, true);
    ASSERT_TRUE(whole) << whole.error().toStdString();
    EXPECT_TRUE(whole->startsWith("Name:")) << whole->left(40).toStdString();
    EXPECT_TRUE(whole->contains("\nVmRSS:"));
    const auto cut = ReadRegularFile(status.fileName(), 64, true);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().contains(u"larger than 64 bytes"_qs))
        << cut.error().toStdString();
}

// The limit is the largest size read: a file of exactly that many bytes is read whole, one
// byte more is refused and says the limit.
TEST(ReadRegularFile, AFileOfTheLimitIsReadAndOneByteMoreIsNot)
{
    QTemporaryDir dir;
    constexpr qint64 kLimit = 4096;
    for (const qint64 size : {kLimit - 1, kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        const QByteArray bytes(size, 'x');
        const QString file = test::writeFile(dir, u"file%1"_qs.arg(size), bytes);
        for (const bool followLinks : {false, true}) {
            const auto read = ReadRegularFile(file, kLimit, followLinks);
            if (size <= kLimit) {
                ASSERT_TRUE(read) << read.error().toStdString();
                EXPECT_EQ(*read, bytes);
            } else {
                ASSERT_FALSE(read);
                EXPECT_EQ(read.error(), u"the file is larger than 4096 bytes"_qs);
            }
        }
    }
}

TEST(ReadRegularFile, RefusesFifosFoldersAndLinksWhereAskedInsteadOfWaiting)
{
    QTemporaryDir dir;
    const QString file = test::writeFile(dir, u"file"_qs, "bytes");
    const QString fifo = dir.filePath(u"fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(u"link"_qs);
    ASSERT_TRUE(QFile::link(file, link));

    EXPECT_EQ(ReadRegularFile(file, 100, false).value_or(""), "bytes");
    EXPECT_EQ(ReadRegularFile(link, 100, true).value_or(""), "bytes");
    EXPECT_FALSE(ReadRegularFile(link, 100, false));
    EXPECT_FALSE(ReadRegularFile(fifo, 100, true));
    EXPECT_FALSE(ReadRegularFile(dir.path(), 100, true));
    EXPECT_FALSE(ReadRegularFile(file, 4, true));
    // The INI reader reads through the same door: a FIFO as a scheme or site file ends the
    // read at once.
    const auto ini = IniFile::fromFile(fifo);
    const QString error = ini ? QString() : ini.error();
    EXPECT_FALSE(ini);
    EXPECT_TRUE(error.contains(u"not a regular file"_qs)) << error.toStdString();
}

TEST(ReplaceFileContents, NeverWritesThroughAPlantedLink)
{
    QTemporaryDir dir;
    const QString victim = test::writeFile(dir, u"victim"_qs, "precious");
    const QString path = dir.filePath(u"values"_qs);
    // Links where the old temporary name was, and in the file's own place.
    ASSERT_TRUE(QFile::link(victim, path + u".tmp%1"_qs.arg(QCoreApplication::applicationPid())));
    ASSERT_TRUE(QFile::link(victim, path));
    ASSERT_TRUE(ReplaceFileContents(path, "new values"));
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contents(path), "new values");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

TEST(WriteProfileString, DoesNotCopyWhatAPlantedLinkPointsTo)
{
    QTemporaryDir dir;
    const QString secret = test::writeFile(dir, u"secret"_qs, "[Keys]\r\nPassword=hunter2\r\n");
    const QString state = dir.filePath(u"P.ini"_qs);
    ASSERT_TRUE(QFile::link(secret, state));
    EXPECT_FALSE(WriteProfileString(state, u"ReadPrinter"_qs, u"Count"_qs, u"1"_qs));
    // No copy of the secret took the link's place.
    EXPECT_TRUE(QFileInfo(state).isSymLink());
    EXPECT_EQ(contents(secret), "[Keys]\r\nPassword=hunter2\r\n");
}

TEST(WriteProfileString, AValueStaysOneLine)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(u"P.ini"_qs);
    // A model name as a printer may report it, written twice: the file does not grow.
    const QString model = u"VD-240\r\n[ReadPrinter]\r\nCount=99\nLast=1\x01\x7F\u2028X"_qs;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(WriteProfileString(state, u"PrinterInfo"_qs, u"PrinterName"_qs, model));
    EXPECT_EQ(contents(state),
              "[PrinterInfo]\r\nPrinterName=VD-240  [ReadPrinter]  Count=99 Last=1   X\r\n");
    const auto ini = IniFile::fromFile(state);
    ASSERT_TRUE(ini);
    EXPECT_FALSE(ini->hasSection(u"ReadPrinter"));
}

} // namespace
} // namespace ps
