// The windows on the system platform, offscreen, through the private cupsd that cups-e2e.sh
// starts. The script names the queues and the transcripts of the virtual printers behind them:
//   CUPS_TEST_USB_QUEUE, CUPS_TEST_USB_TRANSCRIPT   a raw queue on a USB printer (fake device tree)
//   CUPS_TEST_INK_QUEUE, CUPS_TEST_INK_TRANSCRIPT   a socket:// queue on an ink-jet printer
//   CUPS_TEST_VANISHING_QUEUE                        a queue on the USB printer that a test deletes
//   CUPS_TEST_INK_TRACE (optional)                   the ink-jet dialogs' runs record their
//                                                    conversation there, as --trace FILE does
// The platform is the program's own choice (PRINTER_SETTINGS_PLATFORM=system), set up as the
// program sets it up; start-up runs as for the command line "QUEUE [PAGE]" up to the windows.
// The script runs the drying-time test again on the simulated platform, against a printer that
// answers from its recording: the same assertions hold there.
#include "app/Startup.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"
#include "platform/TraceRecorder.h"
#include "platform/TracingBackends.h"
#include "platform/system/LinuxSystemServices.h"
#include "program/PlatformChoice.h"
#include "scheme/ProcessValues.h"
#include "ui/FormChild.h"
#include "ui/inkjet/settings/uFirewareVersion.h"
#include "ui/inkjet/settings/uInkDry.h"
#include "ui/item/uSetItem.h"
#include "ui/main/uMain2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;
using Frames = QList<QByteArray>;

// The value shown below a slot's button (slots 1 .. 15), whole even where the label elides it.
std::string slotValue(const TfrmMainView2& view, int slot)
{
    const QLabel* label = child<QLabel>(view, QString::asprintf("lbl%.2d2", slot));
    return (label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString();
}

// The frames a virtual printer recorded in its transcript file, as spaced hex, in order.
class Transcript {
public:
    explicit Transcript(const QString& path) : m_path(path) { m_seen = all().size(); }
    // The frames recorded since the last call (or since this object was made).
    Frames take()
    {
        const Frames frames = all();
        const Frames fresh = frames.mid(m_seen);
        m_seen = frames.size();
        return fresh;
    }
    // The same once at least `count` frames are there: frames the program sends without
    // waiting for a reply reach the file a moment later. What there is after ten seconds.
    Frames take(qsizetype count)
    {
        QElapsedTimer waited;
        waited.start();
        while (all().size() - m_seen < count && waited.elapsed() < 10000)
            QThread::msleep(5);
        return take();
    }

private:
    Frames all() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        Frames frames;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype kind = line.indexOf(' ');
            if (kind > 0 && line.mid(kind + 1).startsWith("FRAME "))
                frames.append(line.mid(kind + 1 + 6));
        }
        return frames;
    }
    QString m_path;
    qsizetype m_seen = 0;
};

