/*
 * Drives the two counter dialogs, TInquiry and TInquiry2, through their handlers and checks what
 * they read, show and report. Fixtures describe the printer as configuration text and set the
 * global current page, item and sometimes printer before a test creates its form. A test then
 * calls FormShow or a click handler directly and looks at the frames the device received, the edit
 * boxes, the web label and the message boxes. Model, brand, port and device state decide which
 * counters are read and which messages appear.
 */
#include "ui/FormChild.h"
#include "messages/MessageTable.h"
#include "ui/common/TWebLabel.h"
#include "ui/UiFixture.h"
#include "ui/inkjet/counters/uInquiry.h"
#include "ui/inkjet/counters/uInquiry2.h"
#include "scheme/ProcessValues.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;
using test::spacedHex;

using test::hex;

const QByteArray kBlackRead = hex("1B 1D 1E 12 07 02 1B 1D 1F");
const QByteArray kTotalRead = hex("1B 1D 1E 12 07 05 1B 1D 1F");

// The model goes in as the setting command and the dialog's item is placed under maintenance. The
// printer name matters too: with a different brand in it the dialogs hide their web link.
test::TestScheme counterScheme(const QByteArray& model, const QByteArray& name,
                               const QByteArray& printerName = "Veltrani Test")
{
    test::TestItem item;
    item.name = name;
    test::TestScheme scheme;
    scheme.settingCommand = model;
    scheme.printerName = printerName;
    scheme.maintenance = {item};
    return scheme;
}

class InquiryFixture : public test::UiFixture {
protected:
    InquiryFixture(const test::TestScheme& scheme, const QByteArray& printerExtra = {},
                   const QByteArray& deviceExtra = {})
        : UiFixture(scheme, scheme, printerExtra, deviceExtra)
    {
        // These globals outlive a single form, so they are set for each test here, before its body
        // creates a dialog.
        CurrentPage = 99;
        CurrentItem = 0;
    }
    QString total(QWidget& form) { return child<QLineEdit>(form, u"edtTPage"_qs)->text(); }
    TWebLabel* web(QWidget& form) { return child<TWebLabel>(form, u"lblWeb"_qs); }
    // Returns the texts and empties the record, so a second call sees only boxes shown since the
    // first. Captions and icons are not looked at in these tests.
    QStringList boxTexts()
    {
        QStringList texts;
        for (const auto& box : platform.ui().boxes)
            texts.append(box.text);
        platform.ui().boxes.clear();
        return texts;
    }
};

// The frames are the exact bytes expected from one FormShow, in order. An empty black text means
// that the box must stay empty because the model does not read that counter.
struct InquiryCase {
    const char* model;
    const char* counters; // site keys
    QByteArray frames;
    const char* total;
    const char* black;
};

class InquiryModelTest : public InquiryFixture, public testing::WithParamInterface<InquiryCase> {
protected:
    InquiryModelTest()
        : InquiryFixture(counterScheme(GetParam().model, "Ink_Inquiry"), {}, GetParam().counters)
    {
    }
};

TEST_P(InquiryModelTest, ReadsTheCountersOfTheModelWhenShown)
{
    const InquiryCase& c = GetParam();
    TInquiry form;
    // The handler is called directly, so the reads run without the form being put on screen.
    form.FormShow();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(c.frames));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(total(form), QLatin1String(c.total));
    EXPECT_EQ(child<QLineEdit>(form, u"edtBoxPage"_qs)->text(), QLatin1String(c.black));
    // isHidden looks at the label's own state, so the result does not depend on whether the form
    // is visible.
    EXPECT_FALSE(web(form)->isHidden());
    EXPECT_EQ(web(form)->text(), u"https://www.veltrani.example/support"_qs);
    // The value is 3 for every model in the table, whether one counter was read or two.
    EXPECT_EQ(InquiryCounter, 3);
}

// Only 3C10 reads the black counter, and it does so before the total. The 3C14 case shows that the
// total is a signed 32-bit number: 0xFFFFFFFF appears as -1. Cases without a Counter.05 setting
// get the test device's own 5678.
INSTANTIATE_TEST_SUITE_P(
    Models, InquiryModelTest,
    testing::Values(
        InquiryCase{"3C10", "Counter.05=12345\n", kBlackRead + kTotalRead, "12345", "1234"},
        InquiryCase{"3C14", "Counter.05=0xFFFFFFFF\n", kTotalRead, "-1", ""},
        InquiryCase{"3C11", "", kTotalRead, "5678", ""},
        InquiryCase{"3C16", "", kTotalRead, "5678", ""}),
    [](const testing::TestParamInfo<InquiryCase>& param) {
        // The test framework accepts only letters, digits and underscores here, and the names must
        // be unique, so a model code may appear just once in the table.
        return std::string("Model") + param.param.model;
    });

class OtherBrandInquiryTest : public InquiryFixture {
protected:
    OtherBrandInquiryTest() : InquiryFixture(counterScheme("3C10", "Ink_Inquiry", "Acme Jet")) {}
};

// Hiding the link does not skip the rest of the handler: TInquiry still writes the address into
// the hidden label.
TEST_F(OtherBrandInquiryTest, TheWebLinkIsHiddenButTakesTheAddress)
{
    TInquiry form;
    form.FormShow();
    EXPECT_TRUE(web(form)->isHidden());
    EXPECT_EQ(web(form)->text(), u"https://www.veltrani.example/support"_qs);
    TInquiry2 form2;
    form2.FormShow();
    EXPECT_TRUE(web(form2)->isHidden());
}

