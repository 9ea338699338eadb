/*
 * Checks which texts the user sees in different languages, both with a small test resource and
 * with the one the program carries. The texts live in the globals MessageTable and DesignCaptions:
 * creating a TestPlatform with a system language id fills them, and LoadMessageTable overwrites
 * them from a named resource. A test therefore creates its platform first, loads other texts if it
 * needs them, and only then compares. The completeness tests go past the globals and look entries
 * up in the resource bytes with IniFile.
 */
#include "messages/DesignCaptions.h"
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
    // The whole id decides, not just the language part in its low ten bits: 0x0404, 0x0804, 0x0C04
    // and 0x1004 share the part 0x04, yet only 0x0804 and 0x1004 choose plCN. A null hintTitle
    // asks only that the title differs from the English one.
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
    // The first platform still exists here; the newest one must decide the language.
    test::TestPlatform english(0x0409);
    EXPECT_EQ(LanguageTail(u"."_qs), u".EN"_qs);
}

TEST(MessageTable, ReadsTheResourceByItsRules)
{
    test::TestPlatform english(0x0409);
    // The name is in lower case here and in upper case below, and both must load.
    ASSERT_TRUE(LoadMessageTable(u"teststrings"_qs));
    EXPECT_EQ(MessageTable.HintTitle, u"Information"_qs);          // the first of two entries
    EXPECT_EQ(MessageTable.NO, u"NO"_qs);                          // no entry: built-in
    EXPECT_EQ(MessageTable.TR3Step1, u"Lift the cover."_qs);
    EXPECT_EQ(MessageTable.CanSelectMultiItem,
              u"Can select or cancel several values, use a mouse to click an item."_qs);
    EXPECT_EQ(MessageTable.InkWaitStr,
              u"Setting is working,please wait.\r\nIt may take you almost %s minutes."_qs);
    // Captions come from their own section, messages never from it.
    EXPECT_EQ(DesignCaptions.MonitorButton, u"Watch the printer"_qs);
    EXPECT_EQ(DesignCaptions.DataWriteFailed, u"数据写入失败：%1"_qs); // no entry: design text
    EXPECT_EQ(MessageTable.ErrorTitle, u"Error"_qs);

    test::TestPlatform japanese(0x0411);
    // The second load must leave nothing of the first: TR3Step1 held "Lift the cover." a moment
    // ago and has no Japanese entry, so it has to be empty now.
    ASSERT_TRUE(LoadMessageTable(u"TESTSTRINGS"_qs));
    EXPECT_EQ(MessageTable.HintTitle, u"情報"_qs);
    EXPECT_EQ(MessageTable.TR3Step1, u""_qs); // only an English entry: empty built-in text
    EXPECT_EQ(MessageTable.ErrorTitle, u"Error"_qs);
    EXPECT_EQ(MessageTable.OutOfIndex, u"First line.\r\n second line"_qs);
}

TEST(MessageTable, MissingResourceLeavesTheBuiltInTexts)
{
    test::TestPlatform english(0x0409);
    const Status loaded = LoadMessageTable(u"NoSuchResource"_qs);
    // error() is asked for only after a failure. If the load succeeded, the string stays empty and
    // the check for the resource name fails as well.
    const QString error = loaded ? QString() : loaded.error();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error.contains(u"NoSuchResource"_qs));
    // The platform had put "Information" here, so "Hint" shows that a failed load returns to the
    // built-in texts instead of keeping the ones loaded before.
    EXPECT_EQ(MessageTable.HintTitle, u"Hint"_qs);
    EXPECT_EQ(MessageTable.ReadPrinterFailRetry, u"Printer communication error !"_qs);
    EXPECT_EQ(DesignCaptions.MonitorButton, u"启动监视器"_qs);
    EXPECT_EQ(DesignCaptions.MenuVersionNotImplemented, u"当前版本【%1】的菜单没有实现！"_qs);
}

TEST(MessageTable, UnescapeLineBreaksKnowsOnlyTheLineBreak)
{
    // In the C++ literal each double backslash is one character. The four characters \r\n become
    // CR and LF, while \t and the \n without \r before it stay as two characters each.
    EXPECT_EQ(UnescapeLineBreaks(u"a\\r\\nb\\tc\\n"_qs), u"a\r\nb\\tc\\n"_qs);
}

TEST(MessageFields, ListsThe153FieldsInOrder)
{
    const auto fields = MessageFields();
    ASSERT_EQ(fields.size(), 153u);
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
    // The length 4 is needed because the pattern has zero bytes: without it the QByteArray would
    // end at the first one and look for a lone CR byte.
    EXPECT_TRUE(bytes->contains(QByteArray("\r\0\n\0", 4)));
    const IniFile ini = IniFile::fromBytes(*bytes);
    static const QRegularExpression placeholder(u"%[ds]"_qs);
    for (const MessageField& f : MessageFields()) {
        const QString name = QLatin1String(f.name);
        QStringList placeholders[4];
        int i = 0;
        for (const char* code : {"CN", "CHT", "EN", "JP"}) {
            const auto text = ini.value(u"Infos", name + u'.' + QLatin1String(code));
            // CanSelectMultiItem must be absent in all four languages and each other field
            // present. An entry that is there but empty passes here.
            EXPECT_EQ(text.has_value(), name != u"CanSelectMultiItem") << f.name << "." << code;
            // Placeholders are collected in the order they stand, so %s before %d gives another
            // list than %d before %s. printf-style arguments are taken by position.
            for (auto m = placeholder.globalMatch(text.value_or(QString())); m.hasNext();)
                placeholders[i].append(m.next().captured());
            ++i;
        }
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(placeholders[k], placeholders[0]) << f.name;
    }
}

