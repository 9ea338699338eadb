/*
 * Runs the maintenance dialog's actions (cleanings, nozzle checks, head and cartridge changes)
 * against a virtual printer and a virtual clock. A test opens an item through the fixture, calls
 * the click handlers, then compares the frames and data the printer received, the message boxes,
 * the time that passed and the stored record of cleanings. The order matters: answers to questions
 * and to the serial number dialog are prepared before the click that needs them, and takeEntries()
 * hands out what arrived since its last call. Later fixtures vary the configuration to get
 * printers that are busy, on a network port or unable to take a command.
 */
#include "ui/item/InkActions.h"
#include "FormChild.h"
#include "UiFixture.h"
#include "comm/EmbeddedJobs.h"
#include "comm/ExchangeGuard.h"
#include "platform/Resources.h"
#include "ui/common/FormSupport.h"
#include "ui/common/Mnemonics.h"
#include "ui/item/uHeadsn.h"
#include "ui/item/uSetItem.h"
#include "scheme/ProcessValues.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace ps {
namespace {

using test::child;
using test::TestItem;
using test::TestScheme;

// The maintenance page: one item of every action and nozzle-check variant, the wizards, and a
// stem the program has no pictures of.
enum Item {
    // open() stores the enumerator in CurrentItem as the item's position, so the order here must
    // match the maintenance list in inkScheme(). Check3C10, for example, is 3, and
    // Ink_Holecheck3C10 is the fourth entry there. An item added to one list needs its counterpart
    // at the same place in the other.
    Clean,
    Deepclean,
    Bearing,
    Check3C10,
    Check3C12,
    Check3C13,
    Check3C16,
    Check3C17,
    Check3C18,
    CheckOther,
    Changehead,
    ChangeheadA,
    Changebox,
    ChangeboxA,
    NoPictures
};

TestScheme inkScheme(const QByteArray& model = "3C10")
{
    // Icon and name are separate because several items share an icon and differ in the name alone:
    // the seven nozzle checks all have the icon Ink_Holecheck. The last item pairs a known icon
    // with a name that has no pictures.
    const auto item = [](const QByteArray& icon, const QByteArray& name) {
        TestItem i;
        i.icon = icon;
        i.name = name;
        i.rule = "0=Start";
        return i;
    };
    TestScheme scheme;
    scheme.settingCommand = model;
    scheme.maintenance = {
        item("Ink_Clean", "Ink_Clean"),
        item("Ink_Deepclean", "Ink_Deepclean"),
        item("Ink_Bearing_Clean", "Ink_Bearing_Clean"),
        item("Ink_Holecheck", "Ink_Holecheck3C10"),
        item("Ink_Holecheck", "Ink_Holecheck3C12"),
        item("Ink_Holecheck", "Ink_Holecheck3C13"),
        item("Ink_Holecheck", "Ink_Holecheck3C16"),
        item("Ink_Holecheck", "Ink_Holecheck3C17"),
        item("Ink_Holecheck", "Ink_Holecheck3C18"),
        item("Ink_Holecheck", "Ink_HolecheckXY"),
        item("Ink_Changehead", "Ink_Changehead"),
        item("Ink_Changehead", "Ink_ChangeheadA"),
        item("Ink_Changebox", "Ink_Changebox"),
        item("Ink_Changebox", "Ink_ChangeboxA"),
        item("Ink_Clean", "Ink_Unpictured"),
    };
    return scheme;
}

// How long the virtual printer stays at work, in milliseconds. The time limits in the tests follow
// from these values, such as the 30 s of a head cleaning and the 50 s of a deep cleaning, so a
// change here must be carried over to them.
constexpr char kTimings[] = "CleaningTime=30000\nDeepCleaningTime=50000\nHeadChangeTime=20000\n"
                            "CartridgeChangeTime=10000\n";

// Answers the head serial number dialog that the next click opens, as a user typing `serial`
// and pressing OK; a refused serial leaves the dialog closed without one.
void answerHeadSerial(const QString& serial)
{
    // The click blocks inside the modal dialog, so the answer has to be queued beforehand; the
    // zero timer fires once the dialog's event loop runs. The serial is captured by value because
    // this function has returned by then.
    QTimer::singleShot(0, [serial] {
        auto* form = qobject_cast<THeadSNForm*>(QApplication::activeModalWidget());
        // Some other window, or none, may be the active modal one when the timer fires; then
        // nothing is answered.
        if (!form)
            return;
        form->findChild<QLineEdit*>(u"edtSN"_qs)->setText(serial);
        form->btnOKClick();
        // A dialog that is still visible has refused the serial. It must be closed here, or its
        // modal loop would keep the click from returning.
        if (form->isVisible())
            form->reject();
    });
}

// Records, on the virtual clock, when the waiting window opens and closes.
class TimedUi : public RecordingUiServices {
public:
    // The clock is held by reference and must outlive this object. The tests pass the fixture's
    // clock, which lives longer than the ScopedUi that owns the recorder.
    explicit TimedUi(const Clock& clock) : m_clock(clock) {}
    void showWaiting(const QString& printerName) override
    {
        RecordingUiServices::showWaiting(printerName);
        shown.append(m_clock.monotonicMs());
    }
    void hideWaiting() override
    {
        RecordingUiServices::hideWaiting();
        hidden.append(m_clock.monotonicMs());
    }
    // The longest time between `from` and `until` that passed with no waiting window up.
    int64_t longestUnshown(int64_t from, int64_t until) const
    {
        // `open` is the moment the current gap without a window began. From 0 until 10, with a
        // window shown at 2 and hidden at 7, the gaps are 2 - 0 and 10 - 7, so the result is 3. A
        // window that was not hidden sets `open` to `until` and leaves no gap after it. With no
        // window at all the result is the whole span.
        int64_t longest = 0;
        int64_t open = from;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            longest = std::max(longest, shown[i] - open);
            open = i < hidden.size() ? hidden[i] : until;
        }
        return std::max(longest, until - open);
    }
    // Entry i of both lists belongs to the same window, which holds as long as showing and hiding
    // alternate; `hidden` is one shorter while a window is up.
    QList<int64_t> shown, hidden;

private:
    const Clock& m_clock;
};

