#include <TarvoZezuzoz/State/ReviewDraft.h>

void ReviewDraft::setNotes(std::vector<DraftNote> notes)
{
    m_notes = std::move(notes);
    emit changed();
}

void ReviewDraft::setSummary(std::string summary)
{
    if (m_summary == summary)
        return;
    m_summary = std::move(summary);
    emit changed();
}
