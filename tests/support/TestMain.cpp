#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests that depend on the user's locale set their own; everything else reads English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // What the simulated printers keep between runs goes to a folder of the tests' own, never
    // to the user's; the programs the tests start inherit it.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
