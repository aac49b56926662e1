#include <TarvoZezuzoz/Components/Terminal/OscScanner.h>

void OscScanner::reset()
{
    m_mode = Mode::ground;
    m_heldLead = false;
    m_intermediates.clear();
    m_payload.clear();
    m_discarding = false;
}

void OscScanner::beginEscape()
{
    m_mode = Mode::escape;
    m_intermediates.clear();
    m_escapeTooLong = false;
}

void OscScanner::beginSequence()
{
    m_mode = Mode::sequence;
    m_sequencePart = SequencePart::leader;
    m_separators = 0;
    m_firstParameter = 0;
    m_firstParameterDone = false;
    m_plainParameters = true;
}

bool OscScanner::readParameterByte(unsigned char c)
{
    if (m_sequencePart == SequencePart::intermediates)
        return false;
    if (c >= 0x3c && c <= 0x3f) {
        // A private marker, which stands only before the parameters.
        if (m_sequencePart != SequencePart::leader)
            return false;
        m_plainParameters = false;
        return true;
    }
    m_sequencePart = SequencePart::parameters;
    if (c == ':' || c == ';') {
        m_firstParameterDone = true;
    } else if (!m_firstParameterDone) {
        m_firstParameter = std::min(m_firstParameter * 10 + (c - '0'), maximumRepeat);
    }
    return true;
}

void OscScanner::beginString(bool isCommand)
{
    m_mode = Mode::string;
    m_payload.clear();
    m_discarding = !isCommand;
}

void OscScanner::collect(std::string_view bytes)
{
    if (m_discarding)
        return;
    if (m_payload.size() + bytes.size() > maximumLength) {
        m_discarding = true;
        m_payload.clear();
        return;
    }
    m_payload.append(bytes);
}
