/*
 * Tests the ink alignment dialog: which codes it uses for each printer model, how slider positions
 * turn into value bytes, and how it behaves when a printer or a scheme item cannot be used. A
 * small scheme with one item, built by adjustScheme, feeds the fixture, which owns the form;
 * subclasses vary the printer, the device or the scheme. Tests call the form's handlers by hand,
 * then check frames and boxes, clearing both as they go so that a later check sees new ones only.
 * A test that prints and then goes on lets five seconds pass on the test clock first.
 */
#include "ui/AccessibleNames.h"
#include "ui/FormChild.h"
#include "messages/MessageTable.h"
#include "ui/UiFixture.h"
#include "ui/inkjet/adjust/TAdjustScale.h"
#include "ui/inkjet/adjust/uInkSet.h"
#include "scheme/ProcessValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;
using test::spacedHex;
using Box = RecordingUiServices::Box;

using test::hex;

// Builds one entry per value, joined by a backslash and the letter r as two characters, not by a
// carriage return: -1 to 1 gives -1=-1\r0=0\r1=1. A range whose start is above its end gives an
// empty rule.
QByteArray rangeRule(int from, int to)
{
    QByteArrayList entries;
    for (int v = from; v <= to; ++v)
        entries.append(QByteArray::number(v) + '=' + QByteArray::number(v));
    return entries.join("\\r");
}

// The default rule covers -10 to 10, which is 21 slider positions. The set instruction is just the
// start of a frame; the dialog adds the mode's code, the value byte and the ending.
test::TestScheme adjustScheme(const QByteArray& model, const QByteArray& rule = rangeRule(-10, 10),
                              std::optional<QByteArray> setInstruction = "1B 1D 1E 11 02 01",
                              const QByteArray& globalExtra = {})
{
    test::TestItem adjust;
    adjust.icon = adjust.name = "Ink_Adjust";
    adjust.rule = rule;
    adjust.setInstruction = setInstruction;
    test::TestScheme scheme;
    scheme.settingCommand = model;
    scheme.maintenance = {adjust};
    scheme.globalExtra = globalExtra;
    return scheme;
}

// A set is sent between these two frames. A read or a page goes out without them.
const QByteArray kOpen = hex("1B 1D 1E 10 00 00 1B 1D 1F");
const QByteArray kClose = hex("1B 1D 1E 10 00 01 1B 1D 1F");

QByteArray alignmentRead(const char* code)
{
    return hex(QByteArray("1B 1D 1E 12 02 01 ") + code + " 1B 1D 1F");
}

// Both scheme arguments of UiFixture get the same scheme, and the one item in it is made current
// as item 0 of page 99.
class InkSetFixture : public test::UiFixture {
protected:
    InkSetFixture(const test::TestScheme& scheme, const QByteArray& printerExtra,
                  const QByteArray& deviceExtra)
        : UiFixture(scheme, scheme, printerExtra, deviceExtra)
    {
        CurrentPage = 99;
        CurrentItem = 0;
    }
    QList<Box>& boxes() { return platform.ui().boxes; }
    QSlider* slider() { return child<QSlider>(form, u"trckbrAdjust"_qs); }
    QString info() { return child<QLabel>(form, u"lblInfo"_qs)->text(); }
    // Also clears the list, so each call stands for exactly one box since the last check.
    void expectOneBox(const QString& text, const QString& caption, MessageIcon icon)
    {
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, text);
        EXPECT_EQ(boxes()[0].caption, caption);
        EXPECT_EQ(boxes()[0].icon, icon);
        boxes().clear();
    }

    // As a member, the form is built before the constructor bodies here and in the subclasses set
    // the current page, item and printer. Those values therefore count when a handler runs, not
    // when the form is created.
    TfrmInkSet form;
};

// ---- Every model row -----------------------------------------------------------------------

