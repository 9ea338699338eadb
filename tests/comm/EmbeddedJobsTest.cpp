/*
 * Checks the print jobs built into the program and their extraction to files. The jobs are opaque
 * bytes, so the first tests look at their structure: start and end, the printer's own command
 * frames, and graphics whose lengths must add up. The later tests write them to a folder under the
 * temporary folder and compare each file with its resource. The helpers return an empty array for
 * a missing job or file, so a comparison of two results needs a separate check that they are not
 * empty.
 */
#include "comm/EmbeddedJobs.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace ps {
namespace {

// The bytes that open and close a frame of the printer's own commands; the tests count them to
// find frames that do not belong in a job.
const QByteArray kFrameHead("\x1B\x1D\x1E", 3);
const QByteArray kFrameTail("\x1B\x1D\x1F", 3);

QByteArray job(const char* name)
{
    return Resources::find(QString::fromLatin1(name)).value_or(QByteArray());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(EmbeddedJobsTest, TheShortNozzleCheckIsItsCommandsAndACaption)
{
    const QByteArray data = job("HOLECHECK3C18");
    // The parts below leave no gap: the caption starts at 13 + 7 = 20, its 76 bytes end at 96, and
    // the last seven bytes end at 99 + 7 = 106.
    ASSERT_EQ(data.size(), 106);
    const struct {
        qsizetype offset;
        QByteArray bytes;
    } parts[] = {
        {0, QByteArray("\x1B\x1D\x1E\x10\x09\x81\x1B\x1D\x1F", 9)}, // the printer's own check
        {9, QByteArray("\x0D\x1B\x4A\xD0", 4)},                     // CR, ESC J D0
        {13, QByteArray("\x1B\x1D\x1E\x10\x15\x4C\x00", 7)},        // caption, 0x4C bytes
        {96, QByteArray("\x1B\x1D\x1F", 3)},
        {99, QByteArray("\x0D\x1B\x4A\x10\x0C\x1B\x40", 7)},        // CR, ESC J 10, FF, ESC @
    };
    // Compared as hex text, so that a failure shows readable bytes instead of control characters.
    for (const auto& part : parts)
        EXPECT_EQ(data.mid(part.offset, part.bytes.size()).toHex(' '), part.bytes.toHex(' '))
            << "at " << part.offset;

    // 0x4C is the length given in the caption's own header; if the text changes, header and
    // offsets must change with it.
    const QByteArray caption = data.mid(20, 0x4C);
    for (char c : caption)
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(uint8_t(c));
    EXPECT_TRUE(caption.contains("NOZZLE CHECK"));
    EXPECT_EQ(caption.front(), ' ');
    EXPECT_EQ(caption.back(), ' ');
}

// Walks every bit-image command (ESC * m nL nH, three bytes a column for the 24-pin modes,
// one otherwise): each must fit in the job and be followed by a carriage return. Returns
// the number of commands, or -1 for one that does not fit.
int countGraphics(const QByteArray& data)
{
    int count = 0;
    qsizetype pos = 0;
    while ((pos = data.indexOf("\x1B*", pos)) >= 0) {
        // The command's head takes five bytes; without this check the reads of mode and column
        // count could run past the end.
        if (pos + 5 > data.size())
            return -1;
        const int mode = uint8_t(data[pos + 2]);
        // The low byte comes first: 2C 01 is 44 + 256 = 300 columns, which is 900 bytes of data in
        // mode 33 and 300 in mode 1.
        const qsizetype columns = uint8_t(data[pos + 3]) + 256 * uint8_t(data[pos + 4]);
        const qsizetype end = pos + 5 + columns * (mode >= 32 ? 3 : 1);
        // The carriage return must itself lie in the job, so an end equal to the size is already
        // too far.
        if (end >= data.size() || data[end] != '\r')
            return -1;
        ++count;
        // The search goes on behind the graphics, so the bytes of an image that happen to look
        // like a command are not counted.
        pos = end;
    }
    return count;
}

TEST(EmbeddedJobsTest, NozzleCheckPagesArePrinterLanguageRasterJobs)
{
    // The number of the printer's own frames expected in each job; where it is 0, the page is made
    // of graphics and standard commands.
    const struct {
        const char* name;
        qsizetype frames;
    } jobs[] = {
        {"HOLECHECK3C10", 0}, {"HOLECHECK3C10_2", 2}, {"HOLECHECKQW", 0},
        {"HOLECHECK3C17", 0}, {"HOLECHECK3C13", 1},
    };
    // Collects the jobs already checked, so that two names leading to the same data are noticed.
    QByteArrayList seen;
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.name);
        const QByteArray data = job(j.name);
        EXPECT_GT(data.size(), 10 * 1024);
        EXPECT_LT(data.size(), 1024 * 1024);
        EXPECT_TRUE(data.startsWith("\x1B@"));
        EXPECT_TRUE(data.endsWith("\x0C\x1B@"));
        // The length is given because the data contains a zero byte, at which a plain string would
        // end.
        EXPECT_TRUE(data.contains(QByteArray("\x1B(C\x02\x00", 5))); // page length
        EXPECT_GE(countGraphics(data), 10);
        // Frames only where they were put, never by accident inside the graphics.
        EXPECT_EQ(data.count(kFrameHead), j.frames);
        EXPECT_EQ(data.count(kFrameTail), j.frames);
        EXPECT_FALSE(seen.contains(data));
        seen.append(data);
    }
}

