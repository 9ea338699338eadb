#include "SimFixture.h"
#include "comm/CommandFrames.h"
#include "platform/IniFile.h"
#include "scheme/ItemValue.h"
#include "scheme/PageValues.h"

#include <QFile>
#include <QRegularExpression>

namespace ps {
namespace {

// A small printer of our own: three settings of each width and one the printer lacks.
const QByteArray kScheme = R"([GlobalSettings]
PrinterName=Veltrani Test
SleepBeforeRead=0
[BaseSection]
ItemCount=4
[BaseItem01]
Title.EN=Quality
GetInstruction=10
SetInstruction=1B 1D 1E 05 04 10
RuleType=ENUM
Rule.EN=0=Draft\r1=Letter (NLQ)
[BaseItem02]
Title.EN=Spacing
GetInstruction=14
ParameterCount=2
RuleType=SERIAL
Rule.EN=Min=-3\rMax=3\rStep=1\rDisplayAdd=0\rmmMultiply=0.5\rTitle= dots
[BaseItem03]
Title.EN=Fonts
GetInstruction=13
ParameterCount=3
RuleType=ENUM
Rule.EN=1=A,2=B,3=C
[BaseItem04]
Title.EN=Missing
GetInstruction=3F
RuleType=ENUM
Rule.EN=0=Off
)";

QByteArray siteText(const QString& folder, const QByteArray& extra = {})
{
    QFile scheme(folder + u"/Test_Settings.Dat"_qs);
    if (scheme.open(QIODevice::WriteOnly))
        scheme.write(kScheme);
    return "[Printer.Test]\nPort=USB001\nDriver=Veltrani Test\nScheme=" +
           QFile::encodeName(folder) + "/Test_Settings.Dat\n"
           "[Printer.Serial]\nPort=COM1\nDriver=Veltrani Test\n"
           "[Printer.Off]\nPort=USB001\nOffline=1\n"
           "[Device.test]\nPort=USB001\nDeviceFile=dev0\nDeviceId=MFG:V;MDL:T;\n"
           "Value.0x10=1\nValue.0x14=-2\nWidth.0x14=2\nValue.0x13=0xA00000\nWidth.0x13=3\n" +
           extra;
}

class PrinterValuesTest : public test::SimFixture {
protected:
    explicit PrinterValuesTest(const QByteArray& extra = {})
        : SimFixture(siteText(QDir::tempPath(), extra))
    {
        CurrentPrinter = u"Test"_qs;
        SchemeOptions = std::make_unique<TSchemeOptions2>();
        const IniFile ini = IniFile::fromBytes(kScheme);
        SchemeOptions->LoadDriverSettings(&ini);
        (void)SchemeOptions->LoadSettings(&ini);
        CurrentPage = 100;
    }
    int32_t value(int32_t index) const
    {
        TSettingItem item;
        SchemeOptions->GetItem(100, index, item);
        return item.ValueCurrent;
    }
};

TEST_F(PrinterValuesTest, APageReadStoresWhatThePrinterHolds)
{
    ASSERT_TRUE(SchemeOptions->GetPrinterValues_ForPage(0, 100));
    EXPECT_EQ(value(0), 1);
    EXPECT_EQ(value(1), -2);
    EXPECT_EQ(value(2), 0xA00000);
    EXPECT_EQ(value(3), kValueNotRead);
    EXPECT_EQ(sentFrames(u"test"_qs),
              HexStrToAnsi(u"1B 1D 1E 05 03 04 10 14 13 3F 1B 1D 1F"));
}

TEST_F(PrinterValuesTest, TheCurrentValuesFile)
{
    ASSERT_TRUE(SchemeOptions->CreatePrinterValuesIni_ForPage(101));
    const QByteArray text = readFile(CurrentValuesFilePath());
    const QStringList lines = QString::fromUtf8(text).split(u"\r\n"_qs);
    ASSERT_EQ(lines.size(), 7) << text.toStdString();
    EXPECT_EQ(lines[0], u"[CurrentValues]"_qs);
    EXPECT_TRUE(QRegularExpression(u"^Time = 12/1/26 9:00:\\d\\d AM$"_qs).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"0 = Current :Letter "_qs);
    EXPECT_EQ(lines[3], u"1 = Current :-2 dots\t "_qs);
    EXPECT_EQ(lines[4], u"2 = Current :1, 3"_qs);
    EXPECT_EQ(lines[5], u"3 = "_qs);
    EXPECT_EQ(lines[6], u""_qs); // every line ends with CR LF
}

TEST_F(PrinterValuesTest, NoFileWithoutAUsbRead)
{
    for (const char16_t* printer : {u"Serial", u"Off", u"Nobody"}) {
        CurrentPrinter = QString::fromUtf16(printer);
        QFile stale(CurrentValuesFilePath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
        EXPECT_FALSE(SchemeOptions->CreatePrinterValuesIni_ForPage(101));
        EXPECT_FALSE(QFile::exists(CurrentValuesFilePath()));
    }
}

TEST_F(PrinterValuesTest, OneItemThroughTheDriver)
{
    const struct {
        int32_t item;
        int32_t expected;
    } cases[] = {{0, 1}, {1, -2}, {2, 0xA00000}, {3, 77}};
    for (const auto& c : cases) {
        CurrentItem = c.item;
        int32_t v = 77;
        SchemeOptions->GetItemValueFromPrinter(v);
        EXPECT_EQ(v, c.expected) << c.item;
    }
}

TEST_F(PrinterValuesTest, WriteAndReadHandsBackTheReply)
{
    const QByteArray request = HexStrToAnsi(u"1B 1D 1E 05 03 01 14 1B 1D 1F");
    QByteArray reply(512, '\0');
    int32_t length = 512;
    ASSERT_TRUE(SchemeOptions->WriteAndReadPrinter(request.constData(), int32_t(request.size()),
                                                   reply.data(), 511, length, false));
    EXPECT_EQ(length, 13);
    EXPECT_TRUE(SchemeOptions->WritePrinter("\x1B\x1D\x1E\x05\x01\x1B\x1D\x1F", 8));

    CurrentPrinter = u"Off"_qs;
    EXPECT_FALSE(SchemeOptions->WritePrinter("x", 1));
    ASSERT_EQ(platform.ui().boxes.size(), 1);
    EXPECT_EQ(platform.ui().boxes[0].text, MessageTable.PrinterNotFound);
    EXPECT_EQ(platform.ui().boxes[0].caption, MessageTable.HintTitle);
}

TEST_F(PrinterValuesTest, SettingAValueSendsItAndReadsItBack)
{
    TSettingItem quality;
    SchemeOptions->GetItem(100, 0, quality);
    const TTagSections& scheme = SchemeOptions->GlobalInfos();
    const auto command = BuildSetItemCommand(scheme, quality, 0);
    ASSERT_TRUE(command) << command.error().toStdString();

    const SetItemOutcome set = SetItemValueWithReadBack(u"Test"_qs, scheme, quality, *command);
    EXPECT_EQ(set.kind, SetItemOutcome::Confirmed);
    EXPECT_EQ(set.readBack, std::optional<int32_t>(0));
    const auto again = ReadItemValue(u"Test"_qs, scheme, quality);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, std::optional<int32_t>(0));

    // A printer the spooler does not know takes nothing.
    const SetItemOutcome lost = SetItemValueWithReadBack(u"Nobody"_qs, scheme, quality, *command);
    EXPECT_EQ(lost.kind, SetItemOutcome::SendFailed);
    EXPECT_FALSE(lost.readBack);
}

TEST_F(PrinterValuesTest, AValueWiderThanItsItemIsNeverSent)
{
    const TTagSections& scheme = SchemeOptions->GlobalInfos();
    const struct {
        int32_t item; // Quality: one byte; Spacing: two; Fonts: three
        int32_t value;
    } refused[] = {{0, 300}, {0, 256}, {0, -129}, {1, 0x8000}, {1, -0x8000}, {2, 0x1000000},
                   {2, -1}};
    for (const auto& c : refused) {
        TSettingItem item;
        SchemeOptions->GetItem(100, c.item, item);
        item.SetInstruction = u"1B 1D 1E 05 04 "_qs + item.GetInstruction;
        EXPECT_FALSE(BuildSetItemCommand(scheme, item, c.value)) << c.item << ": " << c.value;
    }
    EXPECT_TRUE(sentFrames(u"test"_qs).isEmpty());

    // The edges of each range still go out as they are.
    const struct {
        int32_t item;
        int32_t value;
        const char16_t* valueBytes;
    } edges[] = {{0, 255, u"FF"}, {0, -128, u"80"}, {1, -0x7FFF, u"FF FF"},
                 {2, 0xFFFFFF, u"FF FF FF"}};
    for (const auto& c : edges) {
        TSettingItem item;
        SchemeOptions->GetItem(100, c.item, item);
        item.SetInstruction = u"1B 1D 1E 05 04 "_qs + item.GetInstruction;
        const auto command = BuildSetItemCommand(scheme, item, c.value);
        ASSERT_TRUE(command) << c.item << ": " << c.value;
        EXPECT_TRUE(command->contains(HexStrToAnsi(QString::fromUtf16(c.valueBytes)) +
                                      QByteArray(kFrameTail)))
            << c.item;
    }
}

class SlowPrinterTest : public PrinterValuesTest {
protected:
    SlowPrinterTest() : PrinterValuesTest("Latency=2000\n") {}
};

TEST_F(SlowPrinterTest, ReadsWithoutConfirmationWaitAtMost1500ms)
{
    EXPECT_TRUE(SchemeOptions->GetPrinterValues_ForPage(0, 100));
    SchemeOptions->SetAffirmReadDisableStatus(true);
    const int64_t start = clock->monotonicMs();
    EXPECT_FALSE(SchemeOptions->GetPrinterValues_ForPage(0, 100));
    EXPECT_LE(clock->monotonicMs() - start, 1600);
}

// A reply that arrives a byte at a time is read whole while its bytes keep coming.
class TricklingPrinterTest : public PrinterValuesTest {
protected:
    TricklingPrinterTest() : PrinterValuesTest("ChunkBytes=1\nChunkInterval=100\n") {}
};

TEST_F(TricklingPrinterTest, APageReplyInPiecesIsReadWhole)
{
    ASSERT_TRUE(SchemeOptions->GetPrinterValues_ForPage(0, 100));
    EXPECT_EQ(value(0), 1);
    EXPECT_EQ(value(1), -2);
    EXPECT_EQ(value(2), 0xA00000);
    EXPECT_EQ(value(3), kValueNotRead);
}

// The page reply parser on the reply bytes themselves.
class PageReplyParser : public testing::Test {
protected:
    PageReplyParser()
    {
        const IniFile ini = IniFile::fromBytes(
            "[BaseSection]\nItemCount=4\n[BaseItem01]\nGetInstruction=4b\n[BaseItem02]\n"
            "GetInstruction=0A\nParameterCount=2\n[BaseItem03]\nGetInstruction=0F\n"
            "[BaseItem04]\nGetInstruction=10\n");
        (void)scheme.LoadSettings(&ini);
        for (int32_t i = 0; i < 4; ++i) {
            TSettingItem item;
            scheme.GetItem(100, i, item);
            items.push_back(item);
        }
    }
    test::TestPlatform platform;
    TSchemeOptions2 scheme;
    ArrSettingItems items;
};

constexpr int32_t NR = kValueNotRead;

TEST_F(PageReplyParser, TakesEachEntryByItsLength)
{
    const struct {
        const char16_t* reply;
        std::optional<QList<int32_t>> values; // nothing: the read fails
    } cases[] = {
        {u"1B 1D 1E 05 03 03 4B 01 05 0A 02 05 80 0F 03 00 00 03 1B 1D 1F", {{5, -5, 3, NR}}},
        // Two bytes for a one-byte item: the second byte counts.
        {u"1B 1D 1E 05 03 01 4B 02 05 FB 1B 1D 1F", {{-5, NR, NR, NR}}},
        {u"1B 1D 1E 05 03 02 4B 01 05 0A 02 05 FB 1B 1D 1F", {{5, -0x7B05, NR, NR}}},
        // An entry is read by the width of the item it names, wherever it stands: a printer
        // leaves out the codes it does not know.
        {u"1B 1D 1E 05 03 00 0A 02 05 00 1B 1D 1F", {{NR, 5, NR, NR}}},
        {u"1B 1D 1E 05 03 01 0A 02 05 00 4B 02 05 FB 1B 1D 1F", {{-5, 5, NR, NR}}},
        // A length other than 1 to 3 ends the parse.
        {u"1B 1D 1E 05 03 03 4B 01 05 0A 04 01 02 03 04 0F 01 01 1B 1D 1F", {{5, NR, NR, NR}}},
        // The count byte may say less; one pass more than it is made.
        {u"1B 1D 1E 05 03 00 4B 01 07 0F 01 02 1B 1D 1F", {{7, NR, NR, NR}}},
        // Cut short: too short to hold a value, or cut inside the value bytes. These replies
        // once read the missing bytes as zeros; now the read fails.
        {u"1B 1D 1E 05 03 05 4B 03", std::nullopt},
        {u"1B 1D 1E 05 03 05 4B 03 01 02", std::nullopt},
        {u"1B 1D 1E 05 03 01 4B 02 05", std::nullopt},
        // A reply that names none of the page's items.
        {u"1B 1D 1E 05 03 01 77 01 05 1B 1D 1F", std::nullopt},
        {u"1B 1D 1E 05 03 00 1B 1D 1F", std::nullopt},
    };
    for (const auto& c : cases) {
        const QByteArray reply = HexStrToAnsi(QString::fromUtf16(c.reply));
        const auto values = ParsePageReply(reply, items);
        ASSERT_EQ(bool(values), bool(c.values)) << QString::fromUtf16(c.reply).toStdString();
        if (values) {
            EXPECT_EQ(QList<int32_t>(values->begin(), values->end()), *c.values)
                << QString::fromUtf16(c.reply).toStdString();
        }
    }
}

// The shortest reply that holds a value of each width is taken; the same reply a byte shorter
// is refused, and says why. Each reply is read for a page of the one item it names.
TEST_F(PageReplyParser, TheShortestReplyThatHoldsAValueIsTaken)
{
    const struct {
        const char16_t* reply;
        size_t item;
        std::optional<int32_t> value;
        const char* error; // when refused
    } cases[] = {
        {u"1B 1D 1E 05 03 01 4B 01 05", 0, 5, ""},
        {u"1B 1D 1E 05 03 01 4B 01", 0, std::nullopt,
         "the page reply is 8 bytes long, too short to hold a value"},
        {u"1B 1D 1E 05 03 01 0A 02 2C 01", 1, 300, ""},
        {u"1B 1D 1E 05 03 01 0A 02 2C", 1, std::nullopt,
         "the page reply holds a value for none of the page's items"},
        {u"1B 1D 1E 05 03 01 0F 03 01 00 03", 2, 0x010003, ""},
        {u"1B 1D 1E 05 03 01 0F 03 01 00", 2, std::nullopt,
         "the page reply holds a value for none of the page's items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.reply).toStdString());
        const QByteArray reply = HexStrToAnsi(QString::fromUtf16(c.reply));
        const auto values = ParsePageReply(reply, {items[c.item]});
        ASSERT_EQ(bool(values), bool(c.value));
        if (values)
            EXPECT_EQ(*values, std::vector<int32_t>{*c.value});
        else
            EXPECT_EQ(values.error().toStdString(), c.error);
    }

    // The same from a whole page read: the reply from its prefix on, after a stray byte.
    TTagSections sections = scheme.GlobalInfos();
    sections.ReturnPrefix = QByteArray("\x1B\x1D\x1E\x05\x03");
    QByteArray answer;
    const PageExchange exchange = [&](const QString&) -> Result<QByteArray> { return answer; };
    answer = HexStrToAnsi(u"00 1B 1D 1E 05 03 01 4B 01 05");
    const auto shortest = ReadPageValues(sections, items, exchange);
    ASSERT_TRUE(shortest) << shortest.error().toStdString();
    EXPECT_EQ((*shortest)[0], 5);
    answer.chop(1);
    const auto cut = ReadPageValues(sections, items, exchange);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), u"the page reply is 8 bytes long, too short to hold a value"_qs);
}

