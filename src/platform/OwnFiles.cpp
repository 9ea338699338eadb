#include "OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ps {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the missing folders above `folder` owner-only too: whichever of the program's folders is
// made first (a state folder's parent by the printer-data store, say), it is the user's alone.
void makeParentsOwnerOnly(const QString& folder)
{
    const QString parent = QFileInfo(folder).path();
    if (parent == folder || QFileInfo(parent).isDir())
        return;
    makeParentsOwnerOnly(parent);
    ::mkdir(QFile::encodeName(parent).constData(), 0700);
}

// Writes all bytes; 0, or the error number.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// A new temporary file beside `path`, created exclusively with `mode`, written and renamed over
// it: readers see the old or the new contents, and a link in the file's place is replaced, not
// followed.
Status replaceWhole(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, systemError(errno)));
    int error = writeAll(fd, bytes);
    if (error == 0 && mode != 0600 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, systemError(error)));
    }
    return {};
}

} // namespace

Result<QString> OwnFolder(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(folder);
    makeParentsOwnerOnly(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(
            QStringLiteral("The folder %1 cannot be made: %2").arg(folder, systemError(errno)));
    if (const Status own = CheckOwnFolder(folder); !own)
        return fail(own.error());
    return folder + u'/';
}

Status CheckOwnFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return fail(
            QStringLiteral("The folder %1 cannot be used: %2").arg(folder, systemError(errno)));
    if (S_ISLNK(st.st_mode))
        return fail(
            QStringLiteral("The folder %1 is a link; remove it and start again.").arg(folder));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is not a folder; remove it and start again.").arg(folder));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("The folder %1 belongs to another user; remove it or set "
                                   "XDG_RUNTIME_DIR or TMPDIR to a folder of your own.")
                        .arg(folder));
    if ((st.st_mode & 077) != 0)
        return fail(QStringLiteral("The folder %1 is open to other users; make it yours alone "
                                   "(chmod 700) and start again.")
                        .arg(folder));
    return {};
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

Result<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, bool followLinks)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP && !followLinks)
            return fail(QStringLiteral("it is a link, not a file of this program"));
        return fail(systemError(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is not a regular file (a folder, FIFO or device)"));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
    }
    // Read straight into an array the size of the file; past that size, a little at a time
    // (nearly every file ends there), never beyond the limit.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        char more[4096];
        const bool room = got < bytes.size();
        const ssize_t n = room ? ::read(fd, bytes.data() + got, size_t(bytes.size() - got))
                               : ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(systemError(error));
        }
        if (n == 0)
            break;
        if (!room) {
            // More than the size the file had when opened: it grew, or it is one of the
            // system's files, which say 0.
            if (got + n > maxBytes) {
                ::close(fd);
                return fail(QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
            }
            bytes.append(more, n);
        }
        got += n;
    }
    bytes.truncate(got);
    ::close(fd);
    return bytes;
}

Status WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return replaceWhole(path, bytes, 0600);
}

Status WriteUserFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return replaceWhole(path, bytes, 0600);
    if (S_ISREG(st.st_mode))
        return replaceWhole(path, bytes, st.st_mode & 07777);
    if (S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 cannot be written: it is a folder").arg(path));
    // A device, FIFO or socket is written into, never replaced. Non-blocking at first, so that
    // a FIFO nobody reads from is said instead of waited on.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(QStringLiteral("%1 cannot be written: %2")
                        .arg(path, errno == ENXIO ? QStringLiteral("nothing reads from it")
                                                  : systemError(errno)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, systemError(error)));
    return {};
}

Result<int> OpenOwnFileToAppend(const QString& path)
{
    // Non-blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return fail(errno == ELOOP ? QStringLiteral("%1 is a link, not a file of this program")
                                         .arg(path)
                                   : QStringLiteral("%1 cannot be opened: %2")
                                         .arg(path, systemError(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a regular file of yours").arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Status WriteNewFile(const QString& path, const QByteArray& bytes, bool* existed)
{
    if (existed)
        *existed = false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (existed)
            *existed = errno == EEXIST;
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, systemError(errno)));
    }
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(QFile::encodeName(path).constData());
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, systemError(error)));
    }
    return {};
}

} // namespace ps