TEST(EmbeddedJobsTest, DeepCleanJobsArePclWithTheCleaningFrame)
{
    // The cleaning command. It is the only frame allowed in the job, hence the two counts of 1
    // below: one for the whole frame, one for any frame head.
    const QByteArray frame("\x1B\x1D\x1E\x10\x02\x1B\x1D\x1F", 8);
    const struct {
        const char* name;
        const char* rasterMode;
        qsizetype planesPerRow;
    } jobs[] = {
        {"INK_DEEPCLEAN_3C12_BG", "\x1B*r1U", 1},
        {"INK_DEEPCLEAN_3C12_KCMY", "\x1B*r-4U", 4},
    };
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.name);
        const QByteArray data = job(j.name);
        // The string is split because E is a hex digit: written together, it would be read as part
        // of the escape.
        EXPECT_TRUE(data.startsWith("\x1B" "E"));
        EXPECT_TRUE(data.endsWith("\x0C\x1B" "E"));
        EXPECT_EQ(data.count(frame), 1);
        EXPECT_EQ(data.count(kFrameHead), 1);
        EXPECT_TRUE(data.contains(j.rasterMode));
        EXPECT_TRUE(data.contains("\x1B*r1A"));
        EXPECT_TRUE(data.contains("\x1B*rC"));
        // W sends the last plane of a row and V the planes before it. With four planes there are
        // three V for each W, with one plane there are none.
        const qsizetype rows = data.count("\x1B*b300W");
        EXPECT_GT(rows, 10);
        EXPECT_EQ(data.count("\x1B*b300V"), rows * (j.planesPerRow - 1));
    }
}

TEST(EmbeddedJobsTest, JobsAreFoundWithAnyLetterCase)
{
    for (const char* name : {"HOLECHECK3C10", "holecheck3c10_2", "HoleCheckQW", "holeCHECK3c17",
                             "HoleCheck3C18", "HOLECHECK3c13", "Ink_DeepClean_3C12_BG",
                             "ink_deepclean_3c12_kcmy"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Resources::exists(QString::fromLatin1(name)));
        EXPECT_EQ(job(name), job(QByteArray(name).toUpper().constData()));
        // Without this, two names that were both not found would count as equal.
        EXPECT_FALSE(job(name).isEmpty());
    }
    EXPECT_FALSE(Resources::exists(u"HOLECHECK3C99"_qs));
}

// The expected folder is worked out here independently of the code under test: the temporary
// folder, then the program's file name without its extension. It asks the platform for that
// folder, so platform must be declared first.
class ExtractionTest : public testing::Test {
protected:
    test::TestPlatform platform;
    const QString folder = Platform::system().tempFolder()
                           + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                           + u'/';
};

TEST_F(ExtractionTest, TheSixNozzleChecksAreWrittenAndOverwritten)
{
    // Asking for the folder also creates it, which the old file below depends on.
    EXPECT_EQ(JobExtractionFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // An older, longer copy is replaced entirely.
    QFile old(folder + u"HoleCheck3C18.prn"_qs);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 5000 bytes against the 106 of the job: were the file overwritten without being cut, its size
    // at the end would still be 5000.
    old.write(QByteArray(5000, 'x'));
    old.close();

    const HoleCheckJobs paths = ExtractHoleCheckJobs();
    const struct {
        QString path;
        const char* file;
        const char* resource;
    } expected[] = {
        {paths.holeCheck3C10, "HoleCheck3C10.prn", "HOLECHECK3C10"},
        {paths.holeCheck3C10_2, "HoleCheck3C10_2.prn", "HOLECHECK3C10_2"},
        {paths.holeCheckQW, "HoleCheckQW.prn", "HOLECHECKQW"},
        {paths.holeCheck3C17, "HoleCheck3C17.prn", "HOLECHECK3C17"},
        {paths.holeCheck3C18, "HoleCheck3C18.prn", "HOLECHECK3C18"},
        {paths.holeCheck3C13, "HoleCheck3C13.prn", "HOLECHECK3C13"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(e.path, folder + QString::fromLatin1(e.file));
        EXPECT_EQ(fileBytes(e.path), job(e.resource));
    }
    // Exactly six: no temporary or additional file may be left beside the jobs.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(QFileInfo(paths.holeCheck3C18).size(), 106);
}

TEST_F(ExtractionTest, OneJobIsWrittenUnderAPlainFileName)
{
    // The resource is found in lower case, while the file gets its name exactly as given.
    const QString path = ExtractJob(u"ink_deepclean_3c12_bg"_qs, u"Ink_Deepclean_BG.prn"_qs);
    EXPECT_EQ(path, folder + u"Ink_Deepclean_BG.prn"_qs);
    EXPECT_EQ(fileBytes(path), job("INK_DEEPCLEAN_3C12_BG"));

    // A name must stay within the folder: separators of both kinds, the parent folder and an empty
    // name give an empty path.
    for (const QString& name : {u"../escape.prn"_qs, u"sub/x.prn"_qs, u"a\\b.prn"_qs, u".."_qs,
                                QString()})
        EXPECT_TRUE(ExtractJob(u"INK_DEEPCLEAN_3C12_BG"_qs, name).isEmpty()) << name.toStdString();
    // An unknown job must not leave an empty file behind, which the next two checks confirm.
    EXPECT_TRUE(ExtractJob(u"NO_SUCH_JOB"_qs, u"x.prn"_qs).isEmpty());
    EXPECT_FALSE(QFile::exists(folder + u"x.prn"_qs));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"Ink_Deepclean_BG.prn"_qs});
}

} // namespace
} // namespace ps
