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
};

// POSIX shared memory, readable and writable by the owner only.
class PosixSharedSections : public SharedSections {
public:
    std::unique_ptr<SharedSection> createOrOpen(const QString& name, size_t size) override;
    std::unique_ptr<SharedSection> open(const QString& name, size_t size) override;
    void remove(const QString& name) override;
    bool stillNamed(const QString& name, const SharedSection& section) override;
    // The POSIX object name of a section name such as "Session\1\VTPRW_APP1".
    static QByteArray objectName(const QString& name);
};

} // namespace ps
