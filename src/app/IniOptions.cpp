/*
 * Holds the local ports and the default scheme, moves them between memory and the [Settings]
 * section of an INI file, and works out which file a given program uses.
 */
#include "IniOptions.h"

#include "platform/IniFile.h"
#include "platform/ProfileWriter.h"
#include "platform/ProgramPath.h"

#include <QFileInfo>

namespace ps {

void TIniOptions::LoadFromFile(const QString& fileName)
{
    // A missing file leaves both fields as they were; the defaults in LoadSettings come into play
    // only once a file has been read.
    if (!QFileInfo(fileName).isFile())
        return;
    if (const auto ini = IniFile::fromFile(fileName))
        LoadSettings(&*ini);
}

void TIniOptions::LoadSettings(const IniFile* ini)
{
    if (!ini)
        return;
    const IniSection s = ini->section(u"Settings");
    FSettingsLocalPorts = s.readString(u"LocalPorts", QStringLiteral("LPT1  COM1  _USB"));
    FSettingsDefaultScheme =
        s.readString(u"DefaultScheme", QStringLiteral("Scheme\\VQ-418_Settings.Dat"));
}

bool TIniOptions::SaveToFile(const QString& fileName) const
{
    // The second write is tried only if the first succeeds, so a failure there leaves the new
    // ports stored beside the old scheme.
    return WriteProfileString(fileName, QStringLiteral("Settings"), QStringLiteral("LocalPorts"),
                              FSettingsLocalPorts) &&
           WriteProfileString(fileName, QStringLiteral("Settings"), QStringLiteral("DefaultScheme"),
                              FSettingsDefaultScheme);
}

QString TIniOptions::OptionsFileFor(const QString& programPath)
{
    const QFileInfo program(programPath);
    // Only the last suffix is dropped: "tool.v2.exe" gives "tool.v2.ini".
    const QString name = program.completeBaseName() + QStringLiteral(".ini");
    const QString beside = program.path() + u'/' + name;
    // An installed program keeps its options in the system configuration folder.
    if (!QFileInfo(beside).isFile()) {
        const QString system = SystemOptionsFolder() + name;
        if (QFileInfo(system).isFile())
            return system;
    }
    // Also the answer when neither file exists, so the returned path may name no file.
    return beside;
}

QString TIniOptions::SystemOptionsFolder()
{
    // OptionsFileFor appends the bare file name, so the slash must stay.
    return ProgramConfigFolder() + u'/';
}

} // namespace ps
