#include <TarvoZezuzoz/Components/Terminal/OscScanner.h>

void OscScanner::reset()
{
    m_mode = Mode::ground;
    m_payload.clear();
    m_overflow = false;
}

void OscScanner::beginCommand()
{
    m_mode = Mode::command;
    m_payload.clear();
    m_overflow = false;
}

void OscScanner::collect(std::string_view bytes)
{
    if (m_overflow)
        return;
    if (m_payload.size() + bytes.size() > maximumLength) {
        m_overflow = true;
        m_payload.clear();
        return;
    }
    m_payload.append(bytes);
}