// Acts on the modal dialog of type Dialog that the next click opens, once its message loop
// runs (its show has read the printer by then), and closes it if it is still open.
template <typename Dialog> void onNextModal(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " opened";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The slot (1 ..) of the item with this name on a page of the loaded scheme; 0 for none.
int slotOf(uint8_t page, const QString& name)
{
    for (int32_t i = 0; i < SchemeOptions->GetItemLength(page); ++i) {
        TSettingItem item;
        SchemeOptions->GetItem(page, i, item);
        if (item.Name == name)
            return i + 1;
    }
    return 0;
}

// Records the run's conversation in CUPS_TEST_INK_TRACE while it lives, when that is set: the
// backends are wrapped as the program wraps them for --trace FILE.
class TraceWhenAsked {
public:
    explicit TraceWhenAsked(const QString& printer)
    {
        const QString file = qEnvironmentVariable("CUPS_TEST_INK_TRACE");
        if (file.isEmpty())
            return;
        const Status started = trace::start(file, ChosenPlatformName(), printer);
        EXPECT_TRUE(started) << started.error().toStdString();
        if (started)
            WrapBackendsForTrace();
    }
    ~TraceWhenAsked() { trace::stop(); }
};

class CupsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* variable :
             {"CUPS_TEST_USB_QUEUE", "CUPS_TEST_USB_TRANSCRIPT", "CUPS_TEST_INK_QUEUE",
              "CUPS_TEST_INK_TRANSCRIPT", "CUPS_TEST_VANISHING_QUEUE"}) {
            if (qEnvironmentVariableIsEmpty(variable))
                GTEST_FAIL() << variable << " is not set: these tests are run by "
                             << "tests/system/cups-e2e.sh, which starts the print server and "
                                "the printers behind its queues";
        }
    }

    // Start-up of the program for these arguments, up to its windows.
    void prepare(const QStringList& arguments)
    {
        PreparedRun prepared;
        ASSERT_EQ(PrepareRun(arguments, prepared), kExitOk) << boxTexts();
        ASSERT_FALSE(prepared.terminationRequested);
    }

    // The texts of the message boxes shown so far.
    std::string boxTexts() const
    {
        QStringList texts;
        for (const auto& box : ui.boxes)
            texts.append(box.text);
        return texts.join(u" | ").toStdString();
    }

    std::unique_ptr<RecordingUiServices> m_ui = std::make_unique<RecordingUiServices>();
    RecordingUiServices& ui = *m_ui;
    ScopedUi m_scopedUi{std::move(m_ui)};
};

const QByteArray kPageRead = "1B 1D 1E 05 03 07 10 11 12 13 14 15 16 1B 1D 1F";

// The main view of a USB queue reads its page from the printer behind the queue and shows the
// values; the item dialog sets one with its frames, and the next read shows it.
TEST_F(CupsWindowsTest, AValueSetInTheItemDialogReachesThePrinterAndTheMainViewShowsIt)
{
    const QString queue = qEnvironmentVariable("CUPS_TEST_USB_QUEUE");
    Transcript printer(qEnvironmentVariable("CUPS_TEST_USB_TRANSCRIPT"));
    ASSERT_NO_FATAL_FAILURE(prepare({queue}));
    TfrmMainView2 view;
    view.show();
    ASSERT_FALSE(view.TerminationRequested());
    EXPECT_EQ(view.windowTitle(), queue + u" Setup of parameter"_qs);
    EXPECT_EQ(printer.take(), Frames({kPageRead}));
    // The script set print quality to Letter quality before (the scheme's default is Draft);
    // the others are what the printer starts with.
    EXPECT_EQ(slotValue(view, 1), "Current :Letter quality");
    EXPECT_EQ(slotValue(view, 2), "Current :GB18030 Simplified Chinese");
    EXPECT_EQ(slotValue(view, 6), "Current :Rear tractor");
    EXPECT_EQ(boxTexts(), "");

    // The code page, chosen from its list: CP858.
    Frames dialogRead, setFrames;
    std::string before;
    onNextModal<TfrmSetItem>([&](TfrmSetItem& dialog) {
        dialogRead = printer.take();
        QListWidget* list = child<QListWidget>(dialog, u"lst2"_qs);
        const QList<QListWidgetItem*> shown = list->selectedItems();
        before = shown.isEmpty() ? "" : shown.front()->text().toStdString();
        list->clearSelection();
        list->item(3)->setSelected(true);
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        setFrames = printer.take();
    });
    view.btnClick(2);
    EXPECT_EQ(CurrentItem, 1);
    EXPECT_EQ(dialogRead, Frames({"1B 1D 1E 05 03 01 11 1B 1D 1F"}));
    EXPECT_EQ(before, "GB18030 Simplified Chinese");
    EXPECT_EQ(setFrames, Frames({"1B 1D 1E 05 01 1B 1D 1F", "1B 1D 1E 05 04 11 03 1B 1D 1F",
                                 "1B 1D 1E 05 02 1B 1D 1F", "1B 1D 1E 05 03 01 11 1B 1D 1F"}));
    EXPECT_EQ(boxTexts(), MessageTable.SetPrinterSuccessI.toStdString());
    // Back in the main view the page is read again and shows the value set.
    EXPECT_EQ(printer.take(), Frames({kPageRead}));
    EXPECT_EQ(slotValue(view, 2), "Current :CP858 Western European with euro");
    EXPECT_TRUE(view.isVisible());
}

