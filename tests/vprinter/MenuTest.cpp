#include "vprinter/ConfigFromScheme.h"

#include "VPrinterTestUtil.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace ps::vprinter {
namespace {

using test::exchange;
using test::frame;
using test::hex;

uint32_t le32(const QByteArray& bytes, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[at + i]);
    return v;
}

// The menu as the program takes it from a menu read: one read of up to 32768 bytes; when
// fewer than T came, a second read of T bytes is the data, otherwise the data runs from
// after the header to one byte before the end. Nothing on any failure.
std::optional<QByteArray> downloadMenu(VirtualPrinter& printer)
{
    printer.write(frame("06 03"), 0);
    const QByteArray first = printer.read(32768, 0);
    const qsizetype q = first.indexOf(hex("1B 1D 1E 06 03"));
    if (q < 0 || first.size() < 8 || first.size() < q + 9)
        return std::nullopt;
    const uint32_t total = le32(first, q + 5);
    QByteArray data;
    if (first.size() < qsizetype(total)) {
        const int64_t at = printer.nextReadableAtMs();
        data = printer.read(int(total), at);
        if (data.size() != qsizetype(total))
            return std::nullopt;
    } else if (total == 0) {
        return std::nullopt;
    } else {
        data = first.mid(q + 11, first.size() - q - 12);
    }
    const qsizetype magic = data.indexOf(hex("4A 5A 01 00"));
    if (magic < 0 || data.size() < magic + 16)
        return std::nullopt;
    const uint32_t unpacked = le32(data, magic + 4);
    QByteArray menu(unpacked, '\0');
    uLongf size = unpacked;
    const QByteArray stream = data.mid(magic + 16);
    if (uncompress(reinterpret_cast<Bytef*>(menu.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()))
            != Z_OK
        || size != unpacked)
        return std::nullopt;
    return menu;
}

PrinterConfig vd240()
{
    const auto scheme = Resources::find(QStringLiteral("VD-240_Settings.Dat"));
    return scheme ? configFromScheme(*scheme) : PrinterConfig{};
}

TEST(ModelQueryTest, AnswersTheCrcOfTheChallengeAndTheModelName)
{
    PrinterConfig config;
    config.modelName = QStringLiteral("VD-240M");
    VirtualPrinter printer(config);
    // CRC-32 of "12345678" is 9AE0DAAF, sent least significant byte first.
    EXPECT_EQ(exchange(printer, frame("04 0F 08 31 32 33 34 35 36 37 38")),
              hex("1B 1D 1E 04 0F AF DA E0 9A 00 00 07") + "VD-240M" + hex("00 1B 1D 1F"));
}

TEST(MenuReadTest, PayloadInflatesToTheMenuText)
{
    VirtualPrinter printer(vd240());
    ASSERT_FALSE(vprinter::menuTextOf(printer.config()).isEmpty());
    EXPECT_EQ(downloadMenu(printer), vprinter::menuTextOf(printer.config()));
}

TEST(MenuReadTest, NoMenuAnswersLengthZero)
{
    PrinterConfig config = vd240();
    config.hasMenu = false;
    VirtualPrinter printer(config);
    const QByteArray reply = exchange(printer, frame("06 03"));
    ASSERT_GE(reply.size(), 9);
    EXPECT_TRUE(reply.startsWith(hex("1B 1D 1E 06 03")));
    EXPECT_EQ(le32(reply, 5), 0u);
}

// The length and CRC-32 of some bytes, as a kept packed menu gives them.
QByteArray lengthAndCrc(const QByteArray& bytes)
{
    QByteArray out(8, '\0');
    qToLittleEndian(uint32_t(bytes.size()), out.data());
    qToLittleEndian(
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))),
        out.data() + 4);
    return out;
}

