#include <TarvoZezuzoz/State/ReviewDraft.h>

#include <algorithm>

void ReviewDraft::setNotes(std::vector<DraftNote> notes)
{
    if (m_notes == notes)
        return;
    m_notes = std::move(notes);
    emit notesChanged();
    emit changed();
}

void ReviewDraft::setSummary(std::string summary)
{
    if (m_summary == summary)
        return;
    m_summary = std::move(summary);
    emit summaryChanged();
    emit changed();
}

std::set<std::string> ReviewDraft::paths() const
{
    std::set<std::string> files;
    for (const auto& each : m_notes)
        files.insert(each.note.path);
    return files;
}

QUuid ReviewDraft::add(Wire::ReviewNote note)
{
    const QUuid id = QUuid::createUuid();
    auto notes = m_notes;
    notes.push_back({id, std::move(note)});
    setNotes(std::move(notes));
    return id;
}

void ReviewDraft::update(const QUuid& id, std::string text)
{
    auto notes = m_notes;
    const auto found = std::ranges::find(notes, id, &DraftNote::id);
    if (found == notes.end())
        return;
    found->note.text = std::move(text);
    setNotes(std::move(notes));
}

void ReviewDraft::remove(const QUuid& id)
{
    auto notes = m_notes;
    std::erase_if(notes, [&](const DraftNote& each) { return each.id == id; });
    setNotes(std::move(notes));
}
