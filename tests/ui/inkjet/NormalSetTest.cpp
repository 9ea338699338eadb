/*
 * Drives the direct setting dialog against a simulated printer and checks three things: the bytes
 * sent, the reply bytes shown and the message box raised. A test first selects or alters a scheme
 * item, then builds the dialog and calls its set handler directly. The fixture then hands back
 * what reached the device. The same click takes different routes: over USB with a read-back, over
 * USB without one, to a port or file, or through the spooler as a raw job. The derived fixtures
 * add configuration text or swap the spooler to force the last route or an offline printer.
 */
#include "InkDialogFixture.h"
#include "sim/SimSite.h"
#include "ui/FormChild.h"
#include "ui/inkjet/settings/uNormalSet.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace ps {
namespace {

using test::child;
using test::InkDialogFixture;

// The demo item's set instruction: enter, ink saving on, save, get the value of 42.
constexpr char kSetInstruction[] = "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 04 42 01 1B 1D 1F "
                                   "1B 1D 1E 05 02 1B 1D 1F 1B 1D 1E 05 03 01 42 1B 1D 1F";

class NormalSetTest : public InkDialogFixture {
protected:
    // The extra text goes to the base fixture before the item is selected, so derived fixtures
    // change the simulated site only by passing configuration here.
    explicit NormalSetTest(const QByteArray& printerExtra = {})
        : InkDialogFixture(u"3C12"_qs, printerExtra)
    {
        selectItem(u"NormalSet"_qs);
    }
    // The demo scheme with the direct setting item's lines replaced.
    void useChangedItem(const QString& from, const QString& to)
    {
        QString scheme = schemeText(u"3C12"_qs);
        const qsizetype at = scheme.indexOf(u"Name=NormalSet"_qs);
        // The search starts at the item's name, so an equal line in an earlier item is left alone.
        // A failed assertion leaves only this helper; the calling test runs on with the unchanged
        // item.
        ASSERT_GE(scheme.indexOf(from, at), 0);
        scheme.replace(scheme.indexOf(from, at), from.size(), to);
        useSchemeText(scheme);
        selectItem(u"NormalSet"_qs);
    }
    QString shown(const TNormalSet& dialog)
    {
        return child<QLabel>(dialog, u"lblReturn"_qs)->text();
    }
};

TEST_F(NormalSetTest, TwoConfirmedSetsShowTheirReplyBytesOneAfterTheOther)
{
    TNormalSet dialog;
    EXPECT_EQ(child<QLabel>(dialog, u"lblReturnInfo"_qs)->text(), u"Printer reply:"_qs);
    auto* cancel = child<QPushButton>(dialog, u"btnCancel"_qs);
    EXPECT_EQ(cancel->text(), MessageTable.ParametersBtnCancel);

    dialog.btnSetClick();
    // Written once over USB, then once more with the reply read.
    EXPECT_EQ(takeFrames(), QByteArray(kSetInstruction) + ' ' + kSetInstruction);
    // The item's rule is 0=6 and 1=3: start at offset 6, take three bytes. In the reply 1B 1D 1E
    // 05 03 01 42 01 01 1B 1D 1F these are 42 01 01, the code, its width and its value.
    EXPECT_EQ(shown(dialog), u"42 01 01 "_qs);
    EXPECT_EQ(cancel->text(), MessageTable.ParametersBtnReturn);
    EXPECT_EQ(printer().settingValue(0x42), 1);
    EXPECT_TRUE(boxes().isEmpty());

    dialog.btnSetClick();
    // The second reply is appended, not put in place of the first, and the label and the member
    // hold the same text.
    EXPECT_EQ(shown(dialog), u"42 01 01 42 01 01 "_qs);
    EXPECT_EQ(dialog.m_iPrinterItemValue, u"42 01 01 42 01 01 "_qs);
}

TEST_F(NormalSetTest, AnInkAdjustItemIsConfirmedWithoutReadBack)
{
    useChangedItem(u"Icon=100_Settings"_qs, u"Icon=Ink_Adjust"_qs);
    TNormalSet dialog;
    dialog.btnSetClick();
    // The instruction goes out once here, where an ordinary item sends it twice, because no second
    // pass reads a reply. Only the icon line of the item differs.
    EXPECT_EQ(takeFrames(), kSetInstruction);
    expectBox(MessageTable.SetPrinterSuccessI, MessageIcon::Information);
    EXPECT_EQ(shown(dialog), u""_qs);
}

TEST_F(NormalSetTest, AnItemThatNamesNoUsableReplyBytesSaysSo)
{
    // The first number is the start offset and the second the count, so 100 and 4 need bytes 100
    // to 103, the two numbers in the short-reply message. Text in place of a number, or a start of
    // 1000, is refused as a rule instead.
    const struct {
        const char16_t* rule;
        QString message;
    } cases[] = {
        {u"Rule.EN=0=On\\r1=Off", DesignCaptions.SettingReplyRuleInvalid},
        {u"Rule.EN=0=1000\\r1=100", DesignCaptions.SettingReplyRuleInvalid},
        // Inside the buffer, past the reply the printer gives.
        {u"Rule.EN=0=100\\r1=4", DesignCaptions.SettingReplyShort.arg(100).arg(103)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.rule).toStdString());
        // Each round starts again from the scheme's own text, which is why the original rule can
        // be found and replaced every time.
        useChangedItem(u"Rule.EN=0=6\\r1=3"_qs, QString::fromUtf16(c.rule));
        TNormalSet dialog;
        dialog.btnSetClick();
        expectBox(c.message, MessageIcon::Error);
        EXPECT_EQ(shown(dialog), u""_qs);
        takeFrames();
    }
}