struct ModelCase {
    const char* model;
    bool combo;             // print modes by combo box, result page offered
    bool quality;           // the quality box is shown
    const char* normalText; // NormalPrint2 or NormalPrint
    const char* openCode;   // the read code of the opening print mode
    const char* stored;     // the printer's value byte in that mode
    int position;           // where the track bar shows it
    const char* pattern;    // the check page's code
    const char* setBytes;   // sub-code and value byte of a set at position 12
    int defaultPosition;
};

// Stores the row's byte under the code the dialog should read first. A dialog that read another
// code would send a different frame from the expected one.
class InkSetModelTest : public InkSetFixture, public testing::WithParamInterface<ModelCase> {
protected:
    InkSetModelTest()
        : InkSetFixture(adjustScheme(GetParam().model), {},
                        QByteArray("Alignment.") + GetParam().openCode + "=0x" +
                            GetParam().stored + "\n")
    {
    }
};

TEST_P(InkSetModelTest, ReadsPrintsAndSetsInTheModelsCodes)
{
    const ModelCase& c = GetParam();
    form.FormShow();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(alignmentRead(c.openCode)));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(slider()->value(), c.position);
    EXPECT_EQ(CurrentPort, u"USB001"_qs);
    EXPECT_EQ(form.windowTitle(), u"Maintenance item 0"_qs);
    EXPECT_EQ(info(), u"Explain 0"_qs);
    // The opening mode is 1 for models with the combo box and 2 for those with check boxes.
    EXPECT_EQ(AdjustPrintMode, c.combo ? 1 : 2);

    // The layout.
    EXPECT_EQ(!child<QComboBox>(form, u"cbbDPI"_qs)->isHidden(), c.combo);
    EXPECT_EQ(!child<QCheckBox>(form, u"chkNormal"_qs)->isHidden(), !c.combo);
    EXPECT_EQ(!child<QCheckBox>(form, u"chkQuality"_qs)->isHidden(), c.quality);
    EXPECT_EQ(!child<QPushButton>(form, u"btnResult"_qs)->isHidden(), c.combo);
    // The print modes and the result button speak the user's language (English here).
    auto* modes = child<QComboBox>(form, u"cbbDPI"_qs);
    // The modes are filled in for models that hide the combo box too. The stop protects the access
    // to item 4.
    ASSERT_EQ(modes->count(), 5);
    EXPECT_EQ(modes->itemText(0), u"Economy"_qs);
    EXPECT_EQ(modes->itemText(4), u"Vertical fine adjustment"_qs);
    EXPECT_EQ(child<QPushButton>(form, u"btnResult"_qs)->text().remove(u'&'),
              u"Adjustment result"_qs);
    EXPECT_EQ(child<QCheckBox>(form, u"chkNormal"_qs)->text(),
              QString::fromLatin1(c.normalText) == u"NormalPrint"
                  ? MessageTable.NormalPrint : MessageTable.NormalPrint2);
    // Check-box models have positions 0 to 20 labelled from -10, so position 12 means the value 2.
    // Combo models have positions 0 to 12 that are the values themselves.
    EXPECT_EQ(slider()->maximum(), c.combo ? 12 : 20);
    EXPECT_EQ(child<TAdjustScale>(form, u"lblAdjust"_qs)->first(), c.combo ? 0 : -10);
    EXPECT_EQ(test::unnamedWidgets(form), "");

    form.btnPrnClick();
    EXPECT_EQ(spacedHex(takeFrames()),
              spacedHex(hex(QByteArray("1B 1D 1E 10 10 01 ") + c.pattern + " 1B 1D 1F")));
    expectOneBox(MessageTable.Adjust, MessageTable.HintTitle, MessageIcon::Question);
    // A set is refused while the printer is busy, as BusyInkSetTest shows, so the page has to be
    // finished before the next step.
    clock->sleepMs(5000); // the page is printed

    slider()->setValue(12);
    form.btnSetClick();
    // Four frames in a fixed order: open, set, close, and a read of the same code that confirms
    // the set.
    EXPECT_EQ(spacedHex(takeFrames()),
              spacedHex(kOpen + hex(QByteArray("1B 1D 1E 11 02 01 ") + c.setBytes + " 1B 1D 1F") +
                        kClose + alignmentRead(c.openCode)));
    expectOneBox(MessageTable.SetPrinterSuccessI, MessageTable.HintTitle,
                 MessageIcon::Information);
    // The printer holds the new value: it read back to the same position.
    EXPECT_EQ(slider()->value(), 12);
    EXPECT_EQ(child<QPushButton>(form, u"btnClose"_qs)->text(), MessageTable.ParametersBtnReturn);

    // Default just moves the slider. Nothing is sent, so the printer keeps the value of position
    // 12.
    form.btnDefaultClick();
    EXPECT_EQ(slider()->value(), c.defaultPosition);
    EXPECT_TRUE(takeFrames().isEmpty());
}