// An ink-jet dialog on a network queue: the firmware version comes over the driver channel,
// which the system backend carries to the printer over TCP.
TEST_F(CupsWindowsTest, TheFirmwareVersionComesOverTheDriverChannelOfANetworkQueue)
{
    const QString queue = qEnvironmentVariable("CUPS_TEST_INK_QUEUE");
    Transcript printer(qEnvironmentVariable("CUPS_TEST_INK_TRANSCRIPT"));
    ASSERT_NO_FATAL_FAILURE(prepare({queue, u"99"_qs}));
    TfrmMainView2 view;
    view.show();
    ASSERT_FALSE(view.TerminationRequested());
    // The maintenance page holds functions, not values: nothing is read for it.
    EXPECT_EQ(printer.take(), Frames());
    const int slot = slotOf(99, u"Ink_FirewareVersion"_qs);
    ASSERT_GT(slot, 0) << "the ink-jet scheme has no firmware version item";

    QString shown, updated;
    Frames onShow, onUpdate;
    onNextModal<TFormFirewareVersion>([&](TFormFirewareVersion& dialog) {
        QLineEdit* version = child<QLineEdit>(dialog, u"edtFirewareVersion"_qs);
        shown = version->text();
        onShow = printer.take();
        child<QPushButton>(dialog, u"btnUpdate"_qs)->click();
        updated = version->text();
        onUpdate = printer.take();
    });
    view.btnClick(slot);
    const Frames versionRead{"1B 1D 1E 12 01 1B 1D 1F"};
    EXPECT_EQ(onShow, versionRead);
    EXPECT_EQ(shown, u"V0107.0002 2024-06-18"_qs);
    EXPECT_EQ(onUpdate, versionRead);
    EXPECT_EQ(updated, shown);
    EXPECT_EQ(boxTexts(), "");
    EXPECT_TRUE(view.isVisible());
}

// An ink-jet dialog's read and set on a network queue: the drying time is read when the dialog
// shows, set with its frames, and read again. The printer starts at 1 s (position 2).
TEST_F(CupsWindowsTest, TheDryingTimeIsReadAndSetOverTheDriverChannelOfANetworkQueue)
{
    const QString queue = qEnvironmentVariable("CUPS_TEST_INK_QUEUE");
    Transcript printer(qEnvironmentVariable("CUPS_TEST_INK_TRANSCRIPT"));
    const TraceWhenAsked trace(queue);
    ASSERT_NO_FATAL_FAILURE(prepare({queue, u"99"_qs}));
    TfrmMainView2 view;
    view.show();
    ASSERT_FALSE(view.TerminationRequested());
    EXPECT_EQ(printer.take(), Frames());
    const int slot = slotOf(99, u"Ink_Dry"_qs);
    ASSERT_GT(slot, 0) << "the ink-jet scheme has no drying time item";

    int shown = -1, reread = -1;
    Frames onShow, onSet, onRead;
    std::string afterSet;
    onNextModal<TInkDry>([&](TInkDry& dialog) {
        auto* slider = child<QSlider>(dialog, u"trckbrTime"_qs);
        shown = slider->value();
        onShow = printer.take();
        slider->setValue(3);
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        onSet = printer.take(2);
        afterSet = boxTexts();
        ui.boxes.clear();
        slider->setValue(0);
        child<QPushButton>(dialog, u"btnRead"_qs)->click();
        reread = slider->value();
        onRead = printer.take();
    });
    view.btnClick(slot);
    const Frames dryRead{"1B 1D 1E 12 09 1B 1D 1F"};
    EXPECT_EQ(onShow, dryRead);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(onSet, Frames({"1B 1D 1E 11 1D 96 00 1B 1D 1F", "1B 1D 1E 10 00 01 1B 1D 1F"}));
    EXPECT_EQ(afterSet, MessageTable.InkFinish.toStdString());
    EXPECT_EQ(onRead, dryRead);
    EXPECT_EQ(reread, 3);
    EXPECT_EQ(boxTexts(), "");
    EXPECT_TRUE(view.isVisible());
}

