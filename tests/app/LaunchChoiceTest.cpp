#include "LaunchChoice.h"
#include "app/Startup.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace ps {
namespace {

// The program's glance at the command line, before any library is loaded, hands a run to
// the windows program only where start-up would open windows too; what it cannot tell at a
// glance it leaves to the run library.
TEST(LaunchChoice, HandsOverAtAGlanceOnlyWhatStartUpShowsInWindows)
{
    const struct {
        std::vector<const char*> arguments;
        bool surely;
    } cases[] = {
        {{"VD-240"}, true}, // the main view
        {{"VD-240", "100"}, true},
        {{"VD-240", "1", "3"}, true}, // the item dialog
        {{"VD-240", "99"}, true},
        {{"VD-240", "101"}, false},
        {{"VD-240", "102"}, false},
        {{"VD-240", "357"}, false}, // the page is the mode modulo 256: 101
        {{"VD-240", "0102"}, false},
        {{"VD-240", "$65"}, false}, // 101 in hexadecimal
        {{"VD-240", "$64"}, false}, // 100 in hexadecimal: windows, but not at a glance
        {{"VD-240", "0x66"}, false},
        {{"VD-240", "-155"}, false},
        {{"VD-240", " 100"}, false},
        {{"VD-240", ""}, false},
        {{"VD-240", "1234567890"}, false},
        {{"--help"}, false},
        {{"--show-scheme", "100"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"printer-settings"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        QStringList arguments;
        for (const char* a : c.arguments)
            arguments.append(QString::fromLocal8Bit(a));
        const std::string line = arguments.join(u' ').toStdString();
        EXPECT_EQ(SurelyShowsWindows(int(argv.size()), argv.data()), c.surely) << line;
        if (c.surely) {
            EXPECT_TRUE(RunModeShowsWindows(arguments)) << line;
        }
    }
}

} // namespace
} // namespace ps
