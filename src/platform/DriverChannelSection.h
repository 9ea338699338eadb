#pragma once

#include "SharedSections.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace ps {

// The program's side of the driver data channel's section for one run: named after the login
// session once, created and mapped at the first exchange, kept mapped while the run lasts, and
// its name removed when the run ends. Owner-only like every section the platform makes.
class DriverChannelSection {
public:
    DriverChannelSection(SharedSections& sections, uint32_t sessionId);
    ~DriverChannelSection();
    DriverChannelSection(const DriverChannelSection&) = delete;
    DriverChannelSection& operator=(const DriverChannelSection&) = delete;

    const QString& name() const { return m_name; }
    // Every run of the user in this login session shares the section: an exchange holds this
    // lock from writing its command to reading its reply. Nothing when another run kept it
    // longer than kLockTimeoutMs.
    std::unique_ptr<SectionLock> lockExchange();
    // The mapped section (DriverSection::kSize bytes), under the lock; null when it cannot be
    // made, and made again at the next call. Mapped again when another run that ended removed
    // the name.
    uint8_t* data();

    // Longer than one exchange of another run may take (its driver waits 5 s for a reply).
    static constexpr int64_t kLockTimeoutMs = 15000;

private:
    SharedSections& m_sections;
    QString m_name;
    std::unique_ptr<SharedSection> m_section;
};

} // namespace ps
