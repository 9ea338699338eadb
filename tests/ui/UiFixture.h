#pragma once

#include "sim/SimFixture.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <optional>

namespace ps::test {

// One item of a test scheme.
struct TestItem {
    QByteArray icon = "01_PRINT_QUALITY";
    QByteArray name = "Item";
    QByteArray rule = "0=Off\\r1=On (default)";
    int parameterBytes = 1;
    int subGroup = 0;
    QByteArray code;           // empty: numbered by its place
    QByteArray note;           // empty: "Note <index>"
    // The whole set instruction; nothing: the scheme's head and the item's code.
    std::optional<QByteArray> setInstruction;
};

// Items numbered by their code: page 100 from 0x10, page 99 from 0x50, page 0 from 0x40.
struct TestScheme {
    QList<TestItem> base, maintenance, advanced;
    // Sub-groups 1 (codes from 0x60) and 64 (codes from 0x70).
    QList<TestItem> group1, group64;
    QByteArray webAddress = "https://www.veltrani.example/support";
    QByteArray printerName = "Veltrani Test";
    QByteArray setInstructionHead = "1B 1D 1E 05 04";
    QByteArray globalExtra;
    QByteArray settingCommand = "2D40"; // the model code
    QByteArray text() const;
};

// A site with one printer "T" on USB001 whose virtual printer holds `printerScheme`'s
// items, and the program's process values set for it with `scheme` loaded.
class UiFixture : public SimFixture {
protected:
    UiFixture(const TestScheme& scheme, const TestScheme& printerScheme,
              const QByteArray& printerExtra = {}, const QByteArray& deviceExtra = {});
    explicit UiFixture(const TestScheme& scheme) : UiFixture(scheme, scheme) {}
    // The frames the virtual printer received since the last call.
    QByteArray takeFrames();

    static QByteArray siteFor(const TestScheme& scheme, const TestScheme& printerScheme,
                              const QByteArray& printerExtra, const QByteArray& deviceExtra);

private:
    qsizetype m_framesSeen = 0;
};

// Answers the next modal dialog that opens (after the caller's click) by closing it.
void closeNextModalDialog();


} // namespace ps::test
