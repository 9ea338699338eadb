#include "LinuxSystemServices.h"

#include "../OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ps {

uint16_t LinuxSystemServices::defaultLanguageId() const
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageIdFromLocaleName(value);
    }
    return 0x0409;
}

QString LinuxSystemServices::tempFolder() const
{
    // The per-user runtime folder is the user's alone; the temporary folder may be shared.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

uint32_t LinuxSystemServices::sessionId() const
{
    QFile file(QStringLiteral("/proc/self/sessionid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const uint32_t id = file.readAll().trimmed().toUInt(&ok);
    // An unset audit session reads as 4294967295.
    return ok && id != 0xFFFFFFFFu ? id : 0;
}

QString LinuxSystemServices::mainViewLockPath()
{
    // Only where no one else can write: a file another user planted in a shared temporary
    // folder would otherwise turn the lock off. The runtime folder is the user's alone; without
    // one, a folder of the user's own in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("printer-settings-%1.mainview.lock").arg(getuid()));
    const auto own =
        OwnFolder(QDir::tempPath() + QStringLiteral("/printer-settings-%1").arg(getuid()));
    return own ? *own + QStringLiteral("mainview.lock") : QString();
}

namespace {

// The longest a main view waits for the runs looking at the lock to let go of it.
constexpr int kLookingRunWaitMs = 50;

// The lock file, open: -1 when it cannot be opened, or when what is there is not a file of
// this user (another user may plant one in a shared temporary folder, or a link to anywhere):
// such a file neither blocks a start nor is locked.
int openLockFile()
{
    const QByteArray path = QFile::encodeName(LinuxSystemServices::mainViewLockPath());
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const int fd = ::open(path.constData(), flags, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool LinuxSystemServices::mainViewExists() const
{
    // A main view holds the lock alone. A run looks by taking it shared for an instant, so
    // that runs looking at the same moment do not take each other for a main view; no lock
    // file blocks nothing.
    const int fd = openLockFile();
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::shared_ptr<void> LinuxSystemServices::holdMainViewLock()
{
    const int fd = openLockFile();
    if (fd < 0)
        return nullptr;
    // Runs that are looking hold it shared for an instant: that is waited out, a main view is
    // not.
    bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    for (int wait = 0; !locked && errno == EWOULDBLOCK && wait < kLookingRunWaitMs; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    if (!locked) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<int>(new int(fd), [](int* held) {
        ::close(*held);
        delete held;
    });
}

QString LinuxSystemServices::debugMarkerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/printer-settings/VTDebug");
}

bool LinuxSystemServices::debugMarkerExists() const
{
    return QFileInfo(debugMarkerPath()).isFile();
}

QString LinuxSystemServices::monitorProgram(const QString& printer) const
{
    QString root = qEnvironmentVariable("PRINTER_SETTINGS_DRIVER_ROOT");
    if (root.isEmpty())
        root = QStringLiteral("/opt/veltrani/printer-drivers");
    return monitorProgramBelow(root, printer);
}

bool LinuxSystemServices::runProgram(const QString& path)
{
    const QFileInfo program(path);
    if (path.isEmpty() || !program.isFile() || !program.isExecutable())
        return false;
    return QProcess::startDetached(program.absoluteFilePath(), {});
}

bool LinuxSystemServices::openWebAddress(const QString& address)
{
    const QString url = webAddressFromText(address);
    return !url.isEmpty() && QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

} // namespace ps