// Check-box models show the signed value plus 10: FD is -3 and gives 7. For 3C13 the byte is also
// twice the value: FB is -5, its half is cut to -2 and shows at 8, and position 12 sends 04. For
// 3C19 the check page's code, 01, differs from the read code, 02, so one cannot be derived from
// the other.
INSTANTIATE_TEST_SUITE_P(
    Models, InkSetModelTest,
    testing::Values(
        ModelCase{"3C10", false, true, "NormalPrint2", "01", "FD", 7, "01", "01 02", 10},
        ModelCase{"3C11", false, true, "NormalPrint2", "01", "03", 13, "01", "01 02", 10},
        // The printer keeps twice the value: FA is -3, position 7; position 12 sends 04.
        ModelCase{"3C14", false, true, "NormalPrint2", "02", "FA", 7, "02", "02 04", 10},
        ModelCase{"3C17", false, false, "NormalPrint", "02", "00", 10, "02", "02 02", 10},
        ModelCase{"3C12", true, false, "NormalPrint2", "00", "09", 9, "00", "00 0C", 0},
        ModelCase{"3C15", true, false, "NormalPrint2", "00", "04", 4, "00", "00 0C", 6},
        ModelCase{"3C19", false, true, "NormalPrint2", "02", "01", 11, "01", "02 02", 10},
        ModelCase{"3C13", false, true, "NormalPrint2", "02", "FB", 8, "02", "02 04", 10}),
    [](const testing::TestParamInfo<ModelCase>& param) {
        return std::string("Model") + param.param.model;
    });

// ---- Print modes ---------------------------------------------------------------------------

class InkSet3C10Test : public InkSetFixture {
protected:
    // The default gives code 02 the value 3, so switching to that mode visibly moves the slider
    // from 10 to 13. A subclass that passes its own device text loses this line.
    explicit InkSet3C10Test(const QByteArray& printerExtra = {},
                            const QByteArray& deviceExtra = "Alignment.02=3\n",
                            const test::TestScheme& scheme = adjustScheme("3C10"))
        : InkSetFixture(scheme, printerExtra, deviceExtra)
    {
    }
};

TEST_F(InkSet3C10Test, ACheckBoxClickReadsItsModeAndAnUncheckReadsNothing)
{
    form.FormShow();
    takeFrames();
    auto* quality = child<QCheckBox>(form, u"chkQuality"_qs);
    quality->click();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(alignmentRead("02")));
    EXPECT_EQ(AdjustPrintMode, 3);
    // Checking one box unchecks the other, and this must not count as a second mode change: one
    // read frame went out.
    EXPECT_FALSE(child<QCheckBox>(form, u"chkNormal"_qs)->isChecked());
    EXPECT_EQ(slider()->value(), 13);
    // One waiting window comes from opening the form and one from the click.
    EXPECT_EQ(platform.ui().waiting.count(u"show T"_qs), 2);

    quality->click(); // unchecks: nothing else happens
    EXPECT_TRUE(takeFrames().isEmpty());
    // Both boxes are now unchecked, yet the last mode stays in force.
    EXPECT_EQ(AdjustPrintMode, 3);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(InkSet3C10Test, CancelInTheQuestionPrintsNothing)
{
    // Queued before the click, because the question is answered while the handler runs. Without a
    // queued answer the page is printed, as the model test shows.
    platform.ui().nextAnswers = {MessageAnswer::Cancel};
    form.btnPrnClick();
    EXPECT_TRUE(takeFrames().isEmpty());
    expectOneBox(MessageTable.Adjust, MessageTable.HintTitle, MessageIcon::Question);
}

