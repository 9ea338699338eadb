/*
 * Runs three ink-jet maintenance dialogs against a virtual printer: feed precision, firmware
 * version and deep cleaning. The fixtures write the printer's settings and make the wanted scheme
 * item current in their constructors, before a test body creates its dialog. The body then calls
 * the dialog's handlers by hand and checks the frames the printer got, the boxes shown and the
 * state of the widgets. takeFrames and expectBox use up what they check, so the expectations have
 * to follow the order of the actions. Time is virtual, which lets the deep-cleaning tests measure
 * pauses to the millisecond.
 */
#include "InkDialogFixture.h"
#include "comm/EmbeddedJobs.h"
#include "platform/Resources.h"
#include "ui/FormChild.h"
#include "ui/item/ItemDialogChoice.h"
#include "ui/inkjet/settings/uDepthClean.h"
#include "ui/inkjet/settings/uFeedPrecision.h"
#include "ui/inkjet/settings/uFirewareVersion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace ps {
namespace {

using test::child;
using test::InkDialogFixture;

// Passed to expectBox because these boxes do not carry HintTitle, the caption it checks for when
// none is given.
const QString kNotice = u"Notice"_qs;

// Selects the feed item before the test body runs, so a dialog created there finds it current.
// deviceExtra goes into the virtual device's section and sets the values it will answer with.
class FeedPrecisionTest : public InkDialogFixture {
protected:
    explicit FeedPrecisionTest(const char* model, const QByteArray& deviceExtra)
        : InkDialogFixture(QString::fromLatin1(model), {}, deviceExtra)
    {
        selectItem(u"InkJet_FeedPrecision"_qs);
    }
    QSlider* slider(const TFormFeedPrecision& d) { return child<QSlider>(d, u"trckbrAdjust"_qs); }
    QString info(const TFormFeedPrecision& d) { return child<QLabel>(d, u"lblInfo"_qs)->text(); }
};

// The four Feed values belong to modes 0 to 3, so mode 3 starts at 4.
class ModeFeedTest : public FeedPrecisionTest {
protected:
    ModeFeedTest() : FeedPrecisionTest("3C12", "Feed=1,2,3,4\n") {}
};

TEST_F(ModeFeedTest, EveryModeIsReadAndTheChosenOneSetAndPrinted)
{
    // Nothing has been read yet at this point: the list of modes and the 0 to 12 scale come from
    // construction alone.
    TFormFeedPrecision dialog;
    auto* modes = child<QComboBox>(dialog, u"cbbDistance"_qs);
    EXPECT_EQ(modes->count(), 4);
    EXPECT_EQ(modes->itemText(3), DesignCaptions.FeedMode.arg(3));
    EXPECT_FALSE(modes->isHidden());
    EXPECT_EQ(slider(dialog)->minimum(), 0);
    EXPECT_EQ(slider(dialog)->maximum(), 12);
    EXPECT_EQ(slider(dialog)->value(), 6); // the item's default until read

    // Opening reads the four modes one after the other. The byte before each closing 1B 1D 1F is
    // the mode's index, and the answers land in m_SubItemValue under that index; the slider then
    // shows mode 0.
    dialog.FormShow();
    EXPECT_EQ(takeFrames(), "1B 1D 1E 12 16 00 00 1B 1D 1F 1B 1D 1E 12 16 00 01 1B 1D 1F "
                            "1B 1D 1E 12 16 00 02 1B 1D 1F 1B 1D 1E 12 16 00 03 1B 1D 1F");
    EXPECT_EQ(dialog.m_SubItemValue, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(slider(dialog)->value(), 1);

    modes->setCurrentIndex(3);
    // The change handler is called by hand after the index is set. It takes the value from
    // m_SubItemValue, so mode 3 shows 4 without a new read.
    dialog.cbbDistanceChange();
    EXPECT_EQ(slider(dialog)->value(), 4);
    EXPECT_EQ(takeFrames(), ""); // choosing a mode sends nothing

    slider(dialog)->setValue(7);
    dialog.btnSetClick();
    // Two frames: the set carries the mode index 03 and then the value 07, and a 10 00 01 frame
    // follows it.
    EXPECT_EQ(takeFrames(), "1B 1D 1E 11 31 00 03 07 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
    expectBox(MessageTable.SetPrinterSuccessI, MessageIcon::Information, kNotice);
    EXPECT_EQ(printer().inkjet().feed[3], 7);
    // The printer now holds 7 while the dialog's copy still says 4, so the slot tells what was
    // last read, not what was last set.
    EXPECT_EQ(dialog.m_SubItemValue[3], 4); // not updated by a set

    dialog.btnPrnClick();
    EXPECT_EQ(takeFrames(), "1B 1D 1E 10 25 00 03 1B 1D 1F");
    expectBox(MessageTable.DataSendOK_WaitPrint, MessageIcon::Information, kNotice);

    dialog.btnDefaultClick();
    // Default moves the slider back to 6 and sends nothing; the printer keeps the 7 until another
    // set.
    EXPECT_EQ(slider(dialog)->value(), 6);
    EXPECT_EQ(takeFrames(), "");
}

TEST_F(ModeFeedTest, AModeThatWasNotReadShowsTheScalesEndAndSaysSo)
{
    printer().dropNextReplies(3); // modes 0, 1 and 2 get no answer
    TFormFeedPrecision dialog;
    dialog.btnReadClick();
    // A failed read leaves -1 in its own slot and the loop goes on, so mode 3 still gets its 4
    // after three misses.
    EXPECT_EQ(dialog.m_SubItemValue, (std::vector<int32_t>{-1, -1, -1, 4}));
    auto* modes = child<QComboBox>(dialog, u"cbbDistance"_qs);
    modes->setCurrentIndex(2);
    dialog.cbbDistanceChange();
    // The -1 lies below the scale and shows as 0. The info text has to say so, because 0 is also a
    // position a mode can really have.
    EXPECT_EQ(slider(dialog)->value(), 0);
    EXPECT_TRUE(info(dialog).endsWith(DesignCaptions.FeedValueNotRead.arg(0)));
    modes->setCurrentIndex(3);
    dialog.cbbDistanceChange();
    EXPECT_EQ(slider(dialog)->value(), 4);
    EXPECT_FALSE(info(dialog).contains(DesignCaptions.FeedValueNotRead.arg(0)));
    EXPECT_TRUE(boxes().isEmpty());
}

// One row: the text of the printer's Vertical setting, the number the dialog should keep after
// reading it, the slider position for that number, and whether the info text must say that the
// number lies off the scale.
struct OneModeCase {
    const char* vertical;
    int32_t slot;
    int shown;
    bool outside;
};

// Model 3C10 has a single feed value instead of one per mode, taken from the device's Vertical
// setting.
class OneModeFeedTest : public FeedPrecisionTest, public testing::WithParamInterface<OneModeCase> {
protected:
    OneModeFeedTest()
        : FeedPrecisionTest("3C10", QByteArray("Vertical=") + GetParam().vertical + "\n")
    {
    }
};

// The rows sit on both sides of the limit: 0xC8 is 200 and stays 200, while 0xC9 is 201 and
// becomes 201 - 256 = -55. Both lie off the scale and show at its ends, 5 and -5.
TEST_P(OneModeFeedTest, TheLowByteReadsSignedAboveTwoHundred)
{
    const OneModeCase& c = GetParam();
    TFormFeedPrecision dialog;
    EXPECT_TRUE(child<QComboBox>(dialog, u"cbbDistance"_qs)->isHidden());
    dialog.FormShow();
    EXPECT_EQ(takeFrames(), "1B 1D 1E 12 14 00 1B 1D 1F");
    // With one mode the vector has exactly one slot, and it keeps the number as read, not the
    // clamped one the slider shows.
    EXPECT_EQ(dialog.m_SubItemValue, (std::vector<int32_t>{c.slot}));
    EXPECT_EQ(slider(dialog)->value(), c.shown);
    EXPECT_EQ(info(dialog).contains(DesignCaptions.FeedValueOutside.arg(c.slot).arg(c.shown)),
              c.outside);

    slider(dialog)->setValue(-5);
    dialog.btnSetClick();
    // The frame has no mode index here, just the value byte: -5 is sent as 256 - 5 = 251, or FB.
    EXPECT_EQ(takeFrames(), "1B 1D 1E 11 31 00 FB 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
    EXPECT_EQ(printer().inkjet().vertical, -5);
    dialog.btnPrnClick();
    EXPECT_EQ(takeFrames(), "1B 1D 1E 10 25 00 1B 1D 1F");
}

INSTANTIATE_TEST_SUITE_P(Values, OneModeFeedTest,
                         testing::Values(OneModeCase{"0xC9", -55, -5, true},
                                         OneModeCase{"0xC8", 200, 5, true},
                                         OneModeCase{"-2", -2, -2, false},
                                         OneModeCase{"3", 3, 3, false}));

// Built straight on InkDialogFixture because Offline=1 goes into the printer's section, which
// FeedPrecisionTest leaves empty.
class OfflineFeedTest : public InkDialogFixture {
protected:
    OfflineFeedTest() : InkDialogFixture(u"3C12"_qs, "Offline=1\n")
    {
        selectItem(u"InkJet_FeedPrecision"_qs);
    }
};

TEST_F(OfflineFeedTest, ReadingNamesTheMissingPrinter)
{
    TFormFeedPrecision dialog;
    dialog.btnReadClick();
    // The caption is the printer's name, P, so the user can tell which printer was not found.
    expectBox(MessageTable.PrinterNotFound, MessageIcon::Warning, u"P"_qs);
    EXPECT_EQ(takeFrames(), "");
    EXPECT_EQ(platform.ui().processCalls, 0); // no settling pause after a failed read
}

// ---- firmware version ----

class FirmwareTest : public InkDialogFixture {
protected:
    // A subclass that passes its own text replaces the Firmware line rather than adding to it.
    explicit FirmwareTest(const QByteArray& deviceExtra = "Firmware=V0102.0005 2025-08-01\n")
        : InkDialogFixture(u"3C10"_qs, {}, deviceExtra)
    {
        selectItem(u"Ink_FirewareVersion"_qs);
    }
    QString version(const TFormFirewareVersion& d)
    {
        return child<QLineEdit>(d, u"edtFirewareVersion"_qs)->text();
    }
};

TEST_F(FirmwareTest, TheVersionTextComesFromTheReply)
{
    TFormFirewareVersion dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Firmware version"_qs);
    dialog.FormShow();
    EXPECT_EQ(takeFrames(), "1B 1D 1E 12 01 1B 1D 1F");
    EXPECT_EQ(version(dialog), u"V0102.0005 2025-08-01"_qs);
    // A reply that does not come empties the box, without a message.
    printer().dropNextReplies(1);
    // The box still holds the version from the first read, so an empty text here proves that a
    // failed update clears it instead of leaving an old version on view.
    dialog.btnUpdateClick();
    EXPECT_EQ(version(dialog), u""_qs);
    EXPECT_TRUE(boxes().isEmpty());
}

class ShortFirmwareReplyTest : public FirmwareTest {
protected:
    // Seven bytes come, the eighth only much later.
    ShortFirmwareReplyTest() : FirmwareTest("ChunkBytes=7\nChunkInterval=600000\n") {}
};

TEST_F(ShortFirmwareReplyTest, ASevenByteReplyShowsAnEmptyBox)
{
    TFormFirewareVersion dialog;
    dialog.btnUpdateClick();
    EXPECT_EQ(version(dialog), u""_qs);
    EXPECT_TRUE(boxes().isEmpty());
}

// ---- deep cleaning ----

class DepthCleanTest : public InkDialogFixture {
protected:
    explicit DepthCleanTest(const QByteArray& printerExtra = {})
        : InkDialogFixture(u"3C12"_qs, printerExtra)
    {
        selectItem(u"Ink_Deepclean_3C12_BG"_qs);
    }
};

TEST_F(DepthCleanTest, OnlyTheThreeStepModelsOpenIt)
{
    // The same item is tried with three models, so the model alone makes the difference: 3C12 and
    // 3C15 get the deep-cleaning dialog, 3C10 the general one.
    TSettingItem item;
    SchemeOptions->GetItem(99, CurrentItem, item);
    EXPECT_EQ(ItemDialogFor(item, u"3C12"_qs), ItemDialog::DeepCleaning);
    EXPECT_EQ(ItemDialogFor(item, u"3C15"_qs), ItemDialog::DeepCleaning);
    EXPECT_EQ(ItemDialogFor(item, u"3C10"_qs), ItemDialog::ItemSettingOrWizard);
}

TEST_F(DepthCleanTest, TheThreeStepsCleanPrintTheJobAndCleanAgain)
{
    TForm_DepthClean dialog;
    EXPECT_EQ(dialog.item_name, u"Ink_Deepclean_3C12_BG"_qs);
    // Opening writes the job to a file named after item_name, with .prn added; the contents come
    // from the resource of the same name in capitals.
    dialog.FormShow();
    EXPECT_EQ(dialog.m_DepthWash_prn,
              JobExtractionFolder() + u"Ink_Deepclean_3C12_BG.prn"_qs);
    const QByteArray job = Resources::find(u"INK_DEEPCLEAN_3C12_BG"_qs).value_or("");
    // Without this stop an absent resource would give an empty job, and the comparisons below
    // could pass without proving that a job was sent.
    ASSERT_FALSE(job.isEmpty());
    EXPECT_EQ(readFile(dialog.m_DepthWash_prn), job);

    const int64_t start = clock->monotonicMs();
    dialog.btnSetClick();
    expectBox(MessageTable.DeepClean2, MessageIcon::Information);
    // Everything the printer received, in order: the job carries a cleaning frame of its own.
    QByteArray received;
    // The transcript holds the raw bytes of both frames and job, so joining its entries shows the
    // order across the three steps.
    for (const auto& entry : printer().transcript())
        received += entry.bytes;
    const QByteArray clean = QByteArray::fromHex("1B1D1E10021B1D1F");
    // The sizes are compared first, so a mismatch reports two numbers; the comparison of contents
    // below reports just true or false.
    EXPECT_EQ(received.size(), clean.size() + job.size() + clean.size());
    EXPECT_TRUE(received == clean + job + clean);
    EXPECT_EQ(platform.ui().waiting,
              (QStringList{u"show P"_qs, u"text "_qs + MessageTable.WorkingStep + u" 1"_qs,
                           u"text "_qs + MessageTable.WorkingStep + u" 2"_qs,
                           u"text "_qs + MessageTable.WorkingStep + u" 3"_qs, u"hide"_qs}));
    // The first cleaning is waited for, then 5 s and 2 s more.
    EXPECT_GE(clock->monotonicMs() - start,
              printer().config().durations.deepCleaningMs + 7000);
    EXPECT_TRUE(boxes().isEmpty()); // no closing message
}

// The waiting window's labels with the virtual time each was shown at; the printer is unplugged
// once the second step's label shows, so that the job cannot be sent.
class UnplugAtStepTwo : public RecordingUiServices {
public:
    UnplugAtStepTwo(vprinter::VirtualPrinter& printer, VirtualClock& clock)
        : m_printer(printer), m_clock(clock)
    {
    }
    // The label is recorded and timed before the cable is pulled. The first cleaning has already
    // gone out by then, and the job is the first thing that meets the unplugged printer.
    void setWaitingText(const QString& text) override
    {
        RecordingUiServices::setWaitingText(text);
        shownAt.append(m_clock.monotonicMs());
        if (text == MessageTable.WorkingStep + u" 2"_qs)
            m_printer.setUnplugged(true);
    }
    void hideWaiting() override
    {
        RecordingUiServices::hideWaiting();
        hiddenAt = m_clock.monotonicMs();
    }
    // Holds one time per label, in the order shown, so its last entry belongs to the last label.
    // hiddenAt stays -1 until the window is hidden.
    QList<int64_t> shownAt;
    int64_t hiddenAt = -1;

private:
    vprinter::VirtualPrinter& m_printer;
    VirtualClock& m_clock;
};

// A step that cannot be sent shows its failure for the 2 seconds of its pause, no longer: the
// 10 ms pause belongs to the working steps' labels.
TEST_F(DepthCleanTest, AStepThatCannotBeSentShowsItsFailureForTwoSeconds)
{
    TForm_DepthClean dialog;
    dialog.FormShow();
    // ScopedUi owns the object; the plain pointer is kept to read its records and is valid while
    // scoped lives.
    auto* ui = new UnplugAtStepTwo(printer(), *clock);
    const ScopedUi scoped{std::unique_ptr<UiServices>(ui)};
    dialog.btnSetClick();
    // Has to stop the test on a mismatch, since the line after it takes shownAt.last(). The list
    // also shows that step 3 is not tried once step 2 has failed.
    ASSERT_EQ(ui->waiting,
              (QStringList{u"show P"_qs, u"text "_qs + MessageTable.WorkingStep + u" 1"_qs,
                           u"text "_qs + MessageTable.WorkingStep + u" 2"_qs,
                           u"text "_qs + MessageTable.OperationFail + u" 2"_qs, u"hide"_qs}));
    EXPECT_EQ(ui->hiddenAt - ui->shownAt.last(), 2000);
}

TEST_F(DepthCleanTest, AMissingJobIsSaidAndNothingIsSent)
{
    TForm_DepthClean dialog;
    // Changed before FormShow, which looks up the job by this name.
    dialog.item_name = u"Ink_Deepclean_3C99"_qs;
    dialog.FormShow();
    EXPECT_EQ(dialog.m_DepthWash_prn, u""_qs);
    dialog.btnSetClick();
    expectBox(DesignCaptions.DeepCleanJobMissing.arg(u"Ink_Deepclean_3C99"_qs),
              MessageIcon::Error);
    EXPECT_EQ(takeFrames(), "");
    EXPECT_TRUE(platform.ui().waiting.isEmpty());
}

class QueuedJobDepthCleanTest : public DepthCleanTest {
protected:
    QueuedJobDepthCleanTest() : DepthCleanTest("Jobs=0x20\n") {}
};

TEST_F(QueuedJobDepthCleanTest, NothingIsSentWhileAJobIsQueued)
{
    TForm_DepthClean dialog;
    dialog.FormShow();
    dialog.btnSetClick();
    // The confirmation comes first and the queue is checked after it, which makes two boxes. The
    // stop protects the access to boxes()[1].
    ASSERT_EQ(boxes().size(), 2) << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[0].text, MessageTable.DeepClean2);
    EXPECT_EQ(boxes()[1].text, MessageTable.mPrintQueue);
    EXPECT_EQ(boxes()[1].icon, MessageIcon::Error);
    EXPECT_EQ(takeFrames(), "");
    // Checked besides the frames because the transcript would also show the job's own bytes.
    EXPECT_TRUE(printer().transcript().empty());
    EXPECT_TRUE(platform.ui().waiting.isEmpty());
}

} // namespace
} // namespace ps
