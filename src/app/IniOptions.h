#pragma once

#include <QString>

namespace ps {

class IniFile;

// The program's local options file: the program's own path with the extension ".ini",
// section "Settings".
class TIniOptions {
public:
    // Which local ports the main view offers ("LPT1  COM1  _USB").
    QString SettingsLocalPorts() const { return FSettingsLocalPorts; }
    void SetSettingsLocalPorts(const QString& value) { FSettingsLocalPorts = value; }
    // The scheme the main view loads on page 100, relative to the program's folder.
    QString SettingsDefaultScheme() const { return FSettingsDefaultScheme; }
    void SetSettingsDefaultScheme(const QString& value) { FSettingsDefaultScheme = value; }

    // Reads the file when it exists; a missing file leaves both options empty.
    void LoadFromFile(const QString& fileName);
    void LoadSettings(const IniFile* ini);
    bool SaveToFile(const QString& fileName) const;

    // The options file beside a program: "/opt/tools/setup" -> "/opt/tools/setup.ini"; when
    // there is none, the file of that name in the system configuration folder if it exists.
    static QString OptionsFileFor(const QString& programPath);
    // "/etc/printer-settings/" (below the installation's configuration folder).
    static QString SystemOptionsFolder();

private:
    QString FSettingsLocalPorts;
    QString FSettingsDefaultScheme;
};

} // namespace ps