class InkSetComboTest : public InkSetFixture {
protected:
    InkSetComboTest() : InkSetFixture(adjustScheme("3C15"), {}, "Alignment.06=0x0B\n") {}
};

TEST_F(InkSetComboTest, TheFineTuningModesRunToSixteenAndPrintTheirOwnPages)
{
    form.FormShow();
    takeFrames();
    auto* combo = child<QComboBox>(form, u"cbbDPI"_qs);
    combo->setCurrentIndex(4);
    // Entry 4 reads code 06, not 04, so the list index is not the code. This mode also widens the
    // scale from 12 to 16 before the value 0x0B shows at 11.
    form.cbbDPIChange(4);
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(alignmentRead("06")));
    EXPECT_EQ(slider()->maximum(), 16);
    EXPECT_EQ(child<TAdjustScale>(form, u"lblAdjust"_qs)->last(), 16);
    EXPECT_EQ(slider()->value(), 11);
    form.btnPrnClick();
    clock->sleepMs(5000); // the page is printed
    // The two buttons use different commands and pages: 01 05 for the check page, 02 06 for the
    // result page.
    form.btnResultClick();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(hex("1B 1D 1E 10 10 01 05 1B 1D 1F"
                                                     "1B 1D 1E 10 10 02 06 1B 1D 1F")));
    form.btnDefaultClick();
    // The default follows the mode: 8 here, against 6 in this model's opening mode.
    EXPECT_EQ(slider()->value(), 8);

    combo->setCurrentIndex(1);
    // Going back to an ordinary mode has to narrow the scale again, or positions above 12 would
    // stay on offer.
    form.cbbDPIChange(1);
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(alignmentRead("01")));
    EXPECT_EQ(slider()->maximum(), 12);
}

// ---- Refusals and failures -----------------------------------------------------------------

class OfflineInkSetTest : public InkSet3C10Test {
protected:
    OfflineInkSetTest() : InkSet3C10Test("Offline=1\n") {}
};

// Opening, printing and setting each report the missing printer for themselves, and the slider
// stays in the middle at 10 because no value came.
TEST_F(OfflineInkSetTest, NothingIsSentAndThePrinterIsNotFound)
{
    form.FormShow();
    expectOneBox(MessageTable.PrinterNotFound, MessageTable.HintTitle, MessageIcon::Error);
    form.btnPrnClick();
    expectOneBox(MessageTable.PrinterNotFound, MessageTable.HintTitle, MessageIcon::Error);
    form.btnSetClick();
    expectOneBox(MessageTable.PrinterNotFound, MessageTable.HintTitle, MessageIcon::Error);
    EXPECT_TRUE(takeFrames().isEmpty());
    EXPECT_EQ(slider()->value(), 10);
}

class BusyInkSetTest : public InkSet3C10Test {
protected:
    BusyInkSetTest() : InkSet3C10Test({}, "Busy=0-100000\n") {}
};

// The form is not opened first, so the two refusals come from the print and set handlers
// themselves.
TEST_F(BusyInkSetTest, ABusyPrinterIsSentNoPageAndNoSet)
{
    form.btnPrnClick();
    expectOneBox(MessageTable.WaitingForPrinterWork, MessageTable.HintTitle, MessageIcon::Error);
    form.btnSetClick();
    expectOneBox(MessageTable.WaitingForPrinterWork, MessageTable.HintTitle, MessageIcon::Error);
    EXPECT_TRUE(takeFrames().isEmpty());
}

