/*
 * Puts one well-formed and one malformed scheme into a temporary program directory and checks that
 * LoadLocalScheme gives a scheme for the well-formed one alone.
 */
#include "scheme/LocalScheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(LocalScheme, OnlyASchemeThatIsThereAndLoadsReplacesTheDriversOne)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkdir(u"Scheme"_qs));
    // A failing ASSERT_TRUE in here returns from the lambda only, and the test goes on to the
    // cases.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(program.path() + u"/Scheme/"_qs + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(u"Own.Dat"_qs, "[GlobalSettings]\nPrinterName=Own\n[BaseSection]\nItemCount=1\n"
                         "[BaseItem01]\nGetInstruction=10\nRuleType=ENUM\nRule.EN=0=Off\n");
    // The file exists and opens, but a negative count is not accepted, so the load itself has to
    // fail.
    write(u"Broken.Dat"_qs, "[BaseSection]\nItemCount=-1\n");

    const struct {
        const char16_t* name;
        bool loads;
    } cases[] = {
        {u"", false},                  // no scheme of its own
        {u"Scheme\\Missing.Dat", false}, // named, but not there
        {u"Scheme\\Broken.Dat", false},
        {u"Scheme\\Own.Dat", true},
    };
    for (const auto& c : cases) {
        QString path;
        const auto scheme = LoadLocalScheme(program.path(), QString::fromUtf16(c.name), &path);
        EXPECT_EQ(bool(scheme), c.loads) << QString::fromUtf16(c.name).toStdString();
        if (scheme) {
            // The scheme was named with a backslash, and the path comes back with forward slashes.
            EXPECT_EQ(path, program.path() + u"/Scheme/Own.Dat"_qs);
            EXPECT_EQ((*scheme)->GlobalInfos().PrinterName, u"Own"_qs);
            EXPECT_EQ((*scheme)->GetItemLength(100), 1);
        }
    }
}

} // namespace
} // namespace ps
