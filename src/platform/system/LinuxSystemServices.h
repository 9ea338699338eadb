#pragma once

#include "../SystemServices.h"

namespace ps {

// Base services of a Linux desktop.
class LinuxSystemServices : public SystemServices {
public:
    // From LC_ALL, LC_MESSAGES or LANG, the first that is set, as the C library reads them.
    uint16_t defaultLanguageId() const override;
    // TMPDIR, or /tmp.
    QString tempFolder() const override;
    // The audit session id of the login (/proc/self/sessionid), or 0.
    uint32_t sessionId() const override;
    // An advisory lock on a file in the user's runtime (or temporary) folder.
    bool mainViewExists() const override;
    std::shared_ptr<void> holdMainViewLock() override;
    static QString mainViewLockPath();
};

} // namespace ps