class InkActionsTest : public test::UiFixture {
protected:
    // The extra texts are appended to the configuration: `printerExtra` after the printer's record
    // of cleanings, `deviceExtra` after the timings. Each must therefore consist of complete
    // lines. The record starts with a count of 0, which many expectations below rely on.
    explicit InkActionsTest(const QByteArray& printerExtra = {}, const QByteArray& deviceExtra = {},
                            const QByteArray& model = "3C10")
        : UiFixture(inkScheme(model), inkScheme(model),
                    "Data.TimeData=2017/08/09 10:10:33 0\n" + printerExtra, kTimings + deviceExtra)
    {
        // Page and item are globals that the dialog works from. This page goes with the scheme's
        // maintenance items, and open() then needs to set the item alone.
        CurrentPage = 99;
        // The serial number is a global too, so one left by an earlier test in the same process
        // would show up in this one.
        HeadSerialNumber.clear();
    }

    // The dialog of a maintenance item, shown as the main view shows it.
    std::unique_ptr<TfrmSetItem> open(Item item)
    {
        // The item has to be current before the dialog is built and shown, since it is not passed
        // to either call.
        CurrentItem = item;
        auto dialog = std::make_unique<TfrmSetItem>();
        dialog->show();
        // Drops whatever reached the printer up to now, so that the next takeEntries() holds just
        // what the test's own clicks caused.
        takeEntries();
        return dialog;
    }
    QPushButton* button(const TfrmSetItem& dialog, const char16_t* name)
    {
        return child<QPushButton>(dialog, QString::fromUtf16(name));
    }
    // The record is one text of date, time and count, such as "2017/08/09 10:10:33 0", kept in the
    // data of printer T.
    QString timeData() { return site->printerData(u"T"_qs).value(u"TimeData"_qs); }
    void setTimeData(const QString& text)
    {
        site->printerData(u"T"_qs).insert(u"TimeData"_qs, text);
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (const auto& box : platform.ui().boxes)
            texts.append(box.text);
        return texts;
    }

    // What the printer received since the last call: "F <frame>" and "R <print data>" (data
    // longer than 16 bytes as its length).
    QStringList takeEntries()
    {
        QStringList entries;
        const auto& transcript = device(u"t"_qs).transcript();
        // Reading resumes at the index where the last call stopped: with 3 entries seen and 5 in
        // the transcript, entries 3 and 4 are returned. A second call right after it returns an
        // empty list, which is how tests show that nothing was sent.
        for (size_t i = m_seen; i < transcript.size(); ++i) {
            const auto& e = transcript[i];
            const bool frame = e.kind == vprinter::TranscriptEntry::Frame;
            // Frames are written out whole whatever their length, because tests compare them byte
            // by byte; the 16-byte limit applies to print data, where a job would otherwise fill
            // the failure message.
            entries.append(QString::fromLatin1(frame ? "F " : "R ") +
                           (frame || e.bytes.size() <= 16
                                ? QString::fromLatin1(test::spacedHex(e.bytes))
                                : QStringLiteral("%1 bytes").arg(e.bytes.size())));
        }
        m_seen = transcript.size();
        takeFrames();
        return entries;
    }

private:
    size_t m_seen = 0;
};

// A head cleaning is sent without a question, adds one to the count and keeps the stored date. The
// cases starting at 9 and 10 show that the count is handled as a number and may grow by a digit: 9
// becomes 10, then 11.
TEST_F(InkActionsTest, HeadCleaningWaitsWhileThePrinterCleansAndCountsIt)
{
    const struct {
        const char16_t* before;
        const char16_t* after;
    } cases[] = {
        {u"2017/08/09 10:10:33 0", u"2017/08/09 10:10:33 1"},
        {u"2017/08/09 10:10:33 9", u"2017/08/09 10:10:33 10"},
        {u"2017/08/09 10:10:33 10", u"2017/08/09 10:10:33 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.before).toStdString());
        setTimeData(QString::fromUtf16(c.before));
        // The ScopedUi owns the recorder through its unique_ptr; the plain pointer is kept to read
        // the records and is valid until the end of this pass of the loop.
        auto* timed = new TimedUi(*clock);
        const ScopedUi scopedUi{std::unique_ptr<UiServices>(timed)};
        TimedUi& ui = *timed;
        auto dialog = open(Clean);
        const int64_t start = clock->monotonicMs();
        dialog->btnInksetClick();
        const int64_t end = clock->monotonicMs();
        EXPECT_EQ(takeEntries(), QStringList{u"F 1B 1D 1E 10 01 1B 1D 1F"_qs});
        // The printer cleans for 30 s; polled once a second after the 1 s and 4 s pauses.
        EXPECT_GE(end - start, 30000);
        // The upper limit leaves 2 s beyond the cleaning itself, room for the last one-second poll
        // that notices the printer has finished.
        EXPECT_LE(end - start, 32000);
        EXPECT_EQ(device(u"t"_qs).lptStatus(end), 0x18);
        // A single pair means that one window stays up through the pauses and the polling, instead
        // of being closed and reopened between them.
        EXPECT_EQ(ui.waiting, (QStringList{u"show T"_qs, u"hide"_qs}));
        EXPECT_LE(ui.longestUnshown(start, end), 1000);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, MessageTable.CleanFinish);
        EXPECT_EQ(ui.boxes[0].caption, MessageTable.HintTitle);
        EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Information);
        EXPECT_EQ(timeData(), QString::fromUtf16(c.after));
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
} // namespace ps

