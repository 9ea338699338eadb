/*
 * Turns test schemes into INI text, stores them as temporary files and sets up a simulated site
 * and the program's global values from them. The site text has to exist before the SimFixture base
 * is constructed; only then does the constructor body set CurrentPrinter and load SchemeOptions.
 * After that a test drives its dialogs and collects the traffic with takeFrames.
 */
#include "UiFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace ps::test {

namespace {

QTemporaryDir& schemeFolder()
{
    // Created on first use and shared by the fixtures of the whole test run; the folder is removed
    // when the program ends.
    static QTemporaryDir folder;
    return folder;
}

QByteArray writeScheme(const QByteArray& text)
{
    // Counting up gives scheme1.ini, scheme2.ini and so on, so a later scheme does not overwrite a
    // file that is still in use.
    static int number = 0;
    const QString path = schemeFolder().filePath(QStringLiteral("scheme%1.ini").arg(++number));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path.toUtf8();
}

QByteArray section(const char* page, const QList<TestItem>& items, int firstCode,
                   const char* listSection = nullptr)
{
    QByteArray text = QByteArray("[") +
                      (listSection ? QByteArray(listSection) : page + QByteArray("Section")) +
                      "]\nItemCount=" + QByteArray::number(items.size()) + "\n";
    for (int i = 0; i < items.size(); ++i) {
        const TestItem& item = items[i];
        // A default code is the first code plus the index in upper-case hex: 0x10 with index 10
        // gives "1A".
        const QByteArray code =
            item.code.isEmpty() ? QByteArray::number(firstCode + i, 16).toUpper() : item.code;
        const QByteArray note = item.note.isEmpty() ? "Note " + QByteArray::number(i) : item.note;
        // Unlike code and note, an empty value here is kept and writes an empty SetInstruction;
        // only an unset one gets the default. %SET% stays a placeholder until TestScheme::text
        // fills it in.
        const QByteArray set =
            item.setInstruction.value_or("%SET% " + code);
        // Section names count from one with two digits, titles from zero: the first base item is
        // [BaseItem01] with the title "Base item 0".
        text += QByteArray("[") + page + "Item" + QByteArray::number(i + 1).rightJustified(2, '0') +
                "]\nName=" + item.name + "\nIcon=" + item.icon + "\nTitle.EN=" + page + " item " +
                QByteArray::number(i) + "\nNote.EN=" + note + "\nExplain.EN=Explain " +
                QByteArray::number(i) + "\nGetInstruction=" + code + "\nSetInstruction=" + set +
                "\nParameterCount=" + QByteArray::number(item.parameterBytes) +
                "\nRuleType=ENUM\nRule.EN=" + item.rule +
                "\nDefault=1\nSubGroup=" + QByteArray::number(item.subGroup) + "\n";
    }
    return text;
}

} // namespace

QByteArray TestScheme::text() const
{
    QByteArray text = "[GlobalSettings]\nPrinterName=" + printerName + "\nMenuVersion=0\n"
                      "SettingCommand=" + settingCommand +
                      "\nDriverVersion=9.8.7.6\nWebAddress=" + webAddress +
                      "\nEnterInstruction=1B 1D 1E 05 01 1B 1D 1F\n"
                      "SaveInstruction=1B 1D 1E 05 02 1B 1D 1F\nInstructionTail=1B 1D 1F\n"
                      "GetInstructionClass=1B 1D 1E 05 03\nReturnPrefix=1B 1D 1E 05 03\n"
                      "SleepBeforeRead=30\n" + globalExtra +
                      "[BaseItemME]\nIcon=100_Settings\nTitle.EN=Base page\n"
                      "[BaseItem99]\nIcon=99_MAINTENANCE\nTitle.EN=Maintenance page\n"
                      "Note.EN=To maintenance\n"
                      "[BaseItem00]\nIcon=00_ADVANCE\nTitle.EN=Advanced page\n";
    // Default codes stay distinct only while a page keeps within its range: a 17th advanced item
    // would get 0x50, the first maintenance code.
    text += section("Base", base, 0x10);
    text += section("Maintenance", maintenance, 0x50);
    text += section("Advance", advanced, 0x40);
    if (!group1.isEmpty())
        text += section("SubGroup01", group1, 0x60, "SubGroup01");
    if (!group64.isEmpty())
        text += section("SubGroup64", group64, 0x70, "SubGroup64");
    // Replaces every placeholder at once, so with the default head the first base item is set by
    // "1B 1D 1E 05 04 10".
    return text.replace("%SET%", setInstructionHead);
}

// Static because it runs while the base class is still being initialised. The program's scheme and
// the virtual printer's go into separate files, so a test can let the two differ.
QByteArray UiFixture::siteFor(const TestScheme& scheme, const TestScheme& printerScheme,
                              const QByteArray& printerExtra, const QByteArray& deviceExtra)
{
    return "[Printer.T]\nPort=USB001\nDriver=Veltrani T\nScheme=" + writeScheme(scheme.text()) +
           "\n" + printerExtra + "\n[Device.t]\nPort=USB001\nUsbPosition=0\nDeviceFile=dev-t\n"
           "DeviceId=MFG:Veltrani;MDL:T;\nScheme=" + writeScheme(printerScheme.text()) + "\n" +
           deviceExtra + "\n";
}

UiFixture::UiFixture(const TestScheme& scheme, const TestScheme& printerScheme,
                     const QByteArray& printerExtra, const QByteArray& deviceExtra)
    : SimFixture(siteFor(scheme, printerScheme, printerExtra, deviceExtra))
{
    CurrentPrinter = u"T"_qs;
    SchemeOptions = std::make_unique<TSchemeOptions2>();
    const QByteArray path = writeScheme(scheme.text());
    (void)SchemeOptions->LoadFromFile(QString::fromUtf8(path));
    (void)SchemeOptions->LoadPrinterMenu(QString::fromUtf8(path));
}

QByteArray UiFixture::takeFrames()
{
    // sentFrames returns the whole log, so the part already handed out is cut off by its length;
    // with no new traffic the result is empty.
    const QByteArray all = sentFrames(u"t"_qs);
    const QByteArray fresh = all.mid(m_framesSeen);
    m_framesSeen = all.size();
    return fresh;
}

void closeNextModalDialog()
{
    // Has to be queued before the dialog opens, since a modal dialog blocks its caller; the timer
    // then fires in the dialog's own event loop. If no modal dialog is up at that moment, nothing
    // is closed.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

} // namespace ps::test
