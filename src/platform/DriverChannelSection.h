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
    // The mapped section (DriverSection::kSize bytes); null when it cannot be made, and made
    // again at the next call.
    uint8_t* data();

private:
    SharedSections& m_sections;
    QString m_name;
    std::unique_ptr<SharedSection> m_section;
};

} // namespace ps
