/*
 * Checks how a byte stream, cut into arbitrary writes, is split into command frames and print
 * data. A parser keeps an unfinished frame between calls to feed, so each test uses one parser for
 * a whole stream and looks at the pieces in order. The table covers single situations by exact
 * output, and the limit tests cover overlong input and random streams. The last test sends whole
 * frames with random parameters through the virtual printer itself.
 */
#include "vprinter/FrameParser.h"

#include "VPrinterTestUtil.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace ps::vprinter {
namespace {

using test::frame;
using test::hex;
using Piece = FrameParser::Piece;

struct ParseCase {
    const char* name;
    std::vector<QByteArray> writes;
    // What comes out, over all writes: "F:" frames and "R:" print data, as hex.
    std::vector<QByteArray> pieces;
};

// The prefix puts the kind into the compared text, so the right bytes under the wrong kind still
// fail.
QByteArray describe(const Piece& piece)
{
    return (piece.kind == Piece::Frame ? "F:" : "R:") + piece.bytes.toHex(' ').toUpper();
}

class FrameParserTest : public testing::TestWithParam<ParseCase> {};

TEST_P(FrameParserTest, SplitsTheStream)
{
    // One parser serves all writes of a case, because a frame split over two writes depends on
    // what the first one left behind.
    FrameParser parser;
    std::vector<QByteArray> got;
    for (const QByteArray& write : GetParam().writes) {
        for (const Piece& piece : parser.feed(write))
            got.push_back(describe(piece));
    }
    EXPECT_EQ(got, GetParam().pieces);
}

// In the stray-byte case the lone 1B could open a head, but the next byte is another 1B, so it
// comes out as print data and the frame starts at the second. A new head before any tail likewise
// turns the bytes held so far into print data. Print data is not joined across writes: 41 42 and
// 43 stay two pieces.
INSTANTIATE_TEST_SUITE_P(
    Streams, FrameParserTest,
    testing::Values(
        ParseCase{"SeveralFramesInOneWrite",
                  {frame("05 01") + frame("05 04 10 02") + frame("05 02")},
                  {"F:1B 1D 1E 05 01 1B 1D 1F", "F:1B 1D 1E 05 04 10 02 1B 1D 1F",
                   "F:1B 1D 1E 05 02 1B 1D 1F"}},
        ParseCase{"FrameSplitInTheParameters",
                  {hex("1B 1D 1E 05 03 02"), hex("10 11 1B 1D 1F")},
                  {"F:1B 1D 1E 05 03 02 10 11 1B 1D 1F"}},
        ParseCase{"FrameSplitInsideHeadAndTail",
                  {hex("1B 1D"), hex("1E 05 03 01 10 1B"), hex("1D 1F")},
                  {"F:1B 1D 1E 05 03 01 10 1B 1D 1F"}},
        ParseCase{"StrayBytesBeforeAFrame",
                  {hex("00 FF 1B") + frame("12 01")},
                  {"R:00 FF 1B", "F:1B 1D 1E 12 01 1B 1D 1F"}},
        ParseCase{"PrintDataBetweenFrames",
                  {frame("10 09 81") + hex("0D 1B 4A D0") + frame("10 15 4C 00 41") + hex("0C 1B 40")},
                  {"F:1B 1D 1E 10 09 81 1B 1D 1F", "R:0D 1B 4A D0",
                   "F:1B 1D 1E 10 15 4C 00 41 1B 1D 1F", "R:0C 1B 40"}},
        ParseCase{"PrintDataIsOnePiecePerWrite",
                  {hex("41 42"), hex("43")},
                  {"R:41 42", "R:43"}},
        ParseCase{"FrameCutShortByTheNextHead",
                  {hex("1B 1D 1E 05 03"), frame("05 02")},
                  {"R:1B 1D 1E 05 03", "F:1B 1D 1E 05 02 1B 1D 1F"}},
        ParseCase{"HeadWithoutClassIsStillAFrame",
                  {hex("1B 1D 1E 1B 1D 1F")},
                  {"F:1B 1D 1E 1B 1D 1F"}}),
    [](const auto& p) { return std::string(p.param.name); });

// A head in print data that no tail follows within a frame's reach is print data, and what
// is held between writes stays bounded.
TEST(FrameParserLimitsTest, HeadWithoutTailTurnsIntoPrintData)
{
    FrameParser parser;
    // The head adds three bytes to a full frame's length of filler, so the job is longer than the
    // largest frame and has no tail.
    const QByteArray job = hex("1B 1D 1E") + QByteArray(FrameParser::kMaxFrameBytes, 'x');
    qsizetype raw = 0;
    for (qsizetype at = 0; at < job.size(); at += 100) {
        for (const Piece& piece : parser.feed(QByteArrayView(job).sliced(at, std::min<qsizetype>(100, job.size() - at)))) {
            EXPECT_EQ(piece.kind, Piece::RawData);
            raw += piece.bytes.size();
        }
        EXPECT_LT(parser.pending().size(), FrameParser::kMaxFrameBytes);
    }
    // Equality means nothing is still held at the end. The filler cannot begin a head, so there is
    // no reason to wait for more.
    EXPECT_EQ(raw, job.size());
    // The stream goes on normally after it.
    const auto after = parser.feed(frame("05 02"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].kind, Piece::Frame);
}

// Whatever comes, in whatever pieces: every byte comes out once, in order, as a frame, as print
// data or still held.
TEST(FrameParserLimitsTest, EveryByteComesOutOnceInOrder)
{
    // The fixed seed makes a failing stream come back on the next run.
    QRandomGenerator random(11);
    // With only six byte values, a given three-byte head turns up about once in 216 positions, or
    // some 14 times in 3000 bytes. Uniform random bytes would almost never form one.
    const char alphabet[] = {'\x1B', '\x1D', '\x1E', '\x1F', '\x05', '\x00'};
    for (int round = 0; round < 50; ++round) {
        QByteArray stream;
        for (int i = 0; i < 3000; ++i)
            stream += alphabet[random.bounded(int(sizeof alphabet))];
        FrameParser parser;
        QByteArray out;
        for (qsizetype at = 0; at < stream.size();) {
            // The length runs from 1 to 40, cut to what is left. It is never zero, so the loop
            // moves on, and short cuts often fall inside a head or tail.
            const qsizetype n = std::min<qsizetype>(1 + random.bounded(40), stream.size() - at);
            for (const Piece& piece : parser.feed(QByteArrayView(stream).sliced(at, n))) {
                if (piece.kind == Piece::Frame) {
                    EXPECT_TRUE(piece.bytes.startsWith(hex("1B 1D 1E")));
                    EXPECT_TRUE(piece.bytes.endsWith(hex("1B 1D 1F")));
                }
                out += piece.bytes;
            }
            at += n;
        }
        // Bytes still held at the end are added, since a stream may stop within an unfinished
        // frame.
        EXPECT_EQ(out + parser.pending(), stream);
    }
}

// Frames of every known class with parameters of any length and content are taken without
// harm, by an ink-jet and by a dot-matrix printer.
TEST(FrameParserLimitsTest, AnyParametersAreSafe)
{
    QRandomGenerator random(5);
    const char* classes[] = {"05 01", "05 02", "05 03", "05 04", "04 0F", "06 03", "04 13", "00 1A",
                             "00 0B", "00 10", "00 1B", "10 00", "10 05", "10 07", "10 35", "10 38",
                             "11 01", "11 02", "11 1D", "11 31", "11 33", "12 01", "12 02", "12 07",
                             "12 09", "12 14", "12 16"};
    for (const char* model : {"3C10", "3C12", "2D40"}) {
        PrinterConfig config = test::inkjetConfig(model);
        config.settings.insert(0x10, {2, 0});
        VirtualPrinter printer(config);
        for (int i = 0; i < 3000; ++i) {
            // Up to 29 parameter bytes are drawn. Odd rounds use only 0 to 7, which are likelier
            // to pass as small counts and indexes; even rounds use the full byte range and may
            // even contain a head or tail.
            QByteArray params;
            const int n = random.bounded(30);
            for (int k = 0; k < n; ++k)
                params += char(random.bounded(i % 2 ? 8 : 256));
            printer.write(hex("1B 1D 1E") + hex(classes[random.bounded(int(std::size(classes)))]) + params
                              + hex("1B 1D 1F"),
                          i);
            // The round number serves as the time in milliseconds, so time moves forward and
            // replies are drained as they come.
            printer.read(1 << 16, i);
        }
        // The lower bound is one transcript entry for each of the 3000 writes; the test asks
        // nothing about their content.
        EXPECT_GE(printer.transcript().size(), 3000u);
    }
}

} // namespace
} // namespace ps::vprinter
