#pragma once

#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "sim/SimFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace ps::test {

// The site of one ink-jet printer "P" on USB001 with its virtual printer "d", the program's
// values set for it with its model's demo scheme and the maintenance page current.
class InkDialogFixture : public SimFixture {
protected:
    using Box = RecordingUiServices::Box;

    static QByteArray schemeOf(const QString& model)
    {
        return model == u"3C12" ? "VJ-312_Settings.Dat" : "VJ-310_Settings.Dat";
    }
    static QByteArray siteText(const QString& model, const QByteArray& printerExtra,
                               const QByteArray& deviceExtra)
    {
        const QByteArray scheme = schemeOf(model);
        return "[Printer.P]\nPort=USB001\nDriver=Veltrani T\nScheme=" + scheme + "\n" +
               printerExtra + "\n[Device.d]\nPort=USB001\nUsbPosition=0\nDeviceFile=dev-d\n"
               "Scheme=" + scheme + "\nModelCode=" + model.toLatin1() + "\n" + deviceExtra + "\n";
    }

    explicit InkDialogFixture(const QString& model, const QByteArray& printerExtra = {},
                              const QByteArray& deviceExtra = {})
        : SimFixture(siteText(model, printerExtra, deviceExtra))
    {
        useScheme(Resources::find(QString::fromLatin1(schemeOf(model))).value_or(""));
    }

    // Loads a scheme's text (UTF-16 resource or UTF-8) as the printer's scheme.
    void useScheme(const QByteArray& schemeText)
    {
        CurrentPrinter = u"P"_qs;
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        const IniFile scheme = IniFile::fromBytes(schemeText);
        SchemeOptions->LoadDriverSettings(&scheme);
        (void)SchemeOptions->LoadSettings(&scheme);
        CurrentPage = 99;
    }

    // The demo scheme's text, for a test to change and load with useSchemeText.
    static QString schemeText(const QString& model)
    {
        const QByteArray bytes = Resources::find(QString::fromLatin1(schemeOf(model))).value_or("");
        QStringDecoder decode(QStringConverter::Utf16LE);
        QString text = decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    void useSchemeText(const QString& text)
    {
        QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        useScheme(encode(text));
    }

    // Makes the item of that name on the current page the current item.
    void selectItem(const QString& name)
    {
        for (int32_t i = 0; i < SchemeOptions->GetItemLength(CurrentPage); ++i) {
            TSettingItem item;
            SchemeOptions->GetItem(CurrentPage, i, item);
            if (item.Name == name) {
                CurrentItem = i;
                return;
            }
        }
        ADD_FAILURE() << "no item " << name.toStdString();
    }

    // The frames the printer received since the last call, as spaced hex.
    QByteArray takeFrames()
    {
        const QByteArray all = sentFrames(u"d"_qs);
        const QByteArray fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh.toHex(' ').toUpper();
    }

    QList<Box>& boxes() { return platform.ui().boxes; }
    // The one box shown since the last call.
    void expectBox(const QString& text, MessageIcon icon, const QString& caption = {})
    {
        ASSERT_EQ(boxes().size(), 1) << (boxes().isEmpty() ? "" : boxes()[0].text.toStdString());
        EXPECT_EQ(boxes()[0].text, text);
        EXPECT_EQ(boxes()[0].caption, caption.isEmpty() ? MessageTable.HintTitle : caption);
        EXPECT_EQ(boxes()[0].icon, icon);
        boxes().clear();
    }

    vprinter::VirtualPrinter& printer() { return device(u"d"_qs); }

private:
    qsizetype m_seen = 0;
};

} // namespace ps::test
