#pragma once

#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

namespace ps::test {

// A system whose default language is fixed by the test.
class FixedLanguageSystem : public SystemServices {
public:
    explicit FixedLanguageSystem(uint16_t langId) : m_langId(langId) {}
    uint16_t defaultLanguageId() const override { return m_langId; }
    QString tempFolder() const override { return m_temp.path() + u'/'; }
    // The process's own: test programs run side by side, and the driver channel's shared
    // section is named after the session.
    uint32_t sessionId() const override { return uint32_t(QCoreApplication::applicationPid()); }
    bool mainViewExists() const override { return false; }
    std::shared_ptr<void> holdMainViewLock() override { return std::make_shared<int>(0); }
    bool debugMarkerExists() const override { return debugMarker; }
    QString monitorProgram(const QString& printer) const override
    {
        return monitorProgramBelow(u"/drivers"_qs, printer);
    }
    bool runProgram(const QString& path) override
    {
        programsRun.append(path);
        return false;
    }
    bool openWebAddress(const QString& address) override
    {
        webAddressesOpened.append(address);
        return !webAddressFromText(address).isEmpty();
    }

    bool debugMarker = false;
    QStringList programsRun;
    QStringList webAddressesOpened;

private:
    uint16_t m_langId;
    QTemporaryDir m_temp;
};

// Installs a recording UI and a system of the given language, and fills the message table in
// that language, for the lifetime of a test.
class TestPlatform {
public:
    explicit TestPlatform(uint16_t langId = 0x0409);
    RecordingUiServices& ui() { return *m_ui; }
    FixedLanguageSystem& system() { return *m_system; }

private:
    RecordingUiServices* m_ui;
    FixedLanguageSystem* m_system;
    ScopedUi m_scopedUi;
    ScopedSystem m_scopedSystem;
};

// Writes bytes to a file in a temporary folder and returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
// The bytes of a file; none when it cannot be read.
QByteArray readFile(const QString& path);

// Bytes written as a list of numbers: bytes({0x1B, 0x1D, 0x1E}).
inline QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray b;
    for (uint8_t v : list)
        b.append(char(v));
    return b;
}

// Bytes as spaced hex, for readable failures: "1B 1D 1E".
inline QByteArray spacedHex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper();
}

// The bytes spaced hex text stands for: "1B 1D 1E" gives 1B 1D 1E.
inline QByteArray hex(const QByteArray& text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// UTF-16LE with byte-order mark, as Windows programs write INI files.
QByteArray utf16le(const QString& text);

} // namespace ps::test