namespace ps {
namespace {

// Adds the "F " mark that takeEntries() puts before a frame, so that expected and received frames
// can be compared as text.
QString frameText(const char* hex)
{
    return u"F "_qs + QString::fromLatin1(hex);
}

// Deep cleaning asks first, and Cancel leaves both the printer and the dialog as they were. Going
// ahead sends the command, waits, and replaces the stored date, unlike a head cleaning, which
// keeps it. The second part checks the 12-hour interval against that date.
TEST_F(InkActionsTest, DeepCleaningNotesTheTimeAndKeepsItsInterval)
{
    auto dialog = open(Deepclean);
    const QDateTime now = clock->utcNow(); // bias 0: the wall clock is UTC
    platform.ui().nextAnswers = {MessageAnswer::Cancel};
    dialog->btnInksetClick();
    EXPECT_TRUE(takeEntries().isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    const int64_t start = clock->monotonicMs();
    // The one prepared answer was used up by the first click, so this question gets the recorder's
    // default answer, which lets the cleaning go ahead.
    dialog->btnInksetClick();
    EXPECT_EQ(takeEntries(), QStringList{frameText("1B 1D 1E 10 02 1B 1D 1F")});
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.DeepClean, MessageTable.DeepClean,
                                       MessageTable.DeepCleanFinish}));
    // `now` was read before the 50 s of cleaning, so the stored time is that of the start, not of
    // the end. The count goes from 0 to 2 here, where a head cleaning takes it from 0 to 1.
    EXPECT_EQ(timeData(), now.toString(u"yyyy/MM/dd HH:mm:ss"_qs) + u" 2"_qs);
    EXPECT_GE(clock->monotonicMs() - start, 50000); // the printer cleans for 50 s
    EXPECT_FALSE(dialog->isVisible());

    // Within 12 hours of the stored cleaning another is refused before the question; a date
    // in the future or not a date does not hold it back.
    const struct {
        QString stored;
        bool refused;
    } cases[] = {
        {clock->utcNow().addSecs(-11 * 3600).toString(u"yyyy/MM/dd HH:mm:ss 4"_qs), true},
        {clock->utcNow().addSecs(-13 * 3600).toString(u"yyyy/MM/dd HH:mm:ss 4"_qs), false},
        {clock->utcNow().addSecs(3 * 3600).toString(u"yyyy/MM/dd HH:mm:ss 4"_qs), false},
        {u"yesterday at noon 4"_qs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        setTimeData(c.stored);
        platform.ui().boxes.clear();
        // Where the question does come, Cancel keeps the cleaning from running, so the stored text
        // stays as set and no time passes before the next case.
        platform.ui().nextAnswers = {MessageAnswer::Cancel};
        auto again = open(Deepclean);
        again->btnInksetClick();
        // Either way there is a single box, and its text tells the refusal from the question. With
        // a cleaning 11 hours old the interval message appears; at 13 hours the question does.
        ASSERT_EQ(platform.ui().boxes.size(), 1);
        EXPECT_EQ(platform.ui().boxes[0].text,
                  c.refused ? MessageTable.DeepCleanInterval : MessageTable.DeepClean);
        EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Information);
        EXPECT_TRUE(takeEntries().isEmpty());
        EXPECT_EQ(timeData(), c.stored);
        EXPECT_TRUE(again->isVisible());
    }
}

