// The scratchpad's private notes, the docs screen's two hand-offs, opening a task from outside the
// task lists, and the risk policy in force.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <chrono>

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

std::vector<Note> AppState::notes() const
{
    if (!isLive())
        return m_mockNotes;
    std::vector<Note> notes;
    for (const ZezuzozClient::Note& live : m_client->notes())
        notes.push_back(Note{noteUuid(live.id), live.title, live.body, LiveAdapter::ago(live.updatedAt, m_clock.wallNow()), live.taskID});
    return notes;
}

// A note keeps the factory's own id text, so a note whose id is no UUID still reaches the
// factory under the id it came with.
void AppState::setNotes(std::vector<Note> notes)
{
    if (!isLive()) {
        m_mockNotes = std::move(notes);
        emit notesChanged();
        return;
    }
    const auto& known = m_client->notes();
    std::vector<ZezuzozClient::Note> live;
    for (Note& note : notes) {
        const auto same = std::ranges::find_if(known, [&](const ZezuzozClient::Note& k) { return noteUuid(k.id) == note.id && !note.id.isNull(); });
        ZezuzozClient::Note entry{same != known.end() ? same->id : factoryId(note.id), std::move(note.title), std::move(note.body),
                                  same != known.end() ? same->updatedAt : milliseconds(m_clock.wallNow()), std::move(note.taskID)};
        live.push_back(std::move(entry));
    }
    m_client->updateNotes(std::move(live));
    emit notesChanged();
}

void AppState::newNote()
{
    const QUuid id = QUuid::createUuid();
    std::vector<Note> list = notes();
    Note note{id, "", "", "now", std::nullopt};
    list.insert(list.begin(), std::move(note));
    setNotes(std::move(list));
    setSelectedNote(id);
}

void AppState::deleteNote(const QUuid& id)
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
    showToast("Note deleted", "trash", Palette::accent);
}

void AppState::openFullView(const std::string& id)
{
    const ZezuzozTask* found = taskForAction(id, "open in full view");
    if (!found)
        return;
    const Destination page = Destination::goal(found->goalID);
    if (navigation().destination() != page)
        setDestination(page);
    setComposing(false);
    setGoalSheet(std::nullopt);
    navigation().setSelectedTask(id);
    navigation().setFocusedTask(id);
    rememberRecent(PaletteItem::task(id));
}

RiskPolicy AppState::policy() const
{
    if (isLive())
        return m_client->riskPolicy().value_or(RiskPolicy{});
    return m_mockPolicy;
}
