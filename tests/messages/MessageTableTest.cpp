#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace ps {
namespace {

TEST(MessageTable, ChoosesTheLanguageFromTheSystemLanguage)
{
    const struct {
        uint16_t id;
        TProgramLanguage language;
        const char* hintTitle;
    } cases[] = {
        {0x0409, plEN, "Information"}, {0x0404, plEN, "Information"},
        {0x0C04, plEN, "Information"}, {0x0407, plEN, "Information"},
        {0x0411, plJP, nullptr},       {0x0804, plCN, nullptr},
        {0x1004, plCN, nullptr},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform(c.id);
        EXPECT_EQ(MessageTable.Language, c.language) << std::hex << c.id;
        if (c.hintTitle)
            EXPECT_EQ(MessageTable.HintTitle, QString::fromLatin1(c.hintTitle));
        else
            EXPECT_NE(MessageTable.HintTitle, u"Information"_qs);
    }
}

TEST(MessageTable, LanguageTailAddsTheLanguageCode)
{
    test::TestPlatform japanese(0x0411);
    EXPECT_EQ(LanguageTail(u"."_qs), u".JP"_qs);
    test::TestPlatform english(0x0409);
    EXPECT_EQ(LanguageTail(u"."_qs), u".EN"_qs);
}

TEST(MessageTable, ReadsTheResourceByItsRules)
{
    test::TestPlatform english(0x0409);
    ASSERT_TRUE(LoadMessageTable(u"teststrings"_qs));
    EXPECT_EQ(MessageTable.HintTitle, u"Information"_qs);          // the first of two entries
    EXPECT_EQ(MessageTable.NO, u"NO"_qs);                          // no entry: built-in
    EXPECT_EQ(MessageTable.TR3Step1, u"Lift the cover."_qs);
    EXPECT_EQ(MessageTable.CanSelectMultiItem,
              u"Can select or cancel several values, use a mouse to click an item."_qs);
    EXPECT_EQ(MessageTable.InkWaitStr,
              u"Setting is working,please wait.\r\nIt may take you almost %s minutes."_qs);

    test::TestPlatform japanese(0x0411);
    ASSERT_TRUE(LoadMessageTable(u"TESTSTRINGS"_qs));
    EXPECT_EQ(MessageTable.HintTitle, u"情報"_qs);
    EXPECT_EQ(MessageTable.TR3Step1, u""_qs); // only an English entry: empty built-in text
    EXPECT_EQ(MessageTable.ErrorTitle, u"Error"_qs);
    EXPECT_EQ(MessageTable.OutOfIndex, u"First line.\r\n second line"_qs);
}

TEST(MessageTable, MissingResourceLeavesTheBuiltInTexts)
{
    test::TestPlatform english(0x0409);
    QString error;
    EXPECT_FALSE(LoadMessageTable(u"NoSuchResource"_qs, &error));
    EXPECT_TRUE(error.contains(u"NoSuchResource"_qs));
    EXPECT_EQ(MessageTable.HintTitle, u"Hint"_qs);
    EXPECT_EQ(MessageTable.ReadPrinterFailRetry, u"Printer communication error !"_qs);
}

TEST(MessageTable, UnescapeLineBreaksKnowsOnlyTheLineBreak)
{
    EXPECT_EQ(UnescapeLineBreaks(u"a\\r\\nb\\tc\\n"_qs), u"a\r\nb\\tc\\n"_qs);
}

TEST(MessageFields, ListsThe152FieldsInOrder)
{
    const auto fields = MessageFields();
    ASSERT_EQ(fields.size(), 152u);
    EXPECT_STREQ(fields.front().name, "CurrentValue");
    EXPECT_STREQ(fields[20].name, "CanSelectMultiItem");
    EXPECT_STREQ(fields.back().name, "DataSendOK_WaitPrint");
}

// The message resource the program carries: UTF-16LE with CR LF, every field in every
// language but the one that is meant to show its built-in text, the same placeholders in
// every language.
TEST(MessageResource, HasEveryFieldInEveryLanguage)
{
    const auto bytes = Resources::find(u"RESSTRING"_qs);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(bytes->startsWith("\xFF\xFE"));
    EXPECT_TRUE(bytes->contains(QByteArray("\r\0\n\0", 4)));
    const IniFile ini = IniFile::fromBytes(*bytes);
    static const QRegularExpression placeholder(u"%[ds]"_qs);
    for (const MessageField& f : MessageFields()) {
        const QString name = QLatin1String(f.name);
        QStringList placeholders[4];
        int i = 0;
        for (const char* code : {"CN", "CHT", "EN", "JP"}) {
            const auto text = ini.value(u"Infos", name + u'.' + QLatin1String(code));
            EXPECT_EQ(text.has_value(), name != u"CanSelectMultiItem") << f.name << "." << code;
            for (auto m = placeholder.globalMatch(text.value_or(QString())); m.hasNext();)
                placeholders[i].append(m.next().captured());
            ++i;
        }
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(placeholders[k], placeholders[0]) << f.name;
    }
}

TEST(MessageResource, EnglishTextsAreTheProgramsOwn)
{
    test::TestPlatform english(0x0409);
    EXPECT_EQ(MessageTable.HintTitle, u"Information"_qs);
    EXPECT_EQ(MessageTable.NO, u"No"_qs);
    EXPECT_EQ(MessageTable.OutOfIndex, u"Out of index (%d)"_qs);
    EXPECT_EQ(MessageTable.ReadPrinterFailRetry,
              u"Printer communication error, please make sure the printer supports this function "
              "and restart the printer again before the operation!"_qs);
    EXPECT_EQ(MessageTable.PrinterNotFoundOnPort, u"Program error ! No target port is found (%s)!"_qs);
    EXPECT_EQ(MessageTable.mPrintQueue,
              u"There are some print task in driver,please delete and tray again."_qs);
    EXPECT_EQ(MessageTable.SetPrinterSuccessI, u"Setup is successful."_qs);
    EXPECT_EQ(MessageTable.MainCaption, u"Setup of parameter"_qs);
}

} // namespace
} // namespace ps
