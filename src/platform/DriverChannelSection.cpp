/*
 * Keeps one mapping of the shared section across exchanges and renews it when the section's name
 * no longer leads to it.
 */
#include "DriverChannelSection.h"

#include "DriverSection.h"

namespace ps {

DriverChannelSection::DriverChannelSection(SharedSections& sections, uint32_t sessionId)
    : m_sections(sections), m_name(DriverSection::name(sessionId))
{
}

DriverChannelSection::~DriverChannelSection()
{
    if (!m_section)
        return;
    m_section.reset();
    // Never under another run's exchange; a run that is still busy keeps the name.
    if (const auto held = lockExchange())
        m_sections.remove(m_name);
}

std::unique_ptr<SectionLock> DriverChannelSection::lockExchange()
{
    return m_sections.lock(m_name, kLockTimeoutMs);
}

uint8_t* DriverChannelSection::data()
{
    // Once the name no longer leads to this mapping, others opening the name would miss what is
    // written here, so it is dropped and opened anew.
    if (m_section && !m_sections.stillNamed(m_name, *m_section))
        m_section.reset();
    if (!m_section)
        m_section = m_sections.createOrOpen(m_name, DriverSection::kSize);
    return m_section ? m_section->data() : nullptr;
}

} // namespace ps