TEST_F(PageReplyParser, ACodeMatchesOnlyAsTwoHexDigits)
{
    const QByteArray reply = HexStrToAnsi(u"1B 1D 1E 05 03 02 04 01 09 4B 01 05 1B 1D 1F");
    for (const char16_t* code : {u"+4", u" 4", u"4", u"004", u"0x4"}) {
        items[1].GetInstruction = QString::fromUtf16(code);
        const auto values = ParsePageReply(reply, items);
        ASSERT_TRUE(values);
        EXPECT_EQ((*values)[1], NR) << QString::fromUtf16(code).toStdString();
    }
    items[1].GetInstruction = u"04"_qs;
    EXPECT_EQ((*ParsePageReply(reply, items))[1], 9);
}

TEST_F(PageReplyParser, AFailedParseKeepsTheStoredValues)
{
    TSettingItem before;
    scheme.GetItem(100, 0, before);
    const QByteArray cut = HexStrToAnsi(u"1B 1D 1E 05 03 05 4B 03 01 02");
    scheme.SetAllCurrentValues_ForPage(cut.constData(), int32_t(cut.size()), 100);
    TSettingItem after;
    scheme.GetItem(100, 0, after);
    EXPECT_EQ(after.ValueCurrent, before.ValueCurrent);
}

