// A start without a printer name: the chooser lists the machine's printers and opens the main
// view of the one chosen; with none it says how to add one.
#include "FormChild.h"
#include "sim/SimFixture.h"
#include "app/Startup.h"
#include "messages/DesignCaptions.h"
#include "scheme/ProcessValues.h"
#include "ui/main/PrinterChooser.h"
#include "ui/main/UiWindowFactory.h"
#include "ui/main/uMain2.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;

// The two rows differ in each optional part: Office has a driver name and a settings path, while
// Store is offline, has neither of them and carries the reason why its settings are missing.
QList<ListedPrinter> twoPrinters()
{
    ListedPrinter office{u"Office"_qs, false, u"USB001"_qs, u"Veltrani VD-240"_qs, false,
                         u"/drivers/3/VD-240_Settings.Dat"_qs, {}};
    ListedPrinter store{u"Store"_qs, false, u"USB002"_qs, {}, true, {},
                        u"/drivers/3/X_Settings.Dat does not exist"_qs};
    return {office, store};
}

TEST(PrinterChooser, ListsEachPrinterAndOpensTheOneChosen)
{
    PrinterChooser chooser(twoPrinters(), {});
    auto* table = child<QTableWidget>(chooser, u"tblPrinters"_qs);
    ASSERT_EQ(table->rowCount(), 2);
    // For Office the last column drops the folder and keeps the file name; for Store it holds the
    // reason, wrapped in a caption, and the offline caption goes round the port.
    const QStringList expected[] = {
        {u"Office"_qs, u"USB001"_qs, u"Veltrani VD-240"_qs, u"VD-240_Settings.Dat"_qs},
        {u"Store"_qs, DesignCaptions.ChooserOffline.arg(u"USB002"_qs), QString(),
         DesignCaptions.ChooserNoScheme.arg(u"/drivers/3/X_Settings.Dat does not exist"_qs)}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(table->item(row, column)->text(), expected[row][column]) << row << column;

    // The first printer is chosen at the start; the user picks the second.
    EXPECT_EQ(table->selectedItems().first()->row(), 0);
    // Row 0 is selected already, so a result of "Store" can only come from this move.
    table->selectRow(1);
    child<QPushButton>(chooser, u"btnOpen"_qs)->click();
    EXPECT_EQ(chooser.chosen(), u"Store"_qs);
}

// A row is selected from the start, yet chosen() stays empty: a selection alone is not a choice.
TEST(PrinterChooser, ClosingChoosesNothing)
{
    PrinterChooser chooser(twoPrinters(), {});
    child<QPushButton>(chooser, u"btnClose"_qs)->click();
    EXPECT_EQ(chooser.chosen(), std::nullopt);
}

TEST(PrinterChooser, WithoutPrintersItSaysHowToAddOne)
{
    // An empty printer list has two causes, told apart by the error text: empty means that there
    // are no printers, anything else is quoted in the failure caption.
    const struct {
        const char* name;
        QString error;
        QString text;
    } cases[] = {
        {"none", {}, DesignCaptions.ChooserNoPrinters},
        {"no print server", u"the print server cannot be reached"_qs,
         DesignCaptions.ChooserListFailed.arg(u"the print server cannot be reached"_qs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterChooser chooser({}, c.error);
        EXPECT_EQ(child<QLabel>(chooser, u"lblIntro"_qs)->text(), c.text);
        // findChild also finds hidden widgets, so null means that the table and the Open button
        // were not created at all.
        EXPECT_EQ(chooser.findChild<QTableWidget*>(), nullptr);
        EXPECT_EQ(chooser.findChild<QPushButton*>(u"btnOpen"_qs), nullptr);
    }
    EXPECT_TRUE(DesignCaptions.ChooserNoPrinters.contains(u"PRINTER_SETTINGS_PLATFORM=sim"_qs));
}

// Two printers; the demo scheme is installed for "Demo".
class ChooserStartTest : public test::SimFixture {
protected:
    // "Other" comes first and has no scheme, so the test has to look "Demo" up by name. "Demo" and
    // device d share port USB001.
    ChooserStartTest()
        : SimFixture("[Printer.Other]\nPort=USB002\nDriver=Veltrani Other\n"
                     "[Printer.Demo]\nPort=USB001\nDriver=Veltrani VD-240\n"
                     "Scheme=VD-240_Settings.Dat\n"
                     "[Device.d]\nPort=USB001\nUsbPosition=0\nDeviceFile=dev-d\n"
                     "Scheme=VD-240_Settings.Dat\n")
    {
    }
};

// The whole start: the chooser comes up, the user opens printer "Demo", its main view shows.
TEST_F(ChooserStartTest, AStartWithoutAPrinterNameOpensTheChosenPrintersMainView)
{
    UiWindowFactory factory;
    RegisterWindowFactory(&factory);
    bool chooserSeen = false;
    bool mainViewSeen = false;
    QTimer driver;
    // RunStartup blocks until the windows are closed, so this timer plays the user from inside its
    // event loops: one tick answers the chooser, a later one closes the main view.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* chooser = dynamic_cast<PrinterChooser*>(QApplication::activeModalWidget())) {
            chooserSeen = true;
            auto* table = child<QTableWidget>(*chooser, u"tblPrinters"_qs);
            const auto found = table->findItems(u"Demo"_qs, Qt::MatchExactly);
            if (!found.isEmpty())
                table->selectRow(found.first()->row());
            // Open is clicked even if "Demo" was not found, so the chooser does not stay up; the
            // check of CurrentPrinter then fails.
            child<QPushButton>(*chooser, u"btnOpen"_qs)->click();
        } else if (factory.mainView() && factory.mainView()->isVisible()) {
            mainViewSeen = true;
            factory.mainView()->close();
        }
    });
    driver.start(5);
    const int status = RunStartup({});
    // The factory is a local object, so its registration has to end before the test returns.
    RegisterWindowFactory(nullptr);
    EXPECT_TRUE(chooserSeen);
    EXPECT_TRUE(mainViewSeen);
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
    EXPECT_EQ(CurrentPrinter, u"Demo"_qs);
    EXPECT_EQ(status, kExitOk);
}

} // namespace
} // namespace ps
