#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace ps {

// Base services of the operating system that the program's logic needs.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    // The system's default language as a Windows language identifier (0x0409 English,
    // 0x0411 Japanese, 0x0804 Chinese PRC, ...).
    virtual uint16_t defaultLanguageId() const = 0;
    // The temporary folder, ending in a path separator.
    virtual QString tempFolder() const = 0;
    // The login session of this process.
    virtual uint32_t sessionId() const = 0;

    // Whether a main view of this program is open in another process of this user, and the
    // lock a main view holds while it exists (released when the returned object goes).
    virtual bool mainViewExists() const = 0;
    virtual std::shared_ptr<void> holdMainViewLock() = 0;
};

// The Windows language identifier of a locale name such as "ja_JP.UTF-8" or "zh-Hant-TW".
uint16_t languageIdFromLocaleName(const QString& localeName);

} // namespace ps
