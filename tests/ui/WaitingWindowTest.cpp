#include "FormChild.h"
#include "support/TestSupport.h"
#include "ui/QtUiServices.h"
#include "ui/uWaiting.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;

TEST(WaitingWindow, WordingFollowsThePrinterName)
{
    test::TestPlatform platform;
    const struct {
        const char16_t* printer;
        QString label;
        QString caption;
    } cases[] = {
        {u"Demo Printer", MessageTable.WaitingForPrinterRW, MessageTable.ReadingPrinter},
        {u"Veltrani IP Printer", MessageTable.WaitingForPrinterWork, MessageTable.HintTitle},
        {u"", MessageTable.WaitingForPrinterRW, MessageTable.ReadingPrinter},
    };
    for (const auto& c : cases) {
        TfrmWaiting window(QString::fromUtf16(c.printer));
        EXPECT_EQ(child<QLabel>(window, u"lblWaiting"_qs)->text(), c.label);
        EXPECT_EQ(window.windowTitle(), c.caption);
        EXPECT_EQ(window.size(), QSize(354, 135)); // English: 20 pixels wider
    }
    test::TestPlatform japanese(0x0411);
    EXPECT_EQ(TfrmWaiting(u"x"_qs).size(), QSize(334, 135));
}

TEST(WaitingWindow, DotsCycleThroughSixPairs)
{
    test::TestPlatform platform;
    TfrmWaiting window(u"Demo Printer"_qs);
    QStringList shown;
    for (int i = 0; i < 8; ++i) {
        window.tmrWaitingTimer();
        shown.append(child<QLabel>(window, u"lblDot"_qs)->text());
    }
    EXPECT_EQ(shown, QStringList({u". "_qs, u". . "_qs, u". . . "_qs, u". . . . "_qs,
                                  u". . . . . "_qs, u". . . . . . "_qs, u""_qs, u". "_qs}));
    EXPECT_EQ(child<QTimer>(window, u"tmrWaiting"_qs)->interval(), 500);
    EXPECT_FALSE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
    window.show();
    EXPECT_TRUE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
    window.tmrCloseTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(child<QTimer>(window, u"tmrWaiting"_qs)->isActive());
}

TEST(QtUiServices, ShowsAndHidesTheWaitingWindow)
{
    test::TestPlatform platform;
    QtUiServices ui;
    ui.showWaiting(u"Demo Printer"_qs);
    ASSERT_TRUE(ui.waitingWindow());
    EXPECT_TRUE(ui.waitingWindow()->isVisible());
    ui.setWaitingText(u"Step 2"_qs);
    EXPECT_EQ(child<QLabel>(*ui.waitingWindow(), u"lblWaiting"_qs)->text(), u"Step 2"_qs);
    ui.hideWaiting();
    EXPECT_EQ(ui.waitingWindow(), nullptr);
    ui.setWaitingText(u"ignored"_qs);
    // A timed pause closes itself.
    ui.timedPause(1);
}

TEST(QtUiServices, MessageBoxesSpeakTheUsersLanguage)
{
    test::TestPlatform japanese(0x0411);
    const auto box = MakeMessageBox(u"one\r\ntwo"_qs, MessageTable.HintTitle,
                                    MessageIcon::Question, MessageButtons::OkCancel, nullptr);
    EXPECT_EQ(box->text(), u"one\ntwo"_qs);
    EXPECT_EQ(box->windowTitle(), MessageTable.HintTitle);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), MessageTable.ParametersBtnOK);
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), MessageTable.ParametersBtnCancel);
    EXPECT_NE(MessageTable.ParametersBtnCancel, u"Cancel"_qs);
}

} // namespace
} // namespace ps
