/*
 * Turns the errno of a failed open into a sentence for the user, grouping the codes by what the
 * user can do: gain permission, reconnect the printer, or just read the system's own reason.
 */
#include "DeviceOpenFailure.h"

#include <cerrno>
#include <cstring>

namespace ps {

QString DeviceOpenFailureText(const QString& deviceFile, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral(
                   "the printer's device file %1 cannot be opened: permission denied. USB "
                   "printers can be used by the members of the group lp, and the maker's USB "
                   "printers by the user at the machine's screen too, through the package's udev "
                   "rule %2: with the package installed, unplug the printer and plug it in "
                   "again; otherwise add the user to the group lp (sudo usermod -aG lp USER) "
                   "and log in again.")
            .arg(deviceFile, QLatin1String(kUdevRuleFile));
    // ENOENT means the node itself is missing, ENXIO that the node is there with no device behind
    // it; both are reported as an unplugged printer.
    case ENOENT:
    case ENXIO:
        return QStringLiteral("the printer's device file %1 is gone: the printer was unplugged "
                              "or switched off.")
            .arg(deviceFile);
    default:
        // Both values go into one arg() call, so a "%2" inside the file name is not taken for a
        // placeholder.
        return QStringLiteral("the printer's device file %1 cannot be opened: %2.")
            .arg(deviceFile, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace ps