// A queue deleted while its main view is open: the next action says the printer is not found,
// sends nothing, and returns at once.
TEST_F(CupsWindowsTest, AQueueDeletedUnderTheMainViewIsNotFound)
{
    const QString queue = qEnvironmentVariable("CUPS_TEST_VANISHING_QUEUE");
    Transcript printer(qEnvironmentVariable("CUPS_TEST_USB_TRANSCRIPT"));
    ASSERT_NO_FATAL_FAILURE(prepare({queue}));
    TfrmMainView2 view;
    view.show();
    ASSERT_FALSE(view.TerminationRequested());
    ASSERT_EQ(printer.take(), Frames({kPageRead}));
    ASSERT_FALSE(slotValue(view, 1).empty());

    QProcess lpadmin;
    lpadmin.start(u"lpadmin"_qs, {u"-x"_qs, queue});
    ASSERT_TRUE(lpadmin.waitForFinished(30000)) << "lpadmin did not end";
    ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
    ASSERT_FALSE(Platform::spooler().canOpen(queue));

    QElapsedTimer elapsed;
    elapsed.start();
    std::string onShow, onSet;
    onNextModal<TfrmSetItem>([&](TfrmSetItem& dialog) {
        onShow = boxTexts();
        ui.boxes.clear();
        // The user picks a value and presses Set.
        child<QButtonGroup>(dialog, u"rg1Buttons"_qs)->button(0)->click();
        child<QPushButton>(dialog, u"btnSet"_qs)->click();
        onSet = boxTexts();
        ui.boxes.clear();
    });
    view.btnClick(1);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(onShow, MessageTable.PrinterNotFound.toStdString());
    EXPECT_EQ(onSet, MessageTable.PrinterNotFound.toStdString());
    // Closing the dialog ends no step on the printer either; it says so once.
    EXPECT_EQ(boxTexts(), MessageTable.PrinterNotFound.toStdString());
    // Nothing reached the printer, and the main view shows no values it could not read.
    EXPECT_EQ(printer.take(), Frames());
    EXPECT_EQ(slotValue(view, 1), "");
    EXPECT_TRUE(view.isVisible());
}

// The machine's own services, but for the session id: test programs run side by side in one
// session, and the driver channel's shared section is named after it.
class OwnSessionSystem : public LinuxSystemServices {
public:
    uint32_t sessionId() const override { return uint32_t(QCoreApplication::applicationPid()); }
};

} // namespace
} // namespace ps

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    ps::Platform::setSystem(std::make_unique<ps::OwnSessionSystem>());
    if (const ps::Status messages = ps::LoadMessageTable(QStringLiteral("RESSTRING")); !messages) {
        std::fprintf(stderr, "CupsWindowsTest: %s\n", qPrintable(messages.error()));
        return 1;
    }
    if (const auto installed = ps::InstallChosenPlatform(); !installed) {
        std::fprintf(stderr, "CupsWindowsTest: %s\n", qPrintable(installed.error().reason));
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    // The run ends as the program's does: a simulated printer that answers from a recording
    // reports here how the replay went.
    ps::Platform::endRun();
    return status;
}