// A printer keeps its menu packed between runs, in the file its site gives it: a printer of the
// same menu serves what is kept there; one whose menu changed, or that finds the file damaged,
// packs its own again.
TEST(MenuReadTest, APackedMenuIsKeptWhileTheMenuStaysTheSame)
{
    QTemporaryDir dir;
    PrinterConfig config = vd240();
    config.packedMenuFile = dir.filePath(QStringLiteral("d.menu"));
    const QByteArray text = vprinter::menuTextOf(config);
    {
        VirtualPrinter first(config);
        EXPECT_EQ(downloadMenu(first), text);
    }
    QFile file(config.packedMenuFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    const qsizetype head = kept.indexOf(hex("4A 5A 01 00"));
    ASSERT_GT(head, 0);
    EXPECT_EQ(kept.sliced(head), buildMenuPayload(text));

    const auto keep = [&](const QByteArray& bytes) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
    };
    // What is kept is served as it is: nothing is packed again.
    const QByteArray other = buildMenuPayload("[Kept]\r\n");
    keep(kept.first(head - 8) + lengthAndCrc(other) + other);
    {
        VirtualPrinter same(config);
        EXPECT_EQ(downloadMenu(same), QByteArray("[Kept]\r\n"));
    }
    struct Case {
        const char* what;
        QByteArray keptBytes;
        QByteArray menuText;
    } cases[] = {
        {"another menu", kept, "[BaseSection]\r\nItemCount=0\r\n"},
        {"a head alone", kept.first(head), {}},
        {"another head", "PACKED MENU 0\n" + kept.sliced(14), {}},
        {"a file cut short", kept.first(kept.size() / 2), {}},
    };
    for (const Case& c : cases) {
        keep(c.keptBytes);
        PrinterConfig changed = config;
        if (!c.menuText.isEmpty())
            changed.menuText = c.menuText;
        VirtualPrinter printer(changed);
        const QByteArray own = vprinter::menuTextOf(changed);
        EXPECT_EQ(downloadMenu(printer), own) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith(buildMenuPayload(own))) << c.what << ": kept anew";
        file.close();
    }
}

// A menu whose reply would not fit the program's 32767-byte buffer comes as the header
// alone, then, at the next read, exactly T bytes of payload: at once from a printer without
// latency, otherwise the printer's latency after the header was read.
TEST(MenuReadTest, LargeMenuComesAsHeaderThenPayload)
{
    QByteArray text;
    QRandomGenerator random(7);
    while (text.size() < 60000)
        text += char('!' + random.bounded(90));
    for (const int64_t latency : {0, 25}) {
        PrinterConfig config;
        config.menuText = text;
        config.latencyMs = latency;
        VirtualPrinter printer(config);

        printer.write(frame("06 03"), 0);
        const QByteArray header = printer.read(32768, latency);
        ASSERT_EQ(header.size(), 11) << "the payload never joins the header's read";
        const uint32_t total = le32(header, 5);
        EXPECT_EQ(total, uint32_t(buildMenuPayload(text).size()));
        if (latency > 0) {
            EXPECT_TRUE(printer.read(32768, 2 * latency - 1).isEmpty());
        }
        const QByteArray payload = printer.read(int(total) + 100, 2 * latency);
        EXPECT_EQ(payload, buildMenuPayload(text)) << "latency " << latency;
    }
}

TEST(ConfigFromSchemeTest, SettingsFromTheItemsAndMenuFromTheItemLists)
{
    const PrinterConfig config = vd240();
    EXPECT_EQ(config.modelCode, u"2D40");
    EXPECT_EQ(config.modelName, u"VD-240");
    EXPECT_EQ(config.settings.size(), 24);
    struct Expected {
        uint8_t code;
        uint8_t width;
        int32_t value;
    };
    for (const Expected& e : {Expected{0x11, 1, 9}, Expected{0x13, 3, 0xFC0000},
                              Expected{0x63, 2, 66}, Expected{0x4D, 2, 660}, Expected{0x0F, 1, 7}}) {
        ASSERT_TRUE(config.settings.contains(e.code)) << int(e.code);
        EXPECT_EQ(config.settings[e.code].width, e.width) << int(e.code);
        EXPECT_EQ(config.settings[e.code].value, e.value) << int(e.code);
    }

    const IniFile menu = IniFile::fromBytes(vprinter::menuTextOf(config));
    EXPECT_FALSE(menu.hasSection(u"GlobalSettings"));
    EXPECT_FALSE(menu.hasSection(u"BaseItemME"));
    EXPECT_FALSE(menu.hasSection(u"AdjustSetting"));
    EXPECT_EQ(menu.readInteger(u"BaseSection", u"ItemCount", 0), 7);
    EXPECT_EQ(menu.readString(u"SubGroup64Item02", u"SetInstruction", {}), u"1B 1D 1E 00 1A");
    EXPECT_EQ(menu.readString(u"BaseItem02", u"Title.JP", {}),
              IniFile::fromBytes(*Resources::find(QStringLiteral("VD-240_Settings.Dat")))
                  .readString(u"BaseItem02", u"Title.JP", {}));
}

} // namespace
} // namespace ps::vprinter
