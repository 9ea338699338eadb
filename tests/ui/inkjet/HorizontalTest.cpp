/*
 * Tests the dialog that reads, prints and sets a printer's vertical value in its two variants, a
 * direct scale from -5 to 4 and a coarser one from 1 to 12. Each fixture builds a scheme with a
 * single maintenance item, whose name tells the tests which variant to expect, and makes that item
 * current before the form is created. The parameterized test follows one value from the printer to
 * the slider and back; the others cover a value off the scale and a parallel port, where nothing
 * can be read back.
 */
#include "ui/FormChild.h"
#include "messages/MessageTable.h"
#include "ui/UiFixture.h"
#include "ui/inkjet/adjust/uHorizontal.h"

#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

namespace ps {
namespace {

using test::child;
using test::spacedHex;

using test::hex;

const QByteArray kClose = hex("1B 1D 1E 10 00 01 1B 1D 1F");

// Puts one item on the maintenance page, which the fixtures reach with CurrentPage 99 and
// CurrentItem 0. The icon is the same for both variants; the name is what differs.
test::TestScheme verticalScheme(const QByteArray& model, const QByteArray& name)
{
    test::TestItem item;
    item.icon = "Ink_Horizontal";
    item.name = name;
    test::TestScheme scheme;
    scheme.settingCommand = model;
    scheme.maintenance = {item};
    return scheme;
}

struct VerticalCase {
    const char* model;
    const char* name;
    const char* stored;   // the printer's value (site file)
    int position;         // where it shows
    const char* read;     // read frame
    int setPosition;
    const char* setValue; // value bytes of that set
};

class HorizontalTest : public test::UiFixture, public testing::WithParamInterface<VerticalCase> {
protected:
    HorizontalTest()
        : UiFixture(verticalScheme(GetParam().model, GetParam().name),
                    verticalScheme(GetParam().model, GetParam().name), {},
                    QByteArray("Vertical=") + GetParam().stored + "\n")
    {
        CurrentPage = 99;
        CurrentItem = 0;
    }
};

TEST_P(HorizontalTest, ReadsAndSetsTheVariantsValue)
{
    const VerticalCase& c = GetParam();
    THorizontal form;
    const bool direct = QByteArray(c.name) == "Ink_Horizontal2";
    EXPECT_EQ(!child<QGroupBox>(form, u"grpType1"_qs)->isHidden(), direct);
    EXPECT_EQ(!child<QGroupBox>(form, u"grpType2"_qs)->isHidden(), !direct);
    // Each group has its own slider, so the test must take the one in the visible group.
    auto* slider = child<QSlider>(form, direct ? u"trckbrpValue"_qs : u"trckbrpValue2"_qs);
    EXPECT_EQ(slider->minimum(), direct ? -5 : 1);
    EXPECT_EQ(slider->maximum(), direct ? 4 : 12);

    form.FormShow();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(hex(c.read)));
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
    EXPECT_EQ(slider->value(), c.position);

    form.btnPrnClick();
    EXPECT_EQ(spacedHex(takeFrames()), spacedHex(hex("1B 1D 1E 10 25 00 1B 1D 1F")));
    // Printing may have left boxes behind; they are dropped so that the count after the set starts
    // from zero.
    platform.ui().boxes.clear();
    clock->sleepMs(5000); // the page is printed

    slider->setValue(c.setPosition);
    form.btnSetClick();
    // A set makes three exchanges: the value, the closing frame and a new read. The success box
    // depends on that read, as the parallel-port test below shows.
    EXPECT_EQ(spacedHex(takeFrames()),
              spacedHex(hex(QByteArray("1B 1D 1E 11 31 00 ") + c.setValue + " 1B 1D 1F") +
                        kClose + hex(c.read)));
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.SetPrinterSuccessI);
    EXPECT_EQ(slider->value(), c.setPosition);
}

// The 1 to 12 rows fit steps of 30 around position 6, sent low byte first: position 1 is -150, or
// FF6A, sent as 6A FF, and position 12 is 180, sent as B4 00. Stored 45 and -45 are one and a half
// steps away and show at 7 and 5, so the half is dropped toward zero. The direct rows send the
// position itself in one byte, -5 as FB.
INSTANTIATE_TEST_SUITE_P(
    Variants, HorizontalTest,
    testing::Values(
        VerticalCase{"3C10", "Ink_Horizontal", "45", 7, "1B 1D 1E 12 14 00 1B 1D 1F", 1, "6A FF"},
        VerticalCase{"3C10", "Ink_Horizontal", "-45", 5, "1B 1D 1E 12 14 00 1B 1D 1F", 12, "B4 00"},
        VerticalCase{"3C12", "Ink_Horizontal2", "-5", -5, "1B 1D 1E 12 16 00 1B 1D 1F", -5, "FB"},
        VerticalCase{"3C12", "Ink_Horizontal2", "3", 3, "1B 1D 1E 12 16 00 1B 1D 1F", 4, "04"}),
    [](const testing::TestParamInfo<VerticalCase>& param) {
        // Two rows share each name, and test names must be unique, so the row's index is added.
        return std::string(param.param.name) + "_" + std::to_string(param.index);
    });

class DirectOutOfRangeTest : public test::UiFixture {
protected:
    // The Vertical line continues the section of the fixture's own device, because the section for
    // the second device starts after it.
    DirectOutOfRangeTest()
        : UiFixture(verticalScheme("3C12", "Ink_Horizontal2"),
                    verticalScheme("3C12", "Ink_Horizontal2"),
                    "[Printer.P]\nPort=LPT1\nDriver=Veltrani T\n",
                    // A printer behind the parallel port, reached through the driver.
                    "Vertical=199\n[Device.p]\nBus=Network\nPort=LPT1\nModelCode=3C12\n")
    {
        CurrentPage = 99;
        CurrentItem = 0;
    }
};

TEST_F(DirectOutOfRangeTest, C7ReadsAs199AndShowsAtTheEnd)
{
    THorizontal form;
    form.FormShow();
    auto* slider = child<QSlider>(form, u"trckbrpValue"_qs);
    // 199 is kept as a positive number and lies above the scale, so the slider stops at 4 and the
    // info text gives the real value.
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(child<QLabel>(form, u"lblInfo"_qs)->text(),
              u"Explain 0\n\n"_qs + MessageTable.CurrentValue + u" 199"_qs);
}

TEST_F(DirectOutOfRangeTest, OnAParallelPortOpeningReadsNothingAndASetConfirmsNothing)
{
    // Switches to the parallel-port printer before the form is created.
    CurrentPrinter = u"P"_qs;
    THorizontal form;
    form.FormShow();
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
    EXPECT_TRUE(platform.ui().waiting.isEmpty());
    EXPECT_EQ(CurrentPort, u"LPT1"_qs);
    child<QSlider>(form, u"trckbrpValue"_qs)->setValue(-1);
    form.btnSetClick();
    // -1 goes out as FF and the closing frame follows, but no read comes after it, so no success
    // box may appear.
    EXPECT_EQ(spacedHex(sentFrames(u"p"_qs)),
              spacedHex(hex("1B 1D 1E 11 31 00 FF 1B 1D 1F") + kClose));
    EXPECT_TRUE(platform.ui().boxes.isEmpty());
    // The read button is refused on this port.
    form.btnReadClick();
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.PortNotSupport);
    EXPECT_TRUE(takeFrames().isEmpty());
}

} // namespace
} // namespace ps