TEST_F(InkActionsTest, BearingCleaningAsksThenSends)
{
    auto dialog = open(Bearing);
    platform.ui().nextAnswers = {MessageAnswer::Cancel};
    dialog->btnInksetClick();
    EXPECT_TRUE(takeEntries().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    dialog->btnInksetClick();
    EXPECT_EQ(takeEntries(), QStringList{frameText("1B 1D 1E 10 06 1B 1D 1F")});
    // The question appears once for each click and no closing message follows, in contrast to head
    // and deep cleaning.
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.BearingClean, MessageTable.BearingClean}));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(InkActionsTest, EveryNozzleCheckSendsItsJobAndFrames)
{
    const QString nozzle = frameText("1B 1D 1E 10 09 81 1B 1D 1F");
    const struct {
        Item item;
        // A null pointer stands for a check that prints no job, and the printer's job list must
        // then stay as long as it was.
        const char16_t* job; // the built-in job printed, or none
        QStringList after;   // what the printer receives after the job
        int64_t waitedMs;
    } cases[] = {
        {Check3C10, u"HOLECHECK3C10_2", {nozzle, u"R 0C"_qs}, 13000},
        {Check3C13, u"HOLECHECK3C13", {nozzle, u"R 0C"_qs}, 14000},
        {Check3C17, u"HOLECHECK3C17", {}, 0},
        {Check3C18, u"HOLECHECK3C18", {}, 0},
        {Check3C16, nullptr, {nozzle}, 0},
        {Check3C12, nullptr, {frameText("1B 1D 1E 10 09 00 1B 1D 1F")}, 0},
        {CheckOther, u"", {}, 0}, // an empty job
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.item));
        clock->advanceMs(60000); // the page before is out
        // A fresh recorder for each case keeps the boxes and window times of one check out of the
        // next.
        auto* timed = new TimedUi(*clock);
        const ScopedUi scopedUi{std::unique_ptr<UiServices>(timed)};
        auto dialog = open(c.item);
        const size_t jobsBefore = device(u"t"_qs).jobs().size();
        const int64_t start = clock->monotonicMs();
        dialog->btnInksetClick();
        const int64_t end = clock->monotonicMs();
        const QStringList entries = takeEntries();
        const auto& jobs = device(u"t"_qs).jobs();
        if (c.job) {
            ASSERT_EQ(jobs.size(),
                      std::min(jobsBefore + 1, vprinter::VirtualPrinter::kMaxJobsKept));
            const QByteArray expected = QStringView(c.job).isEmpty()
                                            ? QByteArray()
                                            : Resources::find(QString::fromUtf16(c.job)).value();
            EXPECT_EQ(jobs.back(), expected);
        } else {
            EXPECT_EQ(jobs.size(), jobsBefore);
        }
        // The job's own data comes ahead of the listed entries, so just the tail is compared. For
        // Check3C10 that is the last two entries, the nozzle frame and the byte 0C.
        EXPECT_EQ(entries.mid(entries.size() - c.after.size()), c.after);
        EXPECT_GE(end - start, c.waitedMs);
        // Half a second of tolerance is enough to notice an added pause: the checks listed with 0
        // ms must return practically at once.
        EXPECT_LE(end - start, c.waitedMs + 500);
        EXPECT_LE(timed->longestUnshown(start, end), 1000);
        EXPECT_EQ(timed->boxes.size(), 1);
        EXPECT_EQ(timed->boxes.value(0).text, MessageTable.Holecheck);
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The Clean button of a nozzle-check page sends the same frame as the head cleaning item, but it
// asks first and leaves the stored count at 0 instead of raising it to 1.
TEST_F(InkActionsTest, CleanOnTheNozzleCheckPageLeavesTheRecord)
{
    auto dialog = open(Check3C10);
    EXPECT_FALSE(button(*dialog, u"btnClean")->isHidden());
    dialog->btnCleanClick();
    EXPECT_EQ(takeEntries(), QStringList{frameText("1B 1D 1E 10 01 1B 1D 1F")});
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.Clean, MessageTable.CleanFinish}));
    EXPECT_EQ(timeData(), u"2017/08/09 10:10:33 0"_qs);
    EXPECT_FALSE(dialog->isVisible());
}

// Walks a whole head change. The first Next asks for the serial number and starts the change, the
// further ones turn pages, and OK sends the number and ends the change.
TEST_F(InkActionsTest, HeadChangeWithTheSerialNumber)
{
    auto dialog = open(Changehead);
    QPushButton* next = button(*dialog, u"btnNext");
    QPushButton* back = button(*dialog, u"btnBack");
    QPushButton* ok = button(*dialog, u"btnInkset");
    const QLabel* info = child<QLabel>(*dialog, u"lblInfo"_qs);
    EXPECT_EQ(CaptionWithoutMnemonic(next->text()), MessageTable.btnInkset);

    // Must come before the click: btnNextClick() does not return until the serial number dialog
    // has been closed.
    answerHeadSerial(u"ABC1234"_qs);
    dialog->btnNextClick();
    EXPECT_EQ(takeEntries(), (QStringList{frameText("1B 1D 1E 11 13 00 1B 1D 1F"),
                                          frameText("1B 1D 1E 10 03 1B 1D 1F")}));
    EXPECT_EQ(device(u"t"_qs).lptStatus(clock->monotonicMs()), 44);
    EXPECT_EQ(CaptionWithoutMnemonic(next->text()), MessageTable.Next);
    EXPECT_EQ(info->text(), MessageTable.Step1);
    // The first click already showed step 1, so four more reach step 5, the last, where Next gives
    // way to OK.
    for (int step = 2; step <= 5; ++step)
        dialog->btnNextClick();
    EXPECT_EQ(info->text(), MessageTable.Step5);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    // Going back from the last step must take OK away again, or the change could be finished from
    // the middle of the walk.
    dialog->btnBackClick();
    EXPECT_EQ(info->text(), MessageTable.Step4);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(back->isEnabled());
    dialog->btnNextClick();
    EXPECT_TRUE(takeEntries().isEmpty()); // walking sends nothing
    EXPECT_TRUE(platform.ui().boxes.isEmpty());

    const int64_t start = clock->monotonicMs();
    dialog->btnInksetClick();
    // The number travels as ASCII: 41 42 43 31 32 33 34 is ABC1234. Nine blanks (20) fill it up to
    // 16 characters and eight zero bytes follow. The printer keeps the 16 characters, blanks
    // included, as the next check shows. The number goes out before the frame that ends the
    // change.
    EXPECT_EQ(takeEntries(),
              (QStringList{frameText("1B 1D 1E 11 33 04 41 42 43 31 32 33 34 20 20 20 20 20 20 20 "
                                     "20 20 00 00 00 00 00 00 00 00 1B 1D 1F"),
                           frameText("1B 1D 1E 10 07 1B 1D 1F")}));
    EXPECT_EQ(device(u"t"_qs).inkjet().headSerial, QByteArray("ABC1234         "));
    EXPECT_GE(clock->monotonicMs() - start, 20000); // the printer finishes the change
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.StarorCancel, MessageTable.InkFinish}));
    EXPECT_FALSE(dialog->isVisible());
}

