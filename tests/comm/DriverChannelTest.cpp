/*
 * Exercises the exchange with the printer driver through a shared memory section, with a fake
 * spooler in place of the real one. DriverWriteAndRead puts the command in the section and asks
 * the spooler for a value whose name is the section's name; the fake driver opens that section,
 * keeps a copy and writes its reply over the command. The tests then compare the copy with the
 * expected layout, and the outcome with the script held in the fixture. Command and reply share
 * one place in the section, so exchanges must not overlap, which one test checks with two
 * processes.
 */
#include "FakeSpooler.h"
#include "comm/DriverChannel.h"
#include "platform/LastError.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ps {
namespace {

// Changes the session id and leaves the rest to the base class, so that a test can choose the name
// of the section.
class SessionSystem : public test::FixedLanguageSystem {
public:
    explicit SessionSystem(uint32_t session) : FixedLanguageSystem(0x0409), m_session(session) {}
    uint32_t sessionId() const override { return m_session; }

private:
    uint32_t m_session;
};

// A driver that copies the section it is handed and answers from a script.
class DriverFixture : public testing::Test {
protected:
    // The raw pointer lets the tests script the fake and look into it, while scoped owns it. The
    // pointer is declared before scoped and therefore set when scoped takes it over.
    DriverFixture() : spooler(new test::FakeSpooler), scoped(std::unique_ptr<Spooler>(spooler))
    {
        // The one printer the fake knows; a test with another name must add it first, or the call
        // fails before a section is made.
        spooler->printers.insert(u"Front Desk Printer"_qs, PrinterInfo{u"USB001"_qs, {}, 0});
        spooler->driver = [this](const QString& name, uint32_t size) {
            seenSize = size;
            // The requested value name doubles as the section name, which is how the driver learns
            // where the command lies.
            auto section = Platform::sharedSections().open(name, DriverSection::kSize);
            if (!section)
                return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
            // The copy must be taken before the reply is written, since the reply overwrites the
            // length at 8 and the command at 128.
            seen = QByteArray(reinterpret_cast<const char*>(section->data()), DriverSection::kSize);
            // The announced count is set apart from the reply's real size, so a test can announce
            // more than it delivers.
            qToLittleEndian<uint32_t>(replyCount, section->data() + 8);
            memcpy(section->data() + 128, reply.constData(), size_t(reply.size()));
            return PrinterDataReply{driverError, kRegDword, status, 4};
        };
    }
    test::TestPlatform platform;
    test::FakeSpooler* spooler;
    ScopedSpooler scoped;
    QByteArray seen;
    uint32_t seenSize = 0;
    uint32_t replyCount = 0;
    QByteArray reply;
    uint32_t driverError = 0;
    // The number 1, low byte first: by default the driver reports success.
    QByteArray status = QByteArray("\x01\0\0\0", 4);
};

TEST_F(DriverFixture, WritesTheSectionLayout)
{
    const QByteArray command("\x1B\x1D\x1E\x05\x03\x01\x10\x1B\x1D\x1F", 10);
    replyCount = 12;
    reply = QByteArray("\x1B\x1D\x1E\x05\x03\x01\x10\x01\x02\x1B\x1D\x1F", 12);
    char buffer[64];
    int32_t length = 64;
    ASSERT_TRUE(DriverWriteAndRead(u"Front Desk Printer"_qs, command, length, buffer, 64));
    // The layout, in bytes: section size at 0, command length at 4, room for the reply at 8, zeros
    // from 12, the printer name from 64 and the data from 128.
    ASSERT_EQ(seen.size(), 65536);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(seen.constData() + 0), 65536u);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(seen.constData() + 4), 10u);
    // On the way in this field holds the caller's 64; the driver replaces it with the length of
    // its reply, 12, which the caller gets back in length.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(seen.constData() + 8), 64u);
    EXPECT_EQ(seen.mid(12, 52), QByteArray(52, '\0'));
    // 18 characters of two bytes fill 64 to 99, and the rest of the name field up to 128 is zero.
    // The mid(2) drops the two bytes that the helper puts before the text.
    EXPECT_EQ(seen.mid(64, 36), test::utf16le(u"Front Desk Printer"_qs).mid(2));
    EXPECT_EQ(seen.mid(100, 28), QByteArray(28, '\0'));
    EXPECT_EQ(seen.mid(128, 10), command);
    // The caller offers four bytes for the status, the size of a DWORD.
    EXPECT_EQ(seenSize, 4u);
    EXPECT_EQ(spooler->requests, QStringList{QStringLiteral("Session\\%1\\VTPRW_APP1")
                                             .arg(Platform::system().sessionId())});
    EXPECT_EQ(length, 12);
    EXPECT_EQ(QByteArray(buffer, 12), reply);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(DriverFixture, TwoProcessesExchangingAtOnceEachReadTheirOwnReply)
{
    // A driver that answers with the command it finds in the section, after a moment in which
    // another run could write its own command there. The moment is a short sleep, not a number
    // of yields: on a loaded machine each yield can give away a whole time slice.
    spooler->driver = [](const QString& name, uint32_t) {
        auto section = Platform::sharedSections().open(name, DriverSection::kSize);
        if (!section)
            return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
        uint8_t* base = section->data();
        const uint32_t length = qMin<uint32_t>(qFromLittleEndian<uint32_t>(base + 4), 64);
        // The command is copied before the pause and written back after it, so an exchange that
        // overlapped another would mix the two texts or lengths.
        const QByteArray command(reinterpret_cast<const char*>(base + 128), length);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        qToLittleEndian<uint32_t>(length, base + 8);
        memcpy(base + 128, command.constData(), length);
        return PrinterDataReply{0, kRegDword, QByteArray("\x01\0\0\0", 4), 4};
    };
    // The tag and a running number make each command unique, from A0 to A399 and B0 to B399, so a
    // reply from the other process or from an earlier round is noticed. A failed exchange counts
    // as crossed too.
    const auto exchange = [](char tag) {
        int crossed = 0;
        for (int i = 0; i < 400; ++i) {
            const QByteArray command = QByteArray(1, tag) + QByteArray::number(i);
            char buffer[64];
            int32_t length = 64;
            if (!DriverWriteAndRead(u"Front Desk Printer"_qs, command, length, buffer, 64) ||
                QByteArray(buffer, length) != command)
                ++crossed;
        }
        return crossed;
    };
    // Both processes in one login session (the test's own session is its process id).
    const ScopedSystem session(std::make_unique<SessionSystem>(uint32_t(getpid()) + 0x40000000u));
    // The parent starts when the child is running, so that their exchanges overlap.
    int running[2];
    ASSERT_EQ(pipe(running), 0);
    // The session was set before the fork, so both processes use the same section name. Each has
    // its own copy of the fake spooler and driver; what they share is the section.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, because a failed check in it would not reach the
    // parent's test run. With _exit it leaves without running the fixture's cleanup or the
    // remaining tests.
    if (child == 0)
        _exit(write(running[1], "r", 1) == 1 && exchange('B') == 0 ? 0 : 1);
    char ready = 0;
    // Waits here until the child has written its byte.
    ASSERT_EQ(read(running[0], &ready, 1), 1);
    close(running[0]);
    close(running[1]);
    const int crossed = exchange('A');
    int status = -1;
    // The child must have ended before its status can be judged, and it is collected even when the
    // parent counted crossed replies.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(crossed, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DriverFixture, LongNamesAreCutTo31Characters)
{
    // The name field has 64 bytes: 31 characters take 62 of them, and the last two stay zero as
    // the end of the text.
    const QString name(40, u'N');
    spooler->printers.insert(name, PrinterInfo{});
    int32_t length = 0;
    DriverWriteAndRead(name, "x", length, nullptr, 0);
    EXPECT_EQ(seen.mid(64, 62), test::utf16le(QString(31, u'N')).mid(2));
    EXPECT_EQ(seen.mid(126, 2), QByteArray(2, '\0'));
}

TEST_F(DriverFixture, OutcomeFollowsTheDriversAnswer)
{
    // Success needs both no error and a status whose low byte is set. A status of 1 does not help
    // when the call reports an error, and a call without an error fails if it returns no status.
    const struct {
        uint32_t error;
        QByteArray status;
        bool ok;
    } cases[] = {
        {0, QByteArray("\x01\0\0\0", 4), true},
        {0, QByteArray("\0\x01\x01\x01", 4), false}, // only the low byte counts
        {kErrorMoreData, QByteArray("\x01\0\0\0", 4), false},
        {0, QByteArray(), false},
    };
    for (const auto& c : cases) {
        driverError = c.error;
        status = c.status;
        replyCount = 3; // a set command asks for nothing but learns what the driver says
        int32_t length = 0;
        EXPECT_EQ(DriverWriteAndRead(u"Front Desk Printer"_qs, "set", length, nullptr, 0), c.ok);
        EXPECT_EQ(length, 0);
        // The last error is the one from the driver's reply, so it is 0 even where the status
        // alone made the call fail.
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(DriverFixture, AReplyLongerThanTheBufferIsCut)
{
    // 500 bytes are on offer for a buffer of 10. The call succeeds, and length tells how many
    // bytes were kept.
    replyCount = 500;
    reply = QByteArray(500, 'r');
    char buffer[10] = {};
    char guard[8] = "guard!";
    int32_t length = 10;
    EXPECT_TRUE(DriverWriteAndRead(u"Front Desk Printer"_qs, "q", length, buffer, 10));
    EXPECT_EQ(length, 10);
    EXPECT_STREQ(guard, "guard!");

    replyCount = 0xFFFFFFFF; // beyond the section: cut to what the section holds
    length = 10;
    EXPECT_TRUE(DriverWriteAndRead(u"Front Desk Printer"_qs, "q", length, buffer, 10));
    EXPECT_EQ(length, 10);
}

TEST_F(DriverFixture, ACommandTooLargeForTheSectionIsNotSent)
{
    int32_t length = 0;
    // One byte more than the data area holds. The same command less one byte fills the area
    // exactly and is accepted below.
    const QByteArray command(int(DriverSection::kDataCapacity) + 1, 'x');
    EXPECT_FALSE(DriverWriteAndRead(u"Front Desk Printer"_qs, command, length, nullptr, 0));
    // Must be checked before the accepted call, which adds a request of its own.
    EXPECT_TRUE(spooler->requests.isEmpty());
    EXPECT_TRUE(DriverWriteAndRead(u"Front Desk Printer"_qs, command.left(command.size() - 1),
                                   length, nullptr, 0));
}

TEST_F(DriverFixture, UnknownPrinterCreatesNoSection)
{
    int32_t length = 0;
    EXPECT_FALSE(DriverWriteAndRead(u"Nobody"_qs, "x", length, nullptr, 0));
    EXPECT_TRUE(spooler->requests.isEmpty());
    // The section would be named after this session.
    EXPECT_EQ(Platform::sharedSections().open(DriverSection::name(Platform::system().sessionId()),
                                              DriverSection::kSize),
              nullptr);
}

TEST_F(DriverFixture, SectionNameCarriesTheSession)
{
    for (uint32_t session : {0u, 1u, 7u}) {
        // Lives for one pass of the loop, so the previous system is back before the next session
        // id is set.
        ScopedSystem system(std::make_unique<SessionSystem>(session));
        int32_t length = 0;
        DriverWriteAndRead(u"Front Desk Printer"_qs, "x", length, nullptr, 0);
        EXPECT_EQ(spooler->requests.back(), u"Session\\%1\\VTPRW_APP1"_qs.arg(session));
    }
}

TEST_F(DriverFixture, TimeDataIsAStringValue)
{
    const QString text = u"2017/08/09 10:10:33 0"_qs;
    // The size is in bytes: 21 characters make 42. The stored data is the text alone, without a
    // terminator.
    ASSERT_TRUE(SetPrinterTimeData(u"Front Desk Printer"_qs, text, uint32_t(text.size() * 2)));
    EXPECT_EQ(spooler->stored.name, u"TimeData"_qs);
    EXPECT_EQ(spooler->stored.type, kRegSz);
    EXPECT_EQ(spooler->stored.data, test::utf16le(text).mid(2));
    EXPECT_FALSE(SetPrinterTimeData(u"Nobody"_qs, text, 42));

    // Here the fake plays the store for a named value, not the driver of a section: it gets the
    // value's name and the size of the caller's buffer.
    spooler->driver = [](const QString& name, uint32_t size) {
        EXPECT_EQ(name, u"TimeData"_qs);
        EXPECT_EQ(size, 100u);
        return PrinterDataReply{0, kRegSz, QByteArray(44, 'a'), 44};
    };
    QByteArray buffer;
    EXPECT_TRUE(GetPrinterTimeData(u"Front Desk Printer"_qs, buffer, 100));
    // The buffer shrinks from the 100 bytes asked for to the 44 that came back.
    EXPECT_EQ(buffer.size(), 44);
}

} // namespace
} // namespace ps
