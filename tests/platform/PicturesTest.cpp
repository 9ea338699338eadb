#include "platform/IniFile.h"
#include "platform/Resources.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <gtest/gtest.h>

namespace ps {
namespace {

const QSize kIcon(46, 38);
const QSize kPage(330, 180);

// The picture of that name as the program loads it, or a null image.
QImage picture(const QString& name)
{
    const auto bytes = Resources::find(name);
    if (!bytes)
        return {};
    return QImage::fromData(*bytes, "PNG");
}

::testing::AssertionResult hasPicture(const QString& name, QSize size)
{
    const QImage image = picture(name);
    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture " << name.toStdString();
    if (image.size() != size)
        return ::testing::AssertionFailure() << name.toStdString() << " is " << image.width() << "x"
                                             << image.height();
    return ::testing::AssertionSuccess();
}

struct PictureCase {
    const char16_t* name; // as a scheme or window asks for it
    QSize size;
};

class PictureSizeTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureSizeTest, IsFoundWithoutRegardToCaseAndHasItsSize)
{
    EXPECT_TRUE(hasPicture(QString::fromUtf16(GetParam().name), GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureSizeTest,
    testing::Values(PictureCase{u"100_Settings", kIcon}, PictureCase{u"00_advance", kIcon},
                    PictureCase{u"99_MAINTENANCE", kIcon}, PictureCase{u"47_Invoice_Type", kIcon},
                    PictureCase{u"Ink_Clean", kIcon}, PictureCase{u"InkJet_FeedPrecision", kIcon},
                    PictureCase{u"Ink_Bottom_Clean", kIcon}, PictureCase{u"INK_CHANGEHEAD", kIcon},
                    PictureCase{u"Img_Clean", kPage}, PictureCase{u"Img_Ink_Deepclean", kPage},
                    PictureCase{u"Img_Holecheck3C10", kPage}, PictureCase{u"img_changeboxc_b", kPage},
                    PictureCase{u"Changehead1", kPage}, PictureCase{u"ChangeheadB10", kPage},
                    PictureCase{u"Changehead_TR39", kPage}, PictureCase{u"ChangeboxD1", kPage}));

struct Wizard {
    const char16_t* stem;
    int steps;
};

class WizardPicturesTest : public testing::TestWithParam<Wizard> {};

// A wizard has its page picture and one picture per step, and none past its last step.
TEST_P(WizardPicturesTest, HasAPagePictureAndOnePerStep)
{
    const QString stem = QString::fromUtf16(GetParam().stem);
    EXPECT_TRUE(hasPicture(u"Img_"_qs + stem, kPage));
    for (int step = 1; step <= GetParam().steps; ++step)
        EXPECT_TRUE(hasPicture(stem + QString::number(step), kPage));
    EXPECT_FALSE(Resources::exists(stem + QString::number(GetParam().steps + 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WizardPicturesTest,
    testing::Values(Wizard{u"Changehead", 5}, Wizard{u"ChangeheadA", 4}, Wizard{u"ChangeheadB", 10},
                    Wizard{u"ChangeheadC", 1}, Wizard{u"ChangeheadD", 5},
                    Wizard{u"Changehead_TR3", 9}, Wizard{u"Changehead_TR4", 4},
                    Wizard{u"Changebox", 5}, Wizard{u"ChangeboxA", 1}, Wizard{u"ChangeboxB", 1},
                    Wizard{u"ChangeboxC", 5}, Wizard{u"ChangeboxC_B", 5}, Wizard{u"ChangeboxD", 1}));

class SchemePicturesTest : public testing::TestWithParam<const char16_t*> {};

// Every item of a demo scheme has its own icon (so none falls back to the settings picture),
// and every ink-jet item its page picture: "Img_" and the item name after "Ink_".
TEST_P(SchemePicturesTest, EveryItemHasItsPictures)
{
    const auto bytes = Resources::find(QString::fromUtf16(GetParam()));
    ASSERT_TRUE(bytes);
    const IniFile scheme = IniFile::fromBytes(*bytes);
    int icons = 0;
    for (const QString& name : scheme.sectionNames()) {
        const IniSection section = scheme.section(name);
        const QString icon = section.readString(u"Icon", {});
        if (icon.isEmpty())
            continue;
        ++icons;
        EXPECT_TRUE(hasPicture(icon, kIcon)) << name.toStdString();
        if (icon.startsWith(u"Ink")) {
            const QString item = section.readString(u"Name", {});
            EXPECT_TRUE(hasPicture(u"Img_"_qs + item.mid(4), kPage)) << name.toStdString();
        }
    }
    EXPECT_GT(icons, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SchemePicturesTest,
                         testing::Values(u"VD-240_Settings.Dat", u"VD-240M_Settings.Dat",
                                         u"VJ-310_Settings.Dat", u"VJ-312_Settings.Dat"));

// Whatever is added to the pictures decodes, at one of the two sizes the windows lay out.
TEST(Pictures, EveryPictureDecodesAtAnIconOrPageSize)
{
    int count = 0;
    QDirIterator it(u":/res/pictures"_qs, QDir::Files);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        const QImage image = picture(name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_TRUE(image.size() == kIcon || image.size() == kPage) << name.toStdString();
        ++count;
    }
    EXPECT_GE(count, 100);
}

} // namespace
} // namespace ps
