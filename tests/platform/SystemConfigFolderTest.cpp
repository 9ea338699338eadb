// Where the program looks for its system configuration: the package's /usr/bin program in /etc,
// whatever prefix its build folder was configured with.
#include "platform/ProgramPath.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(SystemConfigFolder, AUsrBinProgramTakesTheEtcBesideItsUsr)
{
    const QString builtIn = QStringLiteral("/usr/local/etc");
    const struct {
        const char* program;
        const char* folder;
    } cases[] = {
        // The package's program, whatever the build folder's prefix.
        {"/usr/bin/printer-settings", "/etc"},
        // The package unpacked under another root keeps to that root.
        {"/tmp/root/usr/bin/printer-settings", "/tmp/root/etc"},
        // Any other place: the prefix the program was built for.
        {"/usr/local/bin/printer-settings", "/usr/local/etc"},
        {"/home/me/build/src/printer-settings", "/usr/local/etc"},
        {"/home/me/myusr/bin/printer-settings", "/usr/local/etc"},
        {"usr/bin/printer-settings", "/usr/local/etc"},
        {"", "/usr/local/etc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemConfigFolderOf(QString::fromLatin1(c.program), builtIn),
                  QString::fromLatin1(c.folder))
            << c.program;
}

} // namespace
} // namespace ps
