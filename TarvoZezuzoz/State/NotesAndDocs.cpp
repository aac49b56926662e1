// The scratchpad's private notes and the docs screen's two hand-offs.

#include <TarvoZezuzoz/State/NotesAndDocs.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <chrono>
#include <utility>

namespace {

QUuid noteUuid(const std::string& factoryId)
{
    return QUuid::fromString(QString::fromStdString(factoryId));
}

std::string factoryId(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toStdString();
}

std::uint64_t milliseconds(Clock::Wall::time_point at)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

} // namespace

NotesAndDocs::NotesAndDocs(ZezuzozClient& client, const Clock& clock, ZezuzozRecords& factory, const TaskSource& taskSource, Moves moves)
    : m_client(client),
      m_clock(clock),
      m_taskSource(taskSource),
      m_moves(std::move(moves)),
      m_ages(new ShownAges(
          clock, factory, [this] { emit notesChanged(); }, this)),
      m_mockNotes(ZezuzozData::seedNotes())
{
    if (!m_mockNotes.empty())
        m_selectedNote = m_mockNotes.front().id;
}

std::vector<Note> NotesAndDocs::notes() const
{
    if (!m_taskSource.isLive())
        return m_mockNotes;
    std::vector<Note> notes;
    const LiveAdapter::Ages& ages = m_ages->fresh();
    for (const ZezuzozClient::Note& live : m_client.notes())
        notes.push_back(Note{noteUuid(live.id), live.title, live.body, ages.ago(live.updatedAt), live.taskID});
    return notes;
}

// A note keeps the factory's own id text, so a note whose id is no UUID still reaches the
// factory under the id it came with.
void NotesAndDocs::setNotes(std::vector<Note> notes)
{
    if (!m_taskSource.isLive()) {
        m_mockNotes = std::move(notes);
        emit notesChanged();
        return;
    }
    const auto& known = m_client.notes();
    std::vector<ZezuzozClient::Note> live;
    for (Note& note : notes) {
        const auto same = std::ranges::find_if(known, [&](const ZezuzozClient::Note& k) { return noteUuid(k.id) == note.id && !note.id.isNull(); });
        ZezuzozClient::Note entry{same != known.end() ? same->id : factoryId(note.id), std::move(note.title), std::move(note.body),
            same != known.end() ? same->updatedAt : milliseconds(m_clock.wallNow()), std::move(note.taskID)};
        live.push_back(std::move(entry));
    }
    m_client.updateNotes(std::move(live));
    emit notesChanged();
}

void NotesAndDocs::setSelectedNote(std::optional<QUuid> id)
{
    assignTelling(*this, m_selectedNote, std::move(id), &NotesAndDocs::notesChanged);
}

void NotesAndDocs::setDeletingNote(std::optional<QUuid> id)
{
    assignTelling(*this, m_deletingNote, std::move(id), &NotesAndDocs::notesChanged);
}

void NotesAndDocs::newNote()
{
    const QUuid id = QUuid::createUuid();
    std::vector<Note> list = notes();
    Note note{id, "", "", "now", std::nullopt};
    list.insert(list.begin(), std::move(note));
    setNotes(std::move(list));
    setSelectedNote(id);
}

void NotesAndDocs::deleteNote(const QUuid& id)
{
    setDeletingNote(std::nullopt);
    std::vector<Note> list = notes();
    const auto found = std::ranges::find(list, id, &Note::id);
    if (found == list.end())
        return;
    const auto index = static_cast<std::size_t>(found - list.begin());
    list.erase(found);
    if (m_selectedNote == id) {
        if (list.empty())
            setSelectedNote(std::nullopt);
        else
            setSelectedNote(list[std::min(index, list.size() - 1)].id);
    }
    setNotes(std::move(list));
    m_moves.showToast("Note deleted", "trash", Palette::accent);
}

void NotesAndDocs::setCreatingDoc(bool creating)
{
    assignTelling(*this, m_creatingDoc, creating, &NotesAndDocs::docsChanged);
}

void NotesAndDocs::setFocusDoc(std::optional<std::string> id)
{
    assignTelling(*this, m_focusDoc, std::move(id), &NotesAndDocs::docsChanged);
}