class ParallelInkSetTest : public InkSet3C10Test {
protected:
    // The text opens a section for a second printer, and the body then makes that printer current.
    ParallelInkSetTest() : InkSet3C10Test("[Printer.P]\nPort=LPT1\nDriver=Veltrani T\n")
    {
        CurrentPrinter = u"P"_qs;
    }
};

TEST_F(ParallelInkSetTest, AParallelPortIsNotRead)
{
    form.FormShow();
    expectOneBox(MessageTable.PortNotSupport, MessageTable.HintTitle, MessageIcon::Error);
    // The port is updated even though the read is refused.
    EXPECT_EQ(CurrentPort, u"LPT1"_qs);
    EXPECT_TRUE(takeFrames().isEmpty());
}

// A second queue of a printer on the network port.
const QByteArray kNetworkPrinter = "[Printer.Z]\nPort=ZIZED_10.0.0.9\nDriver=Veltrani T\n";
// The first line continues the section of the fixture's own device; the network device starts
// after it and has no alignment value of its own.
const QByteArray kNetworkDevice =
    "Alignment.01=2\n[Device.z]\nBus=Network\nPort=ZIZED_10.0.0.9\nModelCode=3C10\n";

// Works on the second printer, Z. globalExtra reaches the scheme, so a subclass can change a
// global setting without repeating the rest.
class NetworkInkSetTest : public InkSet3C10Test {
protected:
    explicit NetworkInkSetTest(const QByteArray& globalExtra = {})
        : InkSet3C10Test(kNetworkPrinter, kNetworkDevice,
                         adjustScheme("3C10", rangeRule(-10, 10), "1B 1D 1E 11 02 01", globalExtra))
    {
        CurrentPrinter = u"Z"_qs;
    }
    // Returns what device z got since the last call, by remembering how much of its record was
    // already seen.
    QByteArray networkFrames()
    {
        const QByteArray all = sentFrames(u"z"_qs);
        const QByteArray fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }
    qsizetype m_seen = 0;
};

TEST_F(NetworkInkSetTest, OpeningOnTheNetworkPortCannotReadButPrintAndSetGoOut)
{
    form.FormShow();
    expectOneBox(MessageTable.PrinterStatusError, MessageTable.ErrorTitle, MessageIcon::Warning);
    EXPECT_TRUE(networkFrames().isEmpty());
    form.btnPrnClick();
    boxes().clear();
    clock->sleepMs(5000);
    EXPECT_EQ(spacedHex(networkFrames()), spacedHex(hex("1B 1D 1E 10 10 01 01 1B 1D 1F")));
    slider()->setValue(15);
    // Position 15 is the value 5. The printer gets open, set and close but no read, so there is
    // neither a success box nor an error, and the slider stays where the user put it.
    form.btnSetClick();
    // The write went out; its read-back cannot be made, so nothing is said.
    EXPECT_EQ(spacedHex(networkFrames()),
              spacedHex(kOpen + hex("1B 1D 1E 11 02 01 01 05 1B 1D 1F") + kClose));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(slider()->value(), 15);
}

class UnconfirmedNetworkInkSetTest : public NetworkInkSetTest {
protected:
    UnconfirmedNetworkInkSetTest() : NetworkInkSetTest("AffirmReadDisable=1\n") {}
};

// With AffirmReadDisable the dialog sends no read at all on this port: opening is silent, and the
// frames after the set hold nothing but the set. Success is reported on the write alone, and the
// slider goes back from 15 to 10.
TEST_F(UnconfirmedNetworkInkSetTest, ASetIsConfirmedWithoutReadBackAndShowsTheValueHeldBefore)
{
    form.FormShow();
    EXPECT_TRUE(boxes().isEmpty());
    slider()->setValue(15);
    form.btnSetClick();
    EXPECT_EQ(spacedHex(networkFrames()),
              spacedHex(kOpen + hex("1B 1D 1E 11 02 01 01 05 1B 1D 1F") + kClose));
    expectOneBox(MessageTable.SetPrinterSuccessI, MessageTable.HintTitle,
                 MessageIcon::Information);
    EXPECT_EQ(slider()->value(), 10);
}

