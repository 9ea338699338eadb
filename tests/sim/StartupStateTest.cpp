#include "SimFixture.h"
#include "app/Startup.h"

#include <QFile>

namespace ps {
namespace {

class StartupStateTest : public test::SimFixture {
protected:
    void writeState(const QByteArray& text, const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Start-up takes the count and outcome of earlier USB exchanges from the printer state file,
// and only from the file itself, never through a link in its place.
TEST_F(StartupStateTest, TheCountAndOutcomeOfEarlierExchangesComeFromTheStateFile)
{
    CurrentPrinter = u"Demo Printer"_qs;
    writeState("[ReadPrinter]\r\nCount=41\r\nLast=-1\r\n", PrinterStateFilePath());
    // Run mode 1 without windows ends after start-up has read the file.
    RunStartup({u"Demo Printer"_qs, u"1"_qs});
    EXPECT_EQ(ReadCount, 41);
    EXPECT_TRUE(LastReadOk);

    const QString elsewhere = WorkFolder() + u"elsewhere.ini"_qs;
    writeState("[ReadPrinter]\r\nCount=7\r\nLast=-1\r\n", elsewhere);
    QFile::remove(PrinterStateFilePath());
    ASSERT_TRUE(QFile::link(elsewhere, PrinterStateFilePath()));
    ResetRunState();
    RunStartup({u"Demo Printer"_qs, u"1"_qs});
    EXPECT_EQ(ReadCount, 0);
    EXPECT_FALSE(LastReadOk);
}

} // namespace
} // namespace ps