TEST_F(NormalSetTest, OnThePortPageTheBytesGoToTheChosenPortOrFile)
{
    CurrentPage = 100;
    selectItem(u"PaperSize"_qs);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"setting.prn"_qs);
    const struct {
        QString port;
        MessageIcon icon;
        QString message;
    } cases[] = {
        {file, MessageIcon::Information, MessageTable.SetPrinterSuccessI},
        {u"LPT9"_qs, MessageIcon::Error, MessageTable.SetPrinterFail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        CurrentPort = c.port;
        TNormalSet dialog;
        dialog.btnSetClick();
        expectBox(c.message, c.icon);
    }
    // The file gets the item's bytes as binary, not as hex text. The LPT9 round fails, so this
    // content comes from the first round.
    EXPECT_EQ(readFile(file), QByteArray::fromHex("1B1D1E050411"));
    EXPECT_EQ(takeFrames(), ""); // the printer was not asked for
}

// The spooler of the site, keeping the document name of each raw job.
class JobNamesSpooler : public sim::SimSpooler {
public:
    using SimSpooler::SimSpooler;
    std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                    const QByteArray& data) override
    {
        // The name is noted before the call is passed on, so a job is listed even when the base
        // class fails to print it.
        jobs.append(printer + u": "_qs + documentName);
        return SimSpooler::printRaw(printer, documentName, data);
    }
    QStringList jobs;
};

// The device sits on the port named USB009 but its bus is Network, which keeps it out of the USB
// printers while its port name still looks like USB.
class UnlistedUsbPortTest : public NormalSetTest {
protected:
    // "R" is on a USB port that no listed USB printer serves.
    UnlistedUsbPortTest()
        : NormalSetTest("[Printer.R]\nPort=USB009\nDriver=Veltrani T\n"
                        "[Device.r]\nBus=Network\nPort=USB009\nModelCode=3C12\n")
    {
        auto spooler = std::make_unique<JobNamesSpooler>(site);
        // The pointer is taken before ownership moves to the platform. It does not own the spooler
        // and is valid only while that spooler is installed.
        jobs = spooler.get();
        // The spooler that was in place is kept here and put back by the destructor, so later
        // tests do not run with this one.
        m_simSpooler = Platform::setSpooler(std::move(spooler));
        CurrentPrinter = u"R"_qs;
    }
    ~UnlistedUsbPortTest() override { Platform::setSpooler(std::move(m_simSpooler)); }
    JobNamesSpooler* jobs;
    std::unique_ptr<Spooler> m_simSpooler;
};

TEST_F(UnlistedUsbPortTest, TheSettingGoesOutAsARawJob)
{
    TNormalSet dialog;
    dialog.btnSetClick();
    EXPECT_EQ(jobs->jobs, QStringList{u"R: Printer setting job"_qs});
    // One copy arrives, since a raw job brings no reply to read. The box therefore says the
    // setting could not be confirmed.
    EXPECT_EQ(sentFrames(u"r"_qs).toHex(' ').toUpper(), kSetInstruction);
    expectBox(MessageTable.SetPrinterCantAffirm, MessageIcon::Information);
    EXPECT_EQ(takeFrames(), ""); // nothing over USB
}

class OfflineNormalSetTest : public NormalSetTest {
protected:
    OfflineNormalSetTest() : NormalSetTest("Offline=1\n") {}
};

TEST_F(OfflineNormalSetTest, AnOfflinePrinterGetsNothing)
{
    TNormalSet dialog;
    dialog.btnSetClick();
    expectBox(MessageTable.PrinterNotFound, MessageIcon::Error);
    EXPECT_EQ(takeFrames(), "");
}

} // namespace
} // namespace ps
