#pragma once

#include "../SystemServices.h"

namespace ps {

// Base services of a Linux desktop.
class LinuxSystemServices : public SystemServices {
public:
    // From LC_ALL, LC_MESSAGES or LANG, the first that is set, as the C library reads them.
    uint16_t defaultLanguageId() const override;
    // The folder of the work files: the per-user runtime folder (XDG_RUNTIME_DIR) when the
    // session has one, else TMPDIR, or /tmp.
    QString tempFolder() const override;
    // The audit session id of the login (/proc/self/sessionid), or 0.
    uint32_t sessionId() const override;
    // An advisory lock on a file in the user's runtime (or temporary) folder; a file there that
    // is not this user's own regular file (a link, another user's) is ignored.
    bool mainViewExists() const override;
    std::shared_ptr<void> holdMainViewLock() override;
    static QString mainViewLockPath();
    // The file "VTDebug" in the user's configuration folder of the program
    // (~/.config/printer-settings/VTDebug); a folder of that name does not count.
    bool debugMarkerExists() const override;
    static QString debugMarkerPath();
    // Below PRINTER_SETTINGS_DRIVER_ROOT, or /opt/veltrani/printer-drivers.
    QString monitorProgram(const QString& printer) const override;
    bool runProgram(const QString& path) override;
    // Through xdg-open, the address as one argument.
    bool openWebAddress(const QString& address) override;
};

} // namespace ps