// Every step of every wizard can be shown on a dialog of the same kind, as the walk would show
// it, with not a word to the printer and no serial number asked.
TEST_F(InkActionsTest, AnyWizardStepIsShownWithoutThePrinter)
{
    for (const QString& stem : InkWizard::stems()) {
        const InkWizard wizard = *InkWizard::forStem(stem);
        // A wizard that changes the head needs a dialog opened for a head change, any other one a
        // dialog for a cartridge change.
        auto dialog = open(wizard.changesHead() ? Changehead : Changebox);
        QPushButton* next = button(*dialog, u"btnNext");
        QPushButton* back = button(*dialog, u"btnBack");
        QPushButton* ok = button(*dialog, u"btnInkset");
        const QLabel* info = child<QLabel>(*dialog, u"lblInfo"_qs);
        // A second walk, done on plain state without a dialog. It moves one step per pass together
        // with the page shown, and so supplies the expected state of Next, Back and OK.
        WizardView walked = WizardStart();
        for (int step = 1; step <= wizard.stepCount(); ++step) {
            SCOPED_TRACE(QStringLiteral("%1 step %2").arg(stem).arg(step).toStdString());
            walked = WizardNext(wizard, walked);
            dialog->ShowWizardStep(wizard, step);
            EXPECT_EQ(info->text(), wizard.text(step));
            EXPECT_FALSE(info->text().isEmpty());
            EXPECT_EQ(CaptionWithoutMnemonic(next->text()), MessageTable.Next);
            EXPECT_EQ(next->isEnabled(), walked.nextEnabled);
            EXPECT_EQ(back->isEnabled(), walked.backEnabled);
            EXPECT_EQ(ok->isEnabled(), walked.okEnabled);
            EXPECT_EQ(ok->isEnabled(), step == wizard.stepCount());
        }
        // Step 0 is the page before the walk: Start, with Back and OK disabled.
        dialog->ShowWizardStep(wizard, 0);
        EXPECT_EQ(CaptionWithoutMnemonic(next->text()), MessageTable.btnInkset);
        EXPECT_TRUE(next->isEnabled());
        EXPECT_FALSE(back->isEnabled());
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(takeEntries().isEmpty());
        EXPECT_TRUE(platform.ui().boxes.isEmpty());
        // The fixture cleared the number and no dialog asked for one, so it must still be empty
        // even for the head wizards.
        EXPECT_EQ(HeadSerialNumber, QString());
    }
}

// A step text longer than the box's usual lines is shown whole above the link, and the step
// picture keeps its height; the next, short step gives the room back.
TEST_F(InkActionsTest, ALongStepTextWrapsInsideTheInformationBox)
{
    const QString saved = MessageTable.Step3;
    // The message table is global. Putting the text back in a destructor covers the assertion
    // below too, which leaves the test early when it fails; a plain assignment at the end would be
    // skipped and the long text would reach later tests.
    struct Restore {
        QString text;
        ~Restore() { MessageTable.Step3 = text; }
    } restore{saved};
    MessageTable.Step3 = QStringLiteral("Unpack the new print head and remove its protective cap. "
                                        "Do not touch the nozzles or the contacts. ")
                             .repeated(3);
    const InkWizard wizard = *InkWizard::forStem(u"Changehead"_qs);
    auto dialog = open(Changehead);
    const QLabel* info = child<QLabel>(*dialog, u"lblInfo"_qs);
    const QWidget* web = child<QWidget>(*dialog, u"lblWeb"_qs);
    const QWidget* box = child<QWidget>(*dialog, u"pnlInfo"_qs);
    const QWidget* pictureArea = child<QWidget>(*dialog, u"tsb3"_qs);
    const QLabel* picture = child<QLabel>(*dialog, u"tsb3Picture"_qs);

    dialog->ShowWizardStep(wizard, 3);
    ASSERT_EQ(info->text(), MessageTable.Step3);
    // heightForWidth() gives the height the wrapped text needs at the label's present width, so a
    // smaller label would cut off lines.
    EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    EXPECT_FALSE(web->isHidden());
    EXPECT_GE(web->y(), info->y() + info->height());
    // The picture area must be as high as the unscaled picture and end above the information box;
    // the box may not grow by taking room from the picture.
    EXPECT_EQ(pictureArea->height(), picture->pixmap().height());
    EXPECT_LE(pictureArea->height(), box->y());
    const int longBox = box->height();

    // The same dialog goes back to a short text, which shows that the height is worked out anew
    // for each step and does not stay at its largest value.
    dialog->ShowWizardStep(wizard, 2);
    EXPECT_LT(box->height(), longBox);
    EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    EXPECT_EQ(pictureArea->height(), picture->pixmap().height());
}

