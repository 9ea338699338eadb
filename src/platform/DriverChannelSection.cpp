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
    m_sections.remove(m_name);
}

uint8_t* DriverChannelSection::data()
{
    if (!m_section)
        m_section = m_sections.createOrOpen(m_name, DriverSection::kSize);
    return m_section ? m_section->data() : nullptr;
}

} // namespace ps