TEST_F(OtherBrandInquiryTest, AClickOnTheLinkOpensTheAddress)
{
    TInquiry form;
    // FormShow has not run here, so opening the address does not depend on the dialog having been
    // shown first.
    form.lblWebClick();
    EXPECT_EQ(platform.system().webAddressesOpened,
              QStringList{u"https://www.veltrani.example/support"_qs});
}

class BusyInquiryTest : public InquiryFixture {
protected:
    BusyInquiryTest() : InquiryFixture(counterScheme("3C14", "Ink_Inquiry"), {}, "Busy=0-100000\n")
    {
    }
};

// One click gives two boxes in a fixed order: the busy message, then the general status error for
// the read that did not happen. The busy range up to 100000 is long enough to outlast the click.
TEST_F(BusyInquiryTest, ABusyPrinterIsSaidTwiceAndNothingIsRead)
{
    TInquiry form;
    form.btnTPageClick();
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.WaitingForPrinterWork,
                                       MessageTable.PrinterStatusError}));
    EXPECT_TRUE(takeFrames().isEmpty());
    EXPECT_EQ(total(form), QString());
}

class OfflineInquiryTest : public InquiryFixture {
protected:
    OfflineInquiryTest() : InquiryFixture(counterScheme("3C10", "Ink_Inquiry"), "Offline=1\n") {}
};

TEST_F(OfflineInquiryTest, BothDialogsSayThePrinterIsNotFoundAndKeepTheLinkText)
{
    TInquiry form;
    form.FormShow();
    TInquiry2 form2;
    form2.FormShow();
    // One call collects the boxes of both forms, so two equal texts mean one message from each.
    // The link texts stay empty because the address is filled in only when the printer was found.
    EXPECT_EQ(boxTexts(), (QStringList{MessageTable.PrinterNotFound, MessageTable.PrinterNotFound}));
    EXPECT_TRUE(web(form)->text().isEmpty());
    EXPECT_TRUE(web(form2)->text().isEmpty());
    EXPECT_TRUE(takeFrames().isEmpty());
}

// The extra queue on LPT1 is unused until a test makes it the current printer; the other tests
// stay on the default queue.
class Inquiry2Test : public InquiryFixture {
protected:
    explicit Inquiry2Test(const QByteArray& deviceExtra = "Counter.05=12345\n")
        : InquiryFixture(counterScheme("3C12", "Ink_Inquiry2"),
                         "[Printer.P]\nPort=LPT1\nDriver=Veltrani T\n", deviceExtra)
    {
    }
};

TEST_F(Inquiry2Test, ReadsTheTotalOnceWithoutWaitingOrPause)
{
    TInquiry2 form;
    // The fixture's clock is compared before and after the show. Staying under 100 ms, with no
    // waiting steps recorded, sets TInquiry2 apart from a dialog that pauses after its read.
    const int64_t before = clock->monotonicMs();
    form.FormShow();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(kTotalRead));
    EXPECT_EQ(total(form), u"12345"_qs);
    EXPECT_TRUE(platform.ui().waiting.isEmpty());
    EXPECT_LT(clock->monotonicMs() - before, 100);
    EXPECT_EQ(web(form)->text(), u"https://www.veltrani.example/support"_qs);
}

TEST_F(Inquiry2Test, AParallelPortIsNotSupported)
{
    CurrentPrinter = u"P"_qs;
    TInquiry2 form;
    form.FormShow();
    EXPECT_EQ(boxTexts(), QStringList{MessageTable.PortNotSupport});
    EXPECT_TRUE(takeFrames().isEmpty());
}

class SilentInquiry2Test : public Inquiry2Test {
protected:
    SilentInquiry2Test() : Inquiry2Test("Counter.05=7\nDropReplies=1\n") {}
};

// DropReplies=1 loses one reply, and the read in FormShow uses it up. That failure shows no box
// and leaves the total empty, and the following click reads 7 normally.
TEST_F(SilentInquiry2Test, AFailedReadSaysNothingAndKeepsTheBox)
{
    TInquiry2 form;
    form.FormShow();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(total(form), QString());
    form.btnTPageClick();
    EXPECT_EQ(total(form), u"7"_qs);
    form.btnTPageClick(); // the second read answers again
    EXPECT_EQ(total(form), u"7"_qs);
}

// A queue on the network port, the same printer model.
class NetworkInquiryTest : public InquiryFixture {
protected:
    // The device text opens with a line break and its own section header, so the model and the
    // counter belong to the added device and not to the default one. The queue and the device are
    // tied together by using the same port name.
    NetworkInquiryTest()
        : InquiryFixture(counterScheme("3C14", "Ink_Inquiry"),
                         "[Printer.Z]\nPort=ZIZED_10.0.0.9\nDriver=Veltrani T\n",
                         "\n[Device.z]\nBus=Network\nPort=ZIZED_10.0.0.9\nModelCode=3C14\n"
                         "Counter.05=42\n")
    {
        CurrentPrinter = u"Z"_qs;
    }
};

TEST_F(NetworkInquiryTest, TheCounterIsReadThroughTheDriverOnTheNetworkPort)
{
    TInquiry form;
    form.FormShow();
    // Frames are taken from the added device by name. The total 42 is configured on that device
    // alone, which confirms that the reply came from it as well.
    EXPECT_EQ(spacedHex(sentFrames(u"z"_qs)), spacedHex(kTotalRead));
    EXPECT_EQ(total(form), u"42"_qs);
}

} // namespace
} // namespace ps