// Every design caption in every language with the same placeholders; the simplified Chinese
// one is the design text itself.
TEST(MessageResource, HasEveryCaptionInEveryLanguage)
{
    const auto bytes = Resources::find(u"RESSTRING"_qs);
    ASSERT_TRUE(bytes);
    const IniFile ini = IniFile::fromBytes(*bytes);
    // Captions use the numbered placeholders of QString::arg. Their order is compared too, so a
    // translation that swaps %1 and %2 against the Chinese text fails.
    static const QRegularExpression placeholder(u"%\\d"_qs);
    for (const DesignCaptionField& f : DesignCaptionFields()) {
        const QString name = QLatin1String(f.name);
        // A line break may stand in the resource as a backslash sequence, so the value is
        // unescaped before it is compared with the built-in text. A missing entry counts as empty.
        EXPECT_EQ(UnescapeLineBreaks(ini.value(u"Captions", name + u".CN"_qs).value_or(QString())),
                  QString::fromUtf16(f.builtIn))
            << f.name;
        QStringList placeholders[4];
        int i = 0;
        for (const char* code : {"CN", "CHT", "EN", "JP"}) {
            const auto text = ini.value(u"Captions", name + u'.' + QLatin1String(code));
            // Stricter than for messages: an empty caption fails like a missing one.
            EXPECT_TRUE(text && !text->isEmpty()) << f.name << "." << code;
            for (auto m = placeholder.globalMatch(text.value_or(QString())); m.hasNext();)
                placeholders[i].append(m.next().captured());
            ++i;
        }
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(placeholders[k], placeholders[0]) << f.name;
    }
}

// Simplified Chinese keeps the design texts; the other languages get their own.
TEST(MessageResource, CaptionsSpeakTheUsersLanguage)
{
    const struct {
        const char* code;
        uint16_t langId; // 0: no system language chooses it
        QString monitor, menuVersion, printerNotFound, writeFailed;
    } cases[] = {
        {"CN", 0x0804, u"启动监视器"_qs, u"当前版本【2】的菜单没有实现！"_qs,
         u"没有找到打印机，请确认打印机已正常开机并连接好USB线！"_qs, u"数据写入失败：3"_qs},
        {"CHT", 0, u"啟動監視器"_qs, u"目前版本【2】的選單沒有實作！"_qs,
         u"沒有找到印表機，請確認印表機已正常開機並連接好USB線！"_qs, u"資料寫入失敗：3"_qs},
        {"EN", 0x0409, u"Start monitor"_qs,
         u"The menu of the current version [2] is not implemented!"_qs,
         u"No printer was found. Please make sure the printer is switched on and the USB cable "
         "is connected!"_qs,
         u"Writing the data failed: 3"_qs},
        {"JP", 0x0411, u"モニターを起動"_qs, u"現在のバージョン【2】のメニューは実装されていません！"_qs,
         u"プリンターが見つかりません。プリンターの電源が入っていて、USBケーブルが正しく接続されている"
         "ことを確認してください！"_qs,
         u"データの書き込みに失敗しました：3"_qs},
    };
    const auto bytes = Resources::find(u"RESSTRING"_qs);
    ASSERT_TRUE(bytes);
    const IniFile ini = IniFile::fromBytes(*bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString tail = u'.' + QLatin1String(c.code);
        TDesignCaptions captions;
        // Filled through the member pointers straight from the resource, because no system
        // language leads to CHT. A missing entry becomes an empty text, on which the checks below
        // fail.
        for (const DesignCaptionField& f : DesignCaptionFields())
            captions.*(f.field) =
                ini.value(u"Captions", QLatin1String(f.name) + tail).value_or(QString());
        if (c.langId) {
            // Replaces what was read by hand. The copy is taken while this platform exists, so the
            // checks can run after it is gone.
            test::TestPlatform platform(c.langId);
            captions = DesignCaptions; // what the program loads for that system language
        }
        EXPECT_EQ(captions.MonitorButton, c.monitor);
        EXPECT_EQ(captions.MenuVersionNotImplemented.arg(2), c.menuVersion);
        EXPECT_EQ(captions.PrinterNotFoundUsb, c.printerNotFound);
        EXPECT_EQ(captions.DataWriteFailed.arg(3), c.writeFailed);
    }
}

// The print modes of the ink-jet adjustment and the version label follow the language; the
// design's Chinese stays in Chinese.
TEST(MessageResource, InkModesAndTheVersionSpeakTheUsersLanguage)
{
    const struct {
        uint16_t langId;
        QString economy, result, version;
    } cases[] = {
        {0x0804, u"经济"_qs, u"调整结果"_qs, u"版本："_qs},
        {0x0409, u"Economy"_qs, u"Adjustment result"_qs, u"Version:"_qs},
        {0x0411, u"エコノミー"_qs, u"調整結果"_qs, u"バージョン："_qs},
    };
    for (const auto& c : cases) {
        test::TestPlatform platform(c.langId);
        EXPECT_EQ(DesignCaptions.InkModeEconomy, c.economy) << c.langId;
        EXPECT_EQ(DesignCaptions.InkAdjustResult, c.result) << c.langId;
        EXPECT_EQ(DesignCaptions.VersionLabel, c.version) << c.langId;
    }
}

TEST(MessageResource, EnglishTextsAreTheProgramsOwn)
{
    test::TestPlatform english(0x0409);
    EXPECT_EQ(MessageTable.HintTitle, u"Information"_qs);
    // The built-in text is "NO", so "No" shows that the resource was used.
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