TEST_F(InkActionsTest, CancelledHeadChangeIsAbandoned)
{
    {
        auto dialog = open(Changehead);
        answerHeadSerial(u"ABCDEFGH"_qs);
        // Reaches the last step; the first of these clicks uses the prepared serial number.
        for (int step = 1; step <= 5; ++step)
            dialog->btnNextClick();
        takeEntries();
        platform.ui().nextAnswers = {MessageAnswer::Cancel};
        dialog->btnInksetClick();
        // Two frames take the change back. The second differs from the frame that began the change
        // in one byte: 11 13 01 here, 11 13 00 at the start.
        const QStringList abandon = {frameText("1B 1D 1E 10 08 1B 1D 1F"),
                                     frameText("1B 1D 1E 11 13 01 1B 1D 1F")};
        EXPECT_EQ(takeEntries(), abandon);
        EXPECT_EQ(device(u"t"_qs).lptStatus(clock->monotonicMs()), 0x18);
        EXPECT_FALSE(dialog->isVisible());
        dialog.reset(); // the closing steps end the change once more
        EXPECT_EQ(takeEntries(), abandon);
    }
    // The question is the sole box: no finish message follows, neither after Cancel nor when the
    // dialog is destroyed.
    EXPECT_EQ(boxTexts(), QStringList{MessageTable.StarorCancel});
}

TEST_F(InkActionsTest, AHeadSerialNumberTheHeadCannotTakeIsRefused)
{
    // The first number has 6 characters and is too short. The second has 8, which is long enough,
    // but one is a letter outside ASCII. In both cases the wizard stays on its start page, with
    // Back disabled and nothing sent.
    for (const QString& serial : {u"ABC123"_qs, u"ABCDEF\u00E9G"_qs}) {
        SCOPED_TRACE(serial.toStdString());
        platform.ui().boxes.clear();
        auto dialog = open(Changehead);
        answerHeadSerial(serial);
        dialog->btnNextClick();
        EXPECT_TRUE(takeEntries().isEmpty());
        EXPECT_EQ(platform.ui().boxes.back().text, MessageTable.HeadSNError);
        EXPECT_EQ(CaptionWithoutMnemonic(button(*dialog, u"btnNext")->text()),
                  MessageTable.btnInkset);
        EXPECT_FALSE(button(*dialog, u"btnBack")->isEnabled());
    }
}

// Unlike the head change, this one asks for no serial number and starts with a single frame. The
// frame that ends it, 10 07, is the same in both.
TEST_F(InkActionsTest, CartridgeChangeOfTheSecondKind)
{
    auto dialog = open(ChangeboxA);
    dialog->btnNextClick();
    EXPECT_EQ(takeEntries(), QStringList{frameText("1B 1D 1E 10 05 1B 1D 1F")});
    // One step: OK at once.
    EXPECT_TRUE(button(*dialog, u"btnInkset")->isEnabled());
    EXPECT_FALSE(button(*dialog, u"btnNext")->isEnabled());
    EXPECT_EQ(child<QLabel>(*dialog, u"lblInfo"_qs)->text(), MessageTable.A4Step5);
    const int64_t start = clock->monotonicMs();
    dialog->btnInksetClick();
    EXPECT_EQ(takeEntries(), QStringList{frameText("1B 1D 1E 10 07 1B 1D 1F")});
    EXPECT_GE(clock->monotonicMs() - start, 2000);
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.StarorCancel, MessageTable.InkFinish}));
}

TEST_F(InkActionsTest, AStemWithoutPicturesShowsTheGeneralOne)
{
    // The picture must equal the one ItemPicture() gives for a name that certainly has none, so an
    // unknown stem gets the general picture and not an empty label.
    auto dialog = open(NoPictures);
    const QPixmap shown = child<QLabel>(*dialog, u"tsb3Picture"_qs)->pixmap();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage(), ItemPicture(u"no such picture"_qs).toImage());
}

// A printer that cannot work now: nothing is sent, and the user is told why.
struct Refusal {
    const char* name;
    const char* printerExtra;
    const char* deviceExtra;
    // A pointer to the member, not the text itself: the parameter table is built apart from the
    // tests, and the text is looked up in MessageTable when the comparison is made.
    QString TGlobalString::*message;
    bool cleanRefused; // the nozzle-check page's Clean refuses only a busy printer
};

class InkRefusalTest : public InkActionsTest, public testing::WithParamInterface<Refusal> {
protected:
    // The fixture's configuration is fixed in its constructor, so the parameter has to be read
    // here; the test body would be too late.
    InkRefusalTest() : InkActionsTest(GetParam().printerExtra, GetParam().deviceExtra) {}
};

TEST_P(InkRefusalTest, NothingIsSent)
{
    // The refusal must come before anything else an action does: before the question of the deep
    // and bearing cleanings, before the job of a nozzle check, and without touching the record.
    for (Item item : {Clean, Deepclean, Bearing, Check3C10, Changehead, ChangeboxA}) {
        SCOPED_TRACE(int(item));
        auto dialog = open(item);
        platform.ui().boxes.clear();
        dialog->btnInksetClick();
        EXPECT_TRUE(takeEntries().isEmpty());
        EXPECT_TRUE(device(u"t"_qs).jobs().empty());
        ASSERT_EQ(platform.ui().boxes.size(), 1);
        EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.*GetParam().message);
        EXPECT_EQ(platform.ui().boxes[0].icon, MessageIcon::Error);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(timeData(), u"2017/08/09 10:10:33 0"_qs);
        dialog->hide();
    }
    auto dialog = open(Check3C10);
    platform.ui().boxes.clear();
    // For the printers where Clean gets as far as its question, Cancel ends the matter there. With
    // a queued job the box is that question; with a busy printer it is the waiting message, and
    // the prepared answer changes nothing.
    platform.ui().nextAnswers = {MessageAnswer::Cancel};
    dialog->btnCleanClick();
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text,
              GetParam().cleanRefused ? MessageTable.*GetParam().message : MessageTable.Clean);
}

