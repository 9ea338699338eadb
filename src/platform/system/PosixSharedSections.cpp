#include "../SharedSections.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ps {

namespace {

class MappedSection : public SharedSection {
public:
    MappedSection(void* base, size_t size, const struct stat& info)
        : m_base(static_cast<uint8_t*>(base)), m_size(size), m_device(info.st_dev),
          m_inode(info.st_ino)
    {
    }
    ~MappedSection() override { munmap(m_base, m_size); }
    uint8_t* data() override { return m_base; }
    size_t size() const override { return m_size; }
    bool sameObject(const struct stat& info) const
    {
        return info.st_dev == m_device && info.st_ino == m_inode;
    }

private:
    uint8_t* m_base;
    size_t m_size;
    dev_t m_device;
    ino_t m_inode;
};

class FlockedObject : public SectionLock {
public:
    explicit FlockedObject(int fd) : m_fd(fd) {}
    ~FlockedObject() override
    {
        flock(m_fd, LOCK_UN);
        close(m_fd);
    }

private:
    int m_fd;
};

std::unique_ptr<SharedSection> mapSection(const QString& name, size_t size, int flags)
{
    const QByteArray object = PosixSharedSections::objectName(name);
    const int fd = shm_open(object.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // A section that another user made is not ours to exchange data through.
    if (fstat(fd, &info) != 0 || info.st_uid != getuid() ||
        (size_t(info.st_size) < size && ftruncate(fd, off_t(size)) != 0)) {
        close(fd);
        return nullptr;
    }
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (base == MAP_FAILED)
        return nullptr;
    return std::make_unique<MappedSection>(base, size, info);
}

} // namespace

QByteArray PosixSharedSections::objectName(const QString& name)
{
    // One path component: the separators of the Windows name become underscores, and the
    // user id keeps the sections of different users apart.
    QString flat = name;
    flat.replace(u'\\', u'_').replace(u'/', u'_');
    return "/ps-" + QByteArray::number(getuid()) + "-" + flat.toUtf8();
}

std::unique_ptr<SharedSection> PosixSharedSections::createOrOpen(const QString& name, size_t size)
{
    return mapSection(name, size, O_RDWR | O_CREAT);
}

std::unique_ptr<SharedSection> PosixSharedSections::open(const QString& name, size_t size)
{
    return mapSection(name, size, O_RDWR);
}

void PosixSharedSections::remove(const QString& name)
{
    shm_unlink(objectName(name).constData());
}

std::unique_ptr<SectionLock> PosixSharedSections::lock(const QString& name, int64_t timeoutMs)
{
    const QByteArray object = objectName(name) + ".lock";
    const int fd = shm_open(object.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Another user's object under our name is not a lock we share with anyone we trust.
    if (fstat(fd, &info) != 0 || info.st_uid != getuid()) {
        close(fd);
        return nullptr;
    }
    // Real time, not the platform's clock: the holder is another process, which a virtual
    // clock does not hurry. Waits are short, one exchange of another run at most.
    const QDeadlineTimer deadline(qMax<int64_t>(0, timeoutMs));
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            close(fd);
            return nullptr;
        }
        QThread::msleep(2);
    }
    return std::make_unique<FlockedObject>(fd);
}

bool PosixSharedSections::stillNamed(const QString& name, const SharedSection& section)
{
    const auto* mapped = dynamic_cast<const MappedSection*>(&section);
    if (!mapped)
        return false;
    const int fd = shm_open(objectName(name).constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool same = fstat(fd, &info) == 0 && info.st_uid == getuid() &&
                      size_t(info.st_size) >= mapped->size() && mapped->sameObject(info);
    close(fd);
    return same;
}

} // namespace ps
