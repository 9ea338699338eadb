#include "VPrinterTestUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ps::vprinter {
namespace {

using test::frame;
using test::hex;

TEST(TranscriptTest, RecordsFramesAndPrintDataWithTheirTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printer.log"));
    VirtualPrinter printer(PrinterConfig{});
    printer.write(frame("05 01"), 3);  // before the file: kept, not written
    printer.setTranscriptFile(path);
    printer.write(frame("10 09 81") + hex("0C"), 5);
    printer.write(hex("1B 1D 1E 05"), 6);
    printer.write(hex("02 1B 1D 1F"), 7);

    const auto& entries = printer.transcript();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].atMs, 5);
    EXPECT_EQ(entries[2].kind, TranscriptEntry::RawData);
    EXPECT_EQ(entries[2].bytes, hex("0C"));
    EXPECT_EQ(entries[3].atMs, 7) << "a frame counts when its tail arrives";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("5 FRAME 1B 1D 1E 10 09 81 1B 1D 1F\n"
                                         "5 RAW 0C\n"
                                         "7 FRAME 1B 1D 1E 05 02 1B 1D 1F\n"));
}

// A transcript file is the user's own: a link planted in its place is not written through, and
// a FIFO is not waited on; a new file is owner-only.
TEST(TranscriptTest, ALinkOrFifoInTheFilesPlaceIsNotUsed)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
    }
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(victim, link));
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {link, fifo}) {
        VirtualPrinter printer(PrinterConfig{});
        printer.setTranscriptFile(path); // returns at once, without a reader on the FIFO
        printer.write(frame("05 01"), 1);
        EXPECT_EQ(printer.transcript().size(), 1u);
    }
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("theirs\n"));

    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    VirtualPrinter printer(PrinterConfig{});
    printer.setTranscriptFile(fresh);
    printer.write(frame("05 01"), 1);
    EXPECT_EQ(QFile::permissions(fresh) & 0x0077, 0); // no group or other bits
}

// A flood of print data: the file stops growing at its limit and its last line says the
// transcript was cut; what the file held before counts towards the limit.
TEST(TranscriptTest, TheFileStopsAtItsLimitWithACutLine)
{
    constexpr qint64 kLimit = 8192;
    const QByteArray piece(256, 'x'); // one RAW line of 3 * 256 + 6 bytes each
    const QByteArray pieceLine = "9 RAW " + piece.toHex(' ').toUpper() + '\n';
    const struct Case {
        const char* name;
        QByteArray before; // the file's lines from an earlier run
        qint64 limit;
    } cases[] = {
        {"new file", {}, kLimit},
        {"file with earlier lines", QByteArray("1 FRAME 1B 1D 1E 05 01 1B 1D 1F\n").repeated(100),
         kLimit},
        {"no limit", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printer.log"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.before);
        }
        VirtualPrinter printer(PrinterConfig{});
        printer.setTranscriptFile(path, c.limit);
        for (int i = 0; i < 200; ++i)
            printer.write(piece, 9);
        EXPECT_EQ(printer.transcript().size(), 200u) << "memory keeps its own entries";

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        ASSERT_TRUE(text.startsWith(c.before));
        if (c.limit == 0) {
            EXPECT_EQ(text, c.before + pieceLine.repeated(200));
            continue;
        }
        // Whole lines as long as they fit with room for the cut line, then the cut line.
        const qint64 room = c.limit - c.before.size() - kTranscriptCutLineBytes;
        const QByteArray cutLine = "9 CUT transcript cut: the file reached its limit of " +
                                   QByteArray::number(c.limit) + " bytes\n";
        EXPECT_EQ(text, c.before + pieceLine.repeated(room / pieceLine.size()) + cutLine);
        EXPECT_LE(text.size(), c.limit);
    }
}

} // namespace
} // namespace ps::vprinter
