#include "comm/SpoolerQueries.h"
#include "FakeSpooler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// The scheme is the driver's dependent file named like Settings.Dat; without one, the file named
// after the model (the driver name after its first blank) in the driver folder, whether it
// exists or not.
TEST(GetPrinterSchemeFile, TheDriversFileOrOneNamedAfterTheModel)
{
    const struct {
        const char* what;
        const char16_t* driver;
        QStringList dependent;
        bool hasDependent;
        const char16_t* path;
    } cases[] = {
        {"brand and model", u"Veltrani VQ-418", {}, false, u"/drivers/3/VQ-418_Settings.Dat"},
        {"no blank", u"VQ418", {}, false, u"/drivers/3/VQ418_Settings.Dat"},
        {"several blanks",
         u"Veltrani VQ 418 Pro",
         {},
         false,
         u"/drivers/3/VQ 418 Pro_Settings.Dat"},
        {"no scheme among the files",
         u"Veltrani VQ-418",
         {u"/d/vq.dll"_qs},
         true,
         u"/drivers/3/VQ-418_Settings.Dat"},
        {"the driver's own file, any case",
         u"Veltrani VQ-418",
         {u"/d/vq.dll"_qs, u"/d/Mine_SETTINGS.dat"_qs, u"/d/Other_Settings.Dat"_qs},
         true,
         u"/d/Mine_SETTINGS.dat"},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform;
        auto* spooler = new test::FakeSpooler;
        const ScopedSpooler scoped{std::unique_ptr<Spooler>(spooler)};
        spooler->printers.insert(u"P"_qs,
                                 PrinterInfo{u"USB001"_qs, QString::fromUtf16(c.driver), 0});
        if (c.hasDependent)
            spooler->dependent.insert(u"P"_qs, c.dependent);
        QString path;
        ASSERT_TRUE(GetPrinterSchemeFile(u"P"_qs, path)) << c.what;
        EXPECT_EQ(path, QString::fromUtf16(c.path)) << c.what;
    }
}

// A scheme the user named is used whatever its file is called, before the driver's files.
TEST(GetPrinterSchemeFile, ASchemeTheUserNamedComesFirstWhateverItsName)
{
    test::TestPlatform platform;
    auto* spooler = new test::FakeSpooler;
    const ScopedSpooler scoped{std::unique_ptr<Spooler>(spooler)};
    spooler->printers.insert(u"P"_qs, PrinterInfo{u"USB001"_qs, u"Veltrani VQ-418"_qs, 0});
    spooler->dependent.insert(u"P"_qs, {u"/d/Mine_Settings.Dat"_qs});
    spooler->named.insert(u"P"_qs, u"/home/u/office.ini"_qs);
    QString path;
    ASSERT_TRUE(GetPrinterSchemeFile(u"P"_qs, path));
    EXPECT_EQ(path, u"/home/u/office.ini"_qs);
}

TEST(GetPrinterSchemeFile, UnknownPrintersLeaveThePathAlone)
{
    test::TestPlatform platform;
    auto* spooler = new test::FakeSpooler;
    const ScopedSpooler scoped{std::unique_ptr<Spooler>(spooler)};
    QString path = u"kept"_qs;
    EXPECT_FALSE(GetPrinterSchemeFile(u"Nobody"_qs, path));
    EXPECT_FALSE(GetPrinterSchemeFile(QString(), path));
    EXPECT_EQ(path, u"kept"_qs);
}

} // namespace
} // namespace ps
