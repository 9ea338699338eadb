#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ps {

// A named shared-memory section, mapped for reading and writing while the object lives.
class SharedSection {
public:
    virtual ~SharedSection() = default;
    virtual uint8_t* data() = 0;
    virtual size_t size() const = 0;
};

// Held while one exchange uses a section; let go when destroyed.
class SectionLock {
public:
    virtual ~SectionLock() = default;
};

class SharedSections {
public:
    virtual ~SharedSections() = default;
    // Creates the section, or opens it when it exists; nothing on failure.
    virtual std::unique_ptr<SharedSection> createOrOpen(const QString& name, size_t size) = 0;
    // Opens an existing section; nothing when there is none.
    virtual std::unique_ptr<SharedSection> open(const QString& name, size_t size) = 0;
    // Removes the name; sections still mapped stay valid until they are released.
    virtual void remove(const QString& name) = 0;
    // True when `section`, mapped earlier, is still the one under `name` (not removed and made
    // anew), so that a side that exchanges through it often may keep it mapped. False when
    // that cannot be told.
    virtual bool stillNamed(const QString& name, const SharedSection& section)
    {
        (void)name;
        (void)section;
        return false;
    }
    // The lock that lets one exchange at a time use the section `name`, across all processes
    // that share it; waits at most timeoutMs of real time, and nothing when it cannot be had
    // by then. Sections that live in one process have nothing to take.
    virtual std::unique_ptr<SectionLock> lock(const QString& name, int64_t timeoutMs)
    {
        (void)name;
        (void)timeoutMs;
        return std::make_unique<SectionLock>();
    }
};

// POSIX shared memory, readable and writable by the owner only.
class PosixSharedSections : public SharedSections {
public:
    std::unique_ptr<SharedSection> createOrOpen(const QString& name, size_t size) override;
    std::unique_ptr<SharedSection> open(const QString& name, size_t size) override;
    void remove(const QString& name) override;
    bool stillNamed(const QString& name, const SharedSection& section) override;
    // An advisory lock (flock) on a companion object "<object name>.lock" that is never
    // removed, so every process locks the same one; the kernel lets it go when a process dies.
    std::unique_ptr<SectionLock> lock(const QString& name, int64_t timeoutMs) override;
    // The POSIX object name of a section name such as "Session\1\VTPRW_APP1".
    static QByteArray objectName(const QString& name);
};

} // namespace ps