// Reading a page with a scripted exchange: what is asked, and what comes of the reply.
TEST_F(PageReplyParser, ReadPageValuesTakesTheReplyThatHoldsValues)
{
    TTagSections sections = scheme.GlobalInfos();
    sections.ReturnPrefix = QByteArray("\x1B\x1D\x1E\x05\x03");
    QByteArray answer;
    int asked = 0;
    const PageExchange exchange = [&](const QString&) -> Result<QByteArray> {
        ++asked;
        return answer;
    };
    // A stray reply head before the real reply.
    answer = HexStrToAnsi(u"00 1B 1D 1E 05 03 1B 1D 1E 05 03 01 4B 01 05 1B 1D 1F");
    auto values = ReadPageValues(sections, items, exchange);
    ASSERT_TRUE(values) << values.error().toStdString();
    EXPECT_EQ((*values)[0], 5);
    // Only a head: no values at all is a failed read.
    answer = HexStrToAnsi(u"1B 1D 1E 05 03 1B 1D 1F");
    EXPECT_FALSE(ReadPageValues(sections, items, exchange));
    EXPECT_EQ(asked, 2);

    // No items: nothing is asked and nothing is read.
    values = ReadPageValues(sections, {}, exchange);
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->empty());
    EXPECT_EQ(asked, 2);

    // More items than the count byte can name: nothing is sent.
    const ArrSettingItems many(256, items[0]);
    const auto refused = ReadPageValues(sections, many, exchange);
    ASSERT_FALSE(refused);
    EXPECT_EQ(asked, 2);
    const ArrSettingItems most(255, items[0]);
    answer = HexStrToAnsi(u"1B 1D 1E 05 03 01 4B 01 05 1B 1D 1F");
    EXPECT_TRUE(ReadPageValues(sections, most, exchange));
    EXPECT_EQ(asked, 3);
}

} // namespace
} // namespace ps
