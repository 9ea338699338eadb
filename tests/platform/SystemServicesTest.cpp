#include "platform/SystemServices.h"
#include "platform/system/LinuxSystemServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ps {
namespace {

TEST(LanguageIdFromLocaleName, MapsTheLocalesThatHaveTheirOwnLanguage)
{
    const struct {
        const char* locale;
        uint16_t id;
    } cases[] = {
        {"ja_JP.UTF-8", 0x0411}, {"ja", 0x0411},          {"zh_CN.UTF-8", 0x0804},
        {"zh_SG", 0x1004},       {"zh_TW.UTF-8", 0x0404}, {"zh_HK", 0x0C04},
        {"en_US.UTF-8", 0x0409}, {"de_DE@euro", 0x0409},  {"C", 0x0409},
        {"POSIX", 0x0409},       {"", 0x0409},            {"zh_CN.GB18030@pinyin", 0x0804},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageIdFromLocaleName(QString::fromLatin1(c.locale)), c.id) << c.locale;
}

TEST(WebAddressFromText, OpensWebPagesOnly)
{
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"https://www.veltrani.example/support", "https://www.veltrani.example/support"},
        {" http://example.com/a b ", "http://example.com/a%20b"},
        {"www.veltrani.example", "https://www.veltrani.example"},
        {"0", ""}, // the schemes' "no address"
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webAddressFromText(QString::fromLatin1(c.text)), QLatin1String(c.address))
            << c.text;
}

TEST(MonitorProgramBelow, StaysBelowTheDriverRoot)
{
    const struct {
        const char* printer;
        const char* program;
    } cases[] = {
        {"Demo Ink 3C10", "/opt/d/Demo Ink 3C10/Monitor/InkStatusWatch"},
        {"..", ""},
        {".", ""},
        {"../../usr", ""},
        {"a/b", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monitorProgramBelow(u"/opt/d"_qs, QString::fromLatin1(c.printer)),
                  QLatin1String(c.program))
            << c.printer;
}

// A lock file planted as a link (by another user, in a shared temporary folder) neither blocks a
// start nor leads the program to create or lock the file it points to.
TEST(MainViewLock, APlantedLinkIsNotFollowed)
{
    QTemporaryDir dir;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    LinuxSystemServices system;
    const QString lock = LinuxSystemServices::mainViewLockPath();
    ASSERT_TRUE(lock.startsWith(dir.path()));

    const QString missing = dir.filePath(u"created-through-the-link"_qs);
    ASSERT_TRUE(QFile::link(missing, lock));
    EXPECT_FALSE(system.mainViewExists());
    EXPECT_FALSE(system.holdMainViewLock());
    EXPECT_FALSE(QFile::exists(missing));

    // A link to a file that someone holds locked.
    const QString held = dir.filePath(u"held"_qs);
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    QFile::remove(lock);
    ASSERT_TRUE(QFile::link(held, lock));
    EXPECT_FALSE(system.mainViewExists());
    ::close(fd);

    // The user's own lock still works.
    QFile::remove(lock);
    {
        const auto own = system.holdMainViewLock();
        ASSERT_TRUE(own);
        EXPECT_TRUE(system.mainViewExists());
    }
    EXPECT_FALSE(system.mainViewExists());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Without a runtime folder the lock lives in a folder of the user's own in the temporary
// folder; one that another user could have made is not used, and no lock can be held.
TEST(MainViewLock, WithoutARuntimeFolderItLivesInAFolderOfTheUsersOwn)
{
    QTemporaryDir dir;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    LinuxSystemServices system;
    const QString folder = dir.filePath(QStringLiteral("printer-settings-%1").arg(getuid()));
    EXPECT_EQ(LinuxSystemServices::mainViewLockPath(), folder + u"/mainview.lock"_qs);
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0); // no group or other bits
    EXPECT_TRUE(system.holdMainViewLock());

    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(LinuxSystemServices::mainViewLockPath(), QString());
    EXPECT_FALSE(system.holdMainViewLock());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTemp);
}

// Runs that look for a main view at the same moment (silent runs started together) do not take
// each other for one; a main view that starts while one of them looks still gets the lock.
TEST(MainViewLock, RunsLookingAtTheSameMomentDoNotBlockEachOther)
{
    QTemporaryDir dir;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    LinuxSystemServices system;
    const QByteArray path = QFile::encodeName(LinuxSystemServices::mainViewLockPath());
    const int looking = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(looking, 0);
    ASSERT_EQ(flock(looking, LOCK_SH | LOCK_NB), 0);
    EXPECT_FALSE(system.mainViewExists());

    std::thread done([looking] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(looking);
    });
    const auto own = system.holdMainViewLock();
    done.join();
    EXPECT_TRUE(own);
    EXPECT_TRUE(system.mainViewExists());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

} // namespace
} // namespace ps