INSTANTIATE_TEST_SUITE_P(
    Printers, InkRefusalTest,
    testing::Values(
        Refusal{"QueuedJob", "Jobs=0x10\n", "", &TGlobalString::mPrintQueue, false},
        Refusal{"Offline", "Offline=1\n", "", &TGlobalString::PrinterNotFound, true},
        Refusal{"Busy", "", "Busy=0-999999999\n", &TGlobalString::WaitingForPrinterWork, true},
        Refusal{"NoCartridge", "", "NoInkCartridge=1\n", &TGlobalString::mNoInkBox, false}),
    [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// A printer on the maker's network port has no status byte to poll.
class NetworkInkTest : public InkActionsTest {
protected:
    // The text is appended to printer T's data, so the section headings in it end that section and
    // add a second printer N with its own device n. Both name the same port, which ties them
    // together. The record of N starts at 3, so it cannot be mistaken for that of T, which starts
    // at 0.
    NetworkInkTest()
        : InkActionsTest("\n[Printer.N]\nPort=ZIZED_10.0.0.9\nDriver=Veltrani N\n"
                         "Data.TimeData=2017/08/09 10:10:33 3\n"
                         "[Device.n]\nBus=Network\nPort=ZIZED_10.0.0.9\nModelCode=3C10\n")
    {
    }
};

TEST_F(NetworkInkTest, CleaningEndsAfterItsFixedPauses)
{
    auto dialog = open(Clean);
    // Switched after the dialog is open and before the click; the frame and the count below show
    // that the click works on the printer current at that moment.
    CurrentPrinter = u"N"_qs;
    const int64_t start = clock->monotonicMs();
    dialog->btnInksetClick();
    const int64_t waited = clock->monotonicMs() - start;
    EXPECT_GE(waited, 6000); // 1 s, the 4 s pause and one pass
    EXPECT_LT(waited, 6500);
    EXPECT_EQ(test::spacedHex(sentFrames(u"n"_qs)), "1B 1D 1E 10 01 1B 1D 1F");
    EXPECT_EQ(boxTexts(), QStringList{MessageTable.CleanFinish});
    EXPECT_EQ(site->printerData(u"N"_qs).value(u"TimeData"_qs), u"2017/08/09 10:10:33 4"_qs);
}

// A printer whose driver cannot pass a cleaning command on: the failure is the one message,
// nothing waits for a cleaning that never started, and the record of cleanings stays.
class UnsendableInkTest : public InkActionsTest, public testing::WithParamInterface<const char*> {
protected:
    UnsendableInkTest() : InkActionsTest({}, GetParam()) {}
};

// Covers the three ways to a cleaning command. Where a question comes first it is still asked,
// then the failure follows as a warning, and the dialog closes without a finish message.
TEST_P(UnsendableInkTest, OnlyTheFailureIsShownAndNothingIsCounted)
{
    const struct {
        Item item;
        // A pointer to the handler lets the same loop click either button: the third case uses the
        // Clean button of the nozzle-check page.
        void (TfrmSetItem::*click)();
        QStringList boxes; // the question asked first, if any, then the failure
    } cases[] = {
        {Clean, &TfrmSetItem::btnInksetClick, {MessageTable.SetPrinterFail}},
        {Deepclean,
         &TfrmSetItem::btnInksetClick,
         {MessageTable.DeepClean, MessageTable.SetPrinterFail}},
        {Check3C10, &TfrmSetItem::btnCleanClick, {MessageTable.Clean, MessageTable.SetPrinterFail}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.item));
        auto* timed = new TimedUi(*clock);
        const ScopedUi scopedUi{std::unique_ptr<UiServices>(timed)};
        auto dialog = open(c.item);
        const int64_t start = clock->monotonicMs();
        ((*dialog).*c.click)();
        QStringList texts;
        for (const auto& box : timed->boxes)
            texts.append(box.text);
        EXPECT_EQ(texts, c.boxes);
        ASSERT_FALSE(timed->boxes.isEmpty());
        EXPECT_EQ(timed->boxes.back().caption, MessageTable.HintTitle);
        EXPECT_EQ(timed->boxes.back().icon, MessageIcon::Warning);
        // No waiting window and none of the pauses of a cleaning.
        EXPECT_TRUE(timed->waiting.isEmpty()) << timed->waiting.join(u'|').toStdString();
        EXPECT_LT(clock->monotonicMs() - start, 1000);
        // No whole frame reached the printer (a short write leaves the frame's head as data).
        const QStringList entries = takeEntries();
        // The pattern is tied to the start of the entry because data is listed in hex: a byte such
        // as 1F followed by a blank also contains "F ".
        EXPECT_TRUE(entries.filter(QRegularExpression(u"^F "_qs)).isEmpty())
            << entries.join(u'|').toStdString();
        EXPECT_NE(device(u"t"_qs).lptStatus(clock->monotonicMs()), 42); // not cleaning
        EXPECT_EQ(timeData(), u"2017/08/09 10:10:33 0"_qs);
        EXPECT_FALSE(dialog->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceFaults, UnsendableInkTest,
                         testing::Values("Unplugged=1\n", "ShortWrite=4\n"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // The names go by position, so they must keep the order of the values
                             // above.
                             return std::string(param.index == 0 ? "Unplugged" : "ShortWrite");
                         });

// Records the virtual time of each change of the input block, and hands the first window
// message handled while the waiting window is up to `message`, as a timer or an accessibility
// action that reached a window there would run.
class MessageInWaitUi : public TimedUi {
public:
    using TimedUi::TimedUi;
    void blockInput(bool blocked) override
    {
        TimedUi::blockInput(blocked);
        // Adds one time for each change of the block, so entry i here belongs to entry i of
        // `inputBlocks`. The clock comes from the platform because the one in TimedUi is private.
        blockTimes.append(Platform::clock().monotonicMs());
    }
    void processMessages() override
    {
        TimedUi::processMessages();
        // Waits for the moment when the first window has been shown and not yet hidden. Messages
        // handled before or after that would not meet a cleaning in progress.
        if (!message || shown.size() != 1 || !hidden.isEmpty())
            return;
        // The member is emptied before the call. A handler that processes messages itself comes
        // back into this method, and would otherwise start itself again.
        const std::function<QString()> handle = std::exchange(message, nullptr);
        // The block history is copied on both sides of the call, so the test can tell whether the
        // handler itself changed the block.
        blocksBefore = inputBlocks;
        outcome = handle();
        blocksAfter = inputBlocks;
        busyAfter = ExchangeGuard::busy();
    }

    std::function<QString()> message; // what the message starts; says what came of it
    QString outcome;
    QList<int64_t> blockTimes;
    QList<bool> blocksBefore, blocksAfter;
    bool busyAfter = false;
};

// While a head cleaning waits on the printer's status, another exchange a window message
// starts is refused at once, never queued: the printer hears only the cleaning, and input stays
// blocked until the cleaning's wait ends.
TEST_F(InkActionsTest, AnExchangeStartedDuringTheCleaningWaitIsRefused)
{
    const struct {
        const char* name;
        std::function<QString()> start;
        // What the message reports about itself, while `boxes` is what the user sees in the end.
        // The refused driver command adds a failure box ahead of the cleaning's own; the page read
        // and the pause add none.
        QString outcome;
        QStringList boxes;
    } cases[] = {
        {"a command through the driver",
         [] { return SendHexCommand(u"1B1D1E 1002 1B1D1F"_qs) ? u"sent"_qs : u"refused"_qs; },
         u"refused"_qs,
         {MessageTable.SetPrinterFail, MessageTable.CleanFinish}},
        {"a page read over USB",
         [] {
             const Status read = SchemeOptions->ReadPageFromPrinter(99);
             return read ? u"read"_qs : read.error();
         },
         u"another exchange with the printer is under way"_qs,
         {MessageTable.CleanFinish}},
        {"a settling pause",
         [this] {
             // Measured on the virtual clock: a pause that is refused returns without moving it,
             // hence 0 ms.
             const int64_t before = clock->monotonicMs();
             SettlingPause();
             return QStringLiteral("%1 ms").arg(clock->monotonicMs() - before);
         },
         u"0 ms"_qs,
         {MessageTable.CleanFinish}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setTimeData(u"2017/08/09 10:10:33 4"_qs);
        auto* ui = new MessageInWaitUi(*clock);
        const ScopedUi scopedUi{std::unique_ptr<UiServices>(ui)};
        ui->message = c.start;
        auto dialog = open(Clean);
        const int64_t start = clock->monotonicMs();
        dialog->btnInksetClick();
        const int64_t end = clock->monotonicMs();

        // The message is cleared when it runs, so one that is still set means the wait never
        // handled it and the checks below would have nothing to judge.
        ASSERT_FALSE(ui->message) << "no message was handled in the wait";
        EXPECT_EQ(ui->outcome, c.outcome);
        // The cleaning command's exchange let input go; the wait holds it, the refused
        // exchange neither let it go nor took it again.
        EXPECT_EQ(ui->blocksBefore, QList<bool>({true, false, true}));
        EXPECT_EQ(ui->blocksAfter, ui->blocksBefore);
        // The refused exchange must not release the guard that the cleaning still holds; the guard
        // is free again once the click has returned, as checked further down.
        EXPECT_TRUE(ui->busyAfter);
        EXPECT_EQ(ui->inputBlocks, QList<bool>({true, false, true, false}));
        ASSERT_EQ(ui->blockTimes.size(), 4);
        ASSERT_EQ(ui->hidden.size(), 1);
        EXPECT_GE(ui->blockTimes[3], start + 30000); // the printer cleans for 30 s
        // Input is given back at the same virtual instant the waiting window closes, so there is
        // no moment at which the window is up and input gets through.
        EXPECT_EQ(ui->blockTimes[3], ui->hidden[0]);
        EXPECT_FALSE(ExchangeGuard::busy());

        // The cleaning itself went on as without the message.
        EXPECT_EQ(takeEntries(), QStringList{u"F 1B 1D 1E 10 01 1B 1D 1F"_qs});
        EXPECT_LE(end - start, 32000);
        QStringList texts;
        for (const auto& box : ui->boxes)
            texts.append(box.text);
        EXPECT_EQ(texts, c.boxes);
        // Exactly one cleaning is counted, from 4 to 5, although a second exchange was tried.
        EXPECT_EQ(timeData(), u"2017/08/09 10:10:33 5"_qs);
    }
}

} // namespace
} // namespace ps
