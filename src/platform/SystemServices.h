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
    // The folder below which the work folders are made, ending in a path separator: the
    // user's own runtime folder where there is one, else the temporary folder.
    virtual QString tempFolder() const = 0;
    // The login session of this process.
    virtual uint32_t sessionId() const = 0;

    // Whether a main view of this program is open in another process of this user, and the
    // lock a main view holds while it exists (released when the returned object goes).
    virtual bool mainViewExists() const = 0;
    virtual std::shared_ptr<void> holdMainViewLock() = 0;

    // Whether the user asked for the main view's diagnostic labels (a marker file).
    virtual bool debugMarkerExists() const = 0;
    // The ink status monitor that the printer's driver installs, or empty when a printer of
    // that name cannot have one.
    virtual QString monitorProgram(const QString& printer) const = 0;
    // Starts a program in a normal window, without parameters and without waiting. False when
    // it cannot be started (for instance, it is missing).
    virtual bool runProgram(const QString& path) = 0;
    // Opens a web address in the user's browser. False when the text is not a web address.
    virtual bool openWebAddress(const QString& address) = 0;
};

// The Windows language identifier of a locale name such as "ja_JP.UTF-8" or "zh-Hant-TW".
uint16_t languageIdFromLocaleName(const QString& localeName);

// The http or https address a scheme's web text stands for ("www.example.com" gains
// "https://"); empty for anything else, so that no file or program is ever opened as a page.
QString webAddressFromText(const QString& text);

// The monitor program below a driver root: root/<printer>/Monitor/InkStatusWatch; empty for a
// printer name that would leave the root.
QString monitorProgramBelow(const QString& driverRoot, const QString& printer);

} // namespace ps
