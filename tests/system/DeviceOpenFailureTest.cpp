// The message for a printer's device file that cannot be opened, by the reason of the failed open.
#include "platform/system/DeviceOpenFailure.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(DeviceOpenFailure, TheMessageNamesTheFileAndWhatTheUserCanDo)
{
    const QString file = QStringLiteral("/dev/usb/lp0");
    const struct {
        int error;
        std::vector<const char*> says;
        std::vector<const char*> saysNot;
    } cases[] = {
        // A denied open: the rule the package installs, how it takes effect, and the group.
        {EACCES,
         {"the printer's device file /dev/usb/lp0 cannot be opened: permission denied. ",
          "udev rule 70-printer-settings.rules", "unplug the printer and plug it in again",
          "the group lp (sudo usermod -aG lp USER) and log in again."},
         {}},
        {EPERM, {"permission denied", "70-printer-settings.rules", "the group lp"}, {}},
        // A printer that went away: nothing about access.
        {ENOENT,
         {"the printer's device file /dev/usb/lp0 is gone: the printer was unplugged or "
          "switched off."},
         {"group", "udev"}},
        {ENXIO, {"is gone"}, {"group", "udev"}},
        // Any other reason: the system's text for it.
        {EIO,
         {"the printer's device file /dev/usb/lp0 cannot be opened: ",
          "Input/output error"},
         {"group", "udev"}},
    };
    for (const auto& c : cases) {
        const QString text = DeviceOpenFailureText(file, c.error);
        for (const char* part : c.says)
            EXPECT_TRUE(text.contains(QLatin1String(part))) << c.error << ": " << text.toStdString();
        for (const char* part : c.saysNot)
            EXPECT_FALSE(text.contains(QLatin1String(part))) << c.error << ": " << text.toStdString();
    }
}

// The rule the message names is the one the package installs.
TEST(DeviceOpenFailure, TheNamedRuleIsThePackagesRule)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(PS_SOURCE_DIR "/packaging/udev/") +
                              QLatin1String(kUdevRuleFile)));
}

} // namespace
} // namespace ps
