/*
 * Checks the menu download from its single parsers up to the whole exchange. The cases build
 * printer replies byte by byte from shared heads, a checksum and a tail, then feed them to the
 * parser for the model reply, the one for the menu reply, the test for a complete reply and the
 * unpacking of the payload. The last two tests run DownloadMenu against a scripted printer, which
 * answers from a list and records the requests. Failures are compared by their exact text, so a
 * change of wording in the parsers breaks these tests.
 */
#include "scheme/MenuParsers.h"
#include "scheme/MenuDownload.h"
#include "scheme/SchemeOptions2.h"

#include <QList>
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ps {
namespace {

using test::bytes;

// Takes the length from the literal, so zeros inside it survive: "AB\0CD"_b has five bytes, while
// a conversion from a plain char pointer would stop after "AB".
QByteArray operator""_b(const char* text, size_t size)
{
    return QByteArray(text, qsizetype(size));
}

// The little-endian CRC-32 of TSchemeOptions2::MenuChallenge() (3A 91 5C 07 E4 28 6B D3).
const QByteArray kCrc = bytes({0xFD, 0x09, 0x6C, 0x07});
// The model parser does not need this head: several cases below begin directly with kCrc and still
// give a name.
const QByteArray kModelHead = bytes({0x1B, 0x1D, 0x1E, /* class */ 0x04, 0x0F});
const QByteArray kTail = bytes({0x1B, 0x1D, 0x1F});

const QByteArray kMenu = "[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nTitle.EN=Only item\r\n";

// Packs a text as a zlib stream, the form in which the payload carries a menu.
QByteArray zlibOf(const QByteArray& text)
{
    // compressBound gives the worst case for the buffer. compress then overwrites size with the
    // length really used, and the truncate below needs that value, or unused zeros would follow
    // the stream.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray packed(qsizetype(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                       reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size())),
              Z_OK);
    packed.truncate(qsizetype(size));
    return packed;
}

// Lowest byte first, as the replies carry their lengths: 5000 is 0x1388 and becomes 88 13 00 00.
QByteArray le32(uint32_t v)
{
    return bytes({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The payload header: magic, the unpacked length, eight unused bytes.
QByteArray payloadHead(uint32_t unpacked)
{
    // Four bytes of magic, four of length and eight zeros make 16 bytes, and the zlib stream
    // follows directly.
    return bytes({0x4A, 0x5A, 0x01, 0x00}) + le32(unpacked) + QByteArray(8, '\0');
}

// After the CRC come two bytes that are skipped, then N, then the name. The name ends at the first
// of four limits: a zero byte, N bytes, 32 bytes or the end of the reply. With N = 5 and "AB\0CD"
// the zero wins and gives "AB"; with N = 10 and only "VD24" left, the end of the reply wins.
TEST(MenuParsers, ModelNameFollowsTheChallengesCrc)
{
    // The parser gets the challenge, not the checksum, so these cases also tie kCrc to the bytes
    // MenuChallenge() returns.
    const QByteArray challenge = TSchemeOptions2::MenuChallenge();
    const struct {
        const char* what;
        QByteArray reply;
        QByteArray model;
    } cases[] = {
        {"a good reply",
         kModelHead + kCrc + /* two bytes */ bytes({0, 0}) + /* N */ bytes({7}) + "VD-240M" + kTail,
         "VD-240M"},
        {"stray bytes first", "xx"_b + kModelHead + kCrc + bytes({0, 0, 7}) + "VD-240M" + kTail,
         "VD-240M"},
        {"a zero ends the name", kCrc + bytes({0, 0, 5}) + "AB\0CD"_b + kTail, "AB"},
        {"no zero: N bytes", kCrc + bytes({0, 0, 3}) + "ABCDEF", "ABC"},
        {"longer than 32", kCrc + bytes({0, 0, 40}) + QByteArray(40, 'M') + kTail,
         QByteArray(32, 'M')},
        {"N past the end", kCrc + bytes({0, 0, 10}) + "VD24", "VD24"},
        {"the reply ends before N", kCrc + bytes({0, 0}), ""},
        {"N is zero", kCrc + bytes({0, 0, 0}) + "VD-240M", ""},
    };
    for (const auto& c : cases) {
        const auto model = ParseModelReply(c.reply, challenge);
        // A reply that holds the CRC but no name is still a success with an empty model. Only a
        // missing CRC is an error.
        ASSERT_TRUE(model) << c.what << ": " << model.error().toStdString();
        EXPECT_EQ(*model, c.model) << c.what;
    }
}

// The four CRC bytes must be there in full and in little-endian order. An empty reply gives the
// same error as one with the wrong bytes.
TEST(MenuParsers, ModelReplyWithoutTheCrcIsRefused)
{
    const QByteArray challenge = TSchemeOptions2::MenuChallenge();
    const QByteArray replies[] = {
        {},
        kModelHead + "no crc here" + kTail,
        // The CRC with its bytes the other way round.
        kModelHead + bytes({0x07, 0x6C, 0x09, 0xFD}) + bytes({0, 0, 1}) + "M",
        // Three bytes of it at the very end.
        kModelHead + kCrc.first(3),
    };
    for (const QByteArray& reply : replies) {
        const auto model = ParseModelReply(reply, challenge);
        ASSERT_FALSE(model) << reply.toHex().constData();
        EXPECT_EQ(model.error(),
                  u"stage 0.2: the correct CRC32 value is not in the returned data"_qs);
    }
}

// Menu reply head and class bytes.
const QByteArray kMenuHead = bytes({0x1B, 0x1D, 0x1E, /* class */ 0x06, 0x03});

// A menu reply is the five-byte head, a four-byte length, two skipped bytes, the data and one last
// byte that is not data. The first case adds up to 5 + 4 + 2 + 8 + 1 = 20, the length it
// announces.
TEST(MenuParsers, MenuReplyGivesTheDataUpToItsLastByte)
{
    // The data is cut by what came, not by the announced length: a total of 1 still gives all
    // eight bytes of "payload!". When more is announced than came, the data stays empty even
    // though "part" has arrived, because the second read fetches the file from its start.
    const struct {
        const char* what;
        QByteArray reply;
        MenuReply expected;
    } cases[] = {
        {"the whole menu in one read",
         kMenuHead + /* total */ le32(20) + /* two bytes */ bytes({0, 0}) + "payload!" +
             /* not data */ bytes({0x1F}),
         {20, false, "payload!"}},
        {"stray bytes first",
         "xx"_b + kMenuHead + le32(20) + bytes({0, 0}) + "payload!\x1F",
         {20, false, "payload!"}},
        {"total below what came",
         kMenuHead + le32(1) + bytes({0, 0}) + "payload!\x1F",
         {1, false, "payload!"}},
        {"the reply ends after the length", "abc"_b + kMenuHead + le32(8), {8, false, ""}},
        // A long menu: the announced length is more than came.
        {"more announced than came",
         kMenuHead + /* 5000 */ bytes({0x88, 0x13, 0, 0}) + bytes({0, 0}) + "part" + kTail,
         {5000, true, ""}},
        {"all length bits", kMenuHead + le32(0xFFFFFFFFu), {0xFFFFFFFFu, true, ""}},
    };
    for (const auto& c : cases) {
        const auto reply = ParseMenuReply(c.reply);
        ASSERT_TRUE(reply) << c.what << ": " << reply.error().toStdString();
        EXPECT_EQ(reply->total, c.expected.total) << c.what;
        EXPECT_EQ(reply->needsSecondRead, c.expected.needsSecondRead) << c.what;
        EXPECT_EQ(reply->data, c.expected.data) << c.what;
    }
}

// Seven bytes count as no data even when they begin with a valid head, while eight or more without
// a usable head give the other message. A head is usable only with its class bytes and all four
// length bytes behind it. A length of zero is refused whatever follows it.
TEST(MenuParsers, MenuReplyFailuresSayTheStage)
{
    const QString noData = u"stage 1: no data can be read from the printer"_qs;
    const QString noHead = u"stage 1: the command head is not in the returned data"_qs;
    const struct {
        const char* what;
        QByteArray reply;
        QString error;
    } cases[] = {
        {"nothing", {}, noData},
        {"seven bytes", kMenuHead + bytes({0x10, 0}), noData},
        {"no head", "no head at all here", noHead},
        {"head class cut short", "abcd"_b + kMenuHead.first(4), noHead},
        {"head at the very end", "abcd"_b + kMenuHead, noHead},
        {"three length bytes", "abcd"_b + kMenuHead + bytes({1, 2, 3}), noHead},
        {"zero length", kMenuHead + le32(0) + bytes({0, 0}) + "payload!\x1F",
         u"stage 3: the file length is zero: the printer holds no menu file"_qs},
    };
    for (const auto& c : cases) {
        const auto reply = ParseMenuReply(c.reply);
        ASSERT_FALSE(reply) << c.what;
        EXPECT_EQ(reply.error(), c.error) << c.what;
    }
}

// Tells when reading may stop. The head with its length and two unused bytes takes 11 bytes, so
// with 4 announced bytes and the one after them a reply is whole at 16. Bytes in front of the head
// do not count towards this.
TEST(MenuParsers, AMenuReplyIsWholeWhenItsAnnouncedBytesAreIn)
{
    const QByteArray head = kMenuHead + le32(4) + bytes({/* unused */ 0, 0});
    // A capacity of 15 cannot hold the 16 bytes, so the head alone is enough there and waiting for
    // more would be pointless. With a length of zero there is no data to count, and the reply is
    // whole only once its tail has come.
    const struct {
        const char* what;
        QByteArray reply;
        qsizetype capacity;
        bool whole;
    } cases[] = {
        {"the head is still coming", kMenuHead + le32(4).left(2), 100, false},
        {"data still coming", head + "ab"_b, 100, false},
        {"data without the byte after it", head + "abcd"_b, 100, false},
        {"data and the byte after it", head + "abcd"_b + bytes({0x1B}), 100, true},
        {"stale bytes before the head", "xy"_b + head + "abcd"_b + bytes({0x1B}), 100, true},
        {"too long for the buffer: the head alone", head, 15, true},
        {"no menu: the tail ends it", kMenuHead + le32(0) + bytes({0, 0}) + kTail, 100, true},
        {"no menu, tail still coming", kMenuHead + le32(0) + bytes({0, 0}), 100, false},
        {"no head at all", "abcdefghijklmnop"_b, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuReplyComplete(c.reply, c.capacity), c.whole) << c.what;
}

// The magic is searched for, so bytes in front of it do no harm. Bytes behind the stream do none
// either, since a zlib stream marks its own end.
TEST(MenuParsers, PayloadInflatesToTheAnnouncedLength)
{
    const QByteArray stream = zlibOf(kMenu);
    const QByteArray datas[] = {
        payloadHead(uint32_t(kMenu.size())) + stream,
        /* stray bytes */ "junk"_b + payloadHead(uint32_t(kMenu.size())) + stream + "after",
    };
    for (const QByteArray& data : datas) {
        const auto menu = UnpackMenuPayload(data);
        ASSERT_TRUE(menu) << menu.error().toStdString();
        EXPECT_EQ(*menu, kMenu);
    }
}

// Menus larger than one piece of the inflation, up to the largest accepted.
TEST(MenuParsers, LargeMenusInflateWholeUpToTheLimit)
{
    // The second size is the limit itself, 8388608 bytes, which must still be accepted; one byte
    // more is refused in the failure cases below.
    for (const qsizetype size : {qsizetype(200 * 1024 + 7), qsizetype(kMaxMenuBytes)}) {
        QByteArray menu = kMenu;
        // The loop overshoots, and the truncate below cuts to the exact size. The growing number
        // in each section name keeps the lines from being identical.
        while (menu.size() < size)
            menu += "[BaseItem" + QByteArray::number(menu.size()) + "]\r\nTitle.EN=x\r\n";
        menu.truncate(size);
        const auto unpacked = UnpackMenuPayload(payloadHead(uint32_t(size)) + zlibOf(menu));
        ASSERT_TRUE(unpacked) << size << ": " << unpacked.error().toStdString();
        // Compared as a bool, so that a mismatch does not print both menus, which can be megabytes
        // long.
        EXPECT_TRUE(*unpacked == menu) << size;
    }
}

// The header needs its magic and all 16 bytes; if either is missing, the message shows up to 16 of
// the bytes that came. The announced length must be neither over the limit nor different from what
// the stream holds: for this menu of 62 bytes, both 72 and 61 are refused.
TEST(MenuParsers, PayloadFailuresNameTheFault)
{
    const QByteArray stream = zlibOf(kMenu);
    const uint32_t size = uint32_t(kMenu.size());
    ASSERT_EQ(size, 0x3Eu); // as the golden header texts below show it
    QByteArray damaged = stream;
    // A zlib stream starts with a two-byte header, so the fifth byte lies in the compressed data
    // and the header stays intact.
    damaged[4] = char(damaged[4] ^ 0x55);
    const struct {
        const char* what;
        QByteArray data;
        QString error;
    } cases[] = {
        {"nothing", {}, u"the file header (4A 5A 01 00) is not in the returned data: "_qs},
        {"bad magic",
         /* magic */ bytes({0x4A, 0x5A, 0x02, 0x00}) + le32(size) + QByteArray(8, '\0') + stream,
         u"the file header (4A 5A 01 00) is not in the returned data: "
         u"4A5A02003E0000000000000000000000"_qs},
        {"header cut short", bytes({0x4A, 0x5A, 0x01, 0x00}) + le32(size) + bytes({0, 0, 0, 0}),
         u"the file header (4A 5A 01 00) is not in the returned data: "
         u"4A5A01003E00000000000000"_qs},
        {"over the limit", payloadHead(kMaxMenuBytes + 1) + stream,
         u"the menu would unpack to 8388609 bytes, more than 8388608"_qs},
        {"all length bits", payloadHead(0xFFFFFFFFu) + stream,
         u"the menu would unpack to 4294967295 bytes, more than 8388608"_qs},
        {"damaged stream", payloadHead(size) + damaged,
         u"the menu's zlib stream is damaged or shorter than %1 bytes"_qs.arg(size)},
        {"stream cut short", payloadHead(size) + stream.first(stream.size() / 2),
         u"the menu's zlib stream is damaged or shorter than %1 bytes"_qs.arg(size)},
        {"more announced than it holds", payloadHead(size + 10) + stream,
         u"the menu's zlib stream is damaged or shorter than %1 bytes"_qs.arg(size + 10)},
        {"less announced than it holds", payloadHead(size - 1) + stream,
         u"the menu's zlib stream is damaged or shorter than %1 bytes"_qs.arg(size - 1)},
        {"no stream", payloadHead(size),
         u"the menu's zlib stream is damaged or shorter than %1 bytes"_qs.arg(size)},
    };
    for (const auto& c : cases) {
        const auto menu = UnpackMenuPayload(c.data);
        ASSERT_FALSE(menu) << c.what;
        EXPECT_EQ(menu.error(), c.error) << c.what;
    }
}

// A printer whose replies the test writes; it keeps every request.
struct ScriptedExchange {
    // One entry answers one request, in order. An empty optional stands for a printer that gives
    // no reply, which differs from a reply of zero bytes.
    QList<std::optional<QByteArray>> replies;
    QList<MenuRequest> requests;
    MenuExchange exchange()
    {
        // The lambda holds a pointer to this object, so the object must outlive the exchange it
        // hands out.
        return [this](const MenuRequest& r) -> std::optional<QByteArray> {
            requests.append(r);
            // Once the list is used up, further requests go unanswered, so a case ends its script
            // where the printer falls silent.
            return replies.isEmpty() ? std::nullopt : replies.takeFirst();
        };
    }
};

// The long way through the download: model, menu head, then a second read because 5000 bytes are
// announced and only 14 came.
TEST(DownloadMenu, ExchangesInOrderWithTheSchemesSettings)
{
    const QByteArray payload = payloadHead(uint32_t(kMenu.size())) + zlibOf(kMenu);
    // The second read must have exactly the announced length, so zeros fill the payload up to 5000
    // bytes. It starts with the payload header, without the menu reply head.
    const QByteArray second = payload + QByteArray(5000 - payload.size(), '\0');
    ScriptedExchange printer;
    printer.replies = {kModelHead + kCrc + bytes({0, 0, 7}) + "VD-240M" + kTail,
                       kMenuHead + le32(5000) + bytes({0, 0}) + kTail, second};
    QList<QByteArray> modelsHeard;
    const auto menu = DownloadMenu(printer.exchange(), {true, 30, 700}, [&](const QByteArray& m) {
        modelsHeard.append(m);
        // One request at this moment shows that the callback runs after the model reply and before
        // the menu command is sent.
        EXPECT_EQ(printer.requests.size(), 1) << "the model is known before the menu read";
    });
    ASSERT_TRUE(menu) << menu.error().toStdString();
    EXPECT_EQ(menu->model, "VD-240M");
    EXPECT_EQ(menu->menu, kMenu);
    EXPECT_EQ(modelsHeard, QList<QByteArray>{"VD-240M"});

    ASSERT_EQ(printer.requests.size(), 3);
    // The settings {true, 30, 700} reappear here: the flag and 30 belong to the model request, 700
    // to the menu request. The second read sends no command, asks for the announced 5000 bytes and
    // waits 10 whatever the settings say. In the model command, 08 is the number of challenge
    // bytes that follow.
    const struct {
        QString command;
        int32_t readLength;
        bool resetFirst;
        int32_t extraTimeout;
    } expected[] = {
        {u"1B 1D 1E 04 0F 08 3A915C07E4286BD3 1B 1D 1F"_qs, 32768, true, 30},
        {u"1B 1D 1E 06 03 1B 1D 1F"_qs, 32768, false, 700},
        {QString(), 5000, false, 10},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(printer.requests[i].command, expected[i].command) << i;
        EXPECT_EQ(printer.requests[i].readLength, expected[i].readLength) << i;
        EXPECT_EQ(printer.requests[i].resetFirst, expected[i].resetFirst) << i;
        EXPECT_EQ(printer.requests[i].extraTimeout, expected[i].extraTimeout) << i;
    }
}

// Each script ends one step later than the one before, up to a second read of the wrong size. The
// model is reported as soon as it is parsed, so a failure in a later stage does not take it back.
TEST(DownloadMenu, StopsAtTheFailingStageWithTheModelAlreadyKnown)
{
    const QByteArray model = kCrc + bytes({0, 0, 1}) + "M";
    const struct {
        const char* what;
        QList<std::optional<QByteArray>> replies;
        QString error;
        bool modelKnown;
    } cases[] = {
        {"no model reply", {}, u"stage 0: the model cannot be obtained from the printer"_qs, false},
        {"no menu reply", {model}, u"stage 1: no data can be read from the printer"_qs, true},
        {"no second read",
         {model, kMenuHead + le32(5000) + kTail},
         u"stage 2: after the length was obtained, the file cannot be fetched"_qs,
         true},
        {"second read too short",
         {model, kMenuHead + le32(5000) + kTail, QByteArray(100, 'x')},
         u"stage 2: the length from the printer [5000] and the length read [100] differ"_qs,
         true},
    };
    for (const auto& c : cases) {
        ScriptedExchange printer;
        printer.replies = c.replies;
        bool heard = false;
        const auto menu =
            DownloadMenu(printer.exchange(), {}, [&](const QByteArray&) { heard = true; });
        ASSERT_FALSE(menu) << c.what;
        EXPECT_EQ(menu.error(), c.error) << c.what;
        EXPECT_EQ(heard, c.modelKnown) << c.what;
    }
}

} // namespace
} // namespace ps