class FarValueInkSetTest : public InkSet3C10Test {
protected:
    FarValueInkSetTest() : InkSet3C10Test({}, "Alignment.01=15\n") {}
};

// The value 15 would be position 25. The slider stops at 20, so the info text has to name the real
// value.
TEST_F(FarValueInkSetTest, AValueBeyondTheTrackBarShowsAtItsEndAndIsNamed)
{
    form.FormShow();
    EXPECT_EQ(slider()->value(), 20);
    EXPECT_EQ(info(), u"Explain 0\n\n"_qs + MessageTable.CurrentValue + u" 15"_qs);
}

class BadReplyInkSetTest : public InkSet3C10Test,
                           public testing::WithParamInterface<const char*> {
protected:
    BadReplyInkSetTest() : InkSet3C10Test({}, GetParam()) {}
};

TEST_P(BadReplyInkSetTest, SaysTheParameterWasNotReadAndKeepsTheTrackBar)
{
    form.FormShow();
    expectOneBox(MessageTable.PrinterStatusError, MessageTable.ErrorTitle, MessageIcon::Warning);
    EXPECT_EQ(slider()->value(), 10);
}

// Three ways for a reply to fail: none comes, two bytes that are no answer come, or five bytes
// come and the rest is late. All three must end in the same message.
INSTANTIATE_TEST_SUITE_P(Replies, BadReplyInkSetTest,
                         testing::Values("DropReplies=1\n", "Garbage=00 11\n",
                                         "ChunkBytes=5\nChunkInterval=100000\n"));

// ---- The item's rule -----------------------------------------------------------------------

class ShortRuleInkSetTest : public InkSet3C10Test {
protected:
    ShortRuleInkSetTest() : InkSet3C10Test({}, {}, adjustScheme("3C10", rangeRule(-10, 0))) {}
};

// The rule -10 to 0 has 11 values, so positions run from 0 to 10 and the last label is 0. Setting
// the last one sends the byte 00, which shows that the end of the shorter scale still matches its
// rule value.
TEST_F(ShortRuleInkSetTest, PositionsWithoutARuleValueAreNotOffered)
{
    form.FormShow();
    takeFrames();
    EXPECT_EQ(slider()->maximum(), 10);
    EXPECT_EQ(child<TAdjustScale>(form, u"lblAdjust"_qs)->last(), 0);
    slider()->setValue(10);
    form.btnSetClick();
    EXPECT_EQ(spacedHex(takeFrames()),
              spacedHex(kOpen + hex("1B 1D 1E 11 02 01 01 00 1B 1D 1F") + kClose +
                        alignmentRead("01")));
}

// Takes a whole scheme as its parameter, since the fault lies in the item and not in the printer.
class IncompleteItemInkSetTest : public InkSet3C10Test,
                                 public testing::WithParamInterface<test::TestScheme> {
protected:
    IncompleteItemInkSetTest() : InkSet3C10Test({}, {}, GetParam()) {}
};

// The set is refused before the opening frame is sent, so the printer is not left between open and
// close.
TEST_P(IncompleteItemInkSetTest, ASetIsRefusedWithAClearMessageAndNothingSent)
{
    form.btnSetClick();
    expectOneBox(DesignCaptions.SchemeItemIncomplete, MessageTable.HintTitle, MessageIcon::Error);
    EXPECT_TRUE(takeFrames().isEmpty());
}

// One row has an empty rule, one a blank set instruction, and one an instruction with a doubled
// space that ends after three bytes.
INSTANTIATE_TEST_SUITE_P(Items, IncompleteItemInkSetTest,
                         testing::Values(adjustScheme("3C10", ""), // no values
                                         adjustScheme("3C10", rangeRule(-10, 10), " "),
                                         adjustScheme("3C10", rangeRule(-10, 10), "1B  1D 1E")));

} // namespace
} // namespace ps
