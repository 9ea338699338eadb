#include "VPrinterTestUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
} // namespace ps::vprinter
