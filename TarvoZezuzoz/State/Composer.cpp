// The new-task composer's state: the draft, the one draft set aside while another is written, the
// drafts kept per factory across launches, and the goal a fresh draft starts in.

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>
#include <TarvoZezuzoz/State/UnsentDraft.h>

#include <QKeySequence>

#include <charconv>
#include <limits>
#include <set>

namespace {

constexpr std::string_view unsentPrefix = "unsentDraft.";
constexpr std::string_view parkedSuffix = ".parked";

std::string parkedKey(const std::string& key)
{
    std::string parked = key;
    parked += parkedSuffix;
    return parked;
}

// The new-task shortcut (Ctrl+N) as this desktop writes it; built from its keys, so no GUI
// application is needed to name it.
std::string newTaskShortcut()
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_N)).toString(QKeySequence::NativeText).toStdString();
}

std::vector<std::string> pieces(std::string_view id)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= id.size()) {
        const std::size_t dash = id.find('-', start);
        const std::size_t end = dash == std::string_view::npos ? id.size() : dash;
        if (end > start)
            result.emplace_back(id.substr(start, end - start));
        if (dash == std::string_view::npos)
            break;
        start = dash + 1;
    }
    return result;
}

// A task number in the 32-bit range; ids with anything else there are not counted.
std::optional<std::uint32_t> taskNumber(const std::string& piece)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return number;
}

} // namespace

Composer::Composer(ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, DefaultsStore& taskGoalDefaults,
    const Navigation& navigation, const GoalList& goals, NotesAndDocs& notesAndDocs, InboxState& inbox, DemoOrganisation& demo, Moves moves)
    : m_client(client),
      m_liveData(liveData),
      m_taskSource(taskSource),
      m_navigation(navigation),
      m_goals(goals),
      m_notesAndDocs(notesAndDocs),
      m_inbox(inbox),
      m_demo(demo),
      m_moves(std::move(moves)),
      m_taskGoalDefaults(&taskGoalDefaults)
{
}

void Composer::setComposing(bool composing)
{
    assignTelling(*this, m_isComposing, composing, &Composer::changed);
}

void Composer::setDraft(ComposeDraft draft)
{
    if (assignTelling(*this, m_draft, std::move(draft), &Composer::changed) && m_unsentDraftKey)
        UnsentDraft::store(m_draft, *m_unsentDraftKey, *m_taskGoalDefaults);
}

void Composer::setParkedDraft(std::optional<ComposeDraft> draft)
{
    if (assignTelling(*this, m_parkedDraft, std::move(draft), &Composer::changed) && m_unsentDraftKey)
        UnsentDraft::store(m_parkedDraft, parkedKey(*m_unsentDraftKey), *m_taskGoalDefaults);
}

// Switching factories swaps the pair in memory for the new factory's stored pair; the key is
// cleared first so that the swap itself writes nothing back.
void Composer::syncUnsentDraft()
{
    std::string key(unsentPrefix);
    key += m_taskSource.factoryKey();
    if (m_unsentDraftKey == key)
        return;
    std::optional<ComposeDraft> stored = UnsentDraft::load(key, *m_taskGoalDefaults);
    std::optional<ComposeDraft> parked = UnsentDraft::load(parkedKey(key), *m_taskGoalDefaults);
    if (m_unsentDraftKey) {
        assignTelling(*this, m_unsentDraftKey, std::optional<std::string>(), &Composer::changed);
        setDraft(stored.value_or(ComposeDraft{}));
    } else if (stored) {
        setDraft(std::move(*stored));
    } else if (m_draft.isEmpty()) {
        setDraft(ComposeDraft{});
    }
    setParkedDraft(std::move(parked));
    assignTelling(*this, m_unsentDraftKey, std::optional(key), &Composer::changed);
}

bool Composer::hasUnsentDraft() const
{
    if (m_isComposing)
        return false;
    return !m_draft.isEmpty() || (m_parkedDraft && !m_parkedDraft->isEmpty());
}

void Composer::setComposerDrafts(std::map<std::string, std::string> drafts)
{
    assignTelling(*this, m_composerDrafts, std::move(drafts), &Composer::changed);
}

void Composer::setTaskGoalDefaults(DefaultsStore& defaults)
{
    m_taskGoalDefaults = &defaults;
    assignTelling(*this, m_unsentDraftKey, std::optional<std::string>(), &Composer::changed);
    syncUnsentDraft();
}

void Composer::setTaskGoalGoals(std::optional<std::vector<Goal>> goals)
{
    m_taskGoalGoals = std::move(goals);
    emit changed();
}

std::vector<Goal> Composer::offeredGoals() const
{
    if (!m_taskGoalGoals)
        return ZezuzozData::activeGoals(m_liveData);
    std::vector<Goal> offered;
    std::ranges::copy_if(*m_taskGoalGoals, std::back_inserter(offered), [](const Goal& goal) { return !goal.archived; });
    return offered;
}

NewTaskGoal Composer::newTaskGoal() const
{
    const std::vector<Goal> offered = offeredGoals();
    const auto isOffered = [&](const std::string& id) { return std::ranges::find(offered, id, &Goal::id) != offered.end(); };
    if (m_navigation.destination().kind() == Destination::Kind::goal && isOffered(m_navigation.destination().payload()))
        return {m_navigation.destination().payload(), true};
    const std::optional<std::string> inView = m_navigation.focusedTask()   ? m_navigation.focusedTask()
                                            : m_navigation.showInspector() ? std::optional(m_navigation.selectedTask())
                                                                           : std::nullopt;
    if (inView)
        if (const ZezuzozTask* viewed = m_taskSource.task(*inView); viewed && isOffered(viewed->goalID))
            return {viewed->goalID, true};
    if (auto last = LastTaskGoal::load(m_taskSource.factoryKey(), *m_taskGoalDefaults, offered))
        return {std::move(*last), false};
    if (const auto followed = std::ranges::find_if(offered, [this](const Goal& goal) { return m_goals.isFollowing(goal); }); followed != offered.end())
        return {followed->id, false};
    if (!offered.empty())
        return {offered.front().id, false};
    return {};
}

void Composer::openComposer()
{
    m_moves.closeFocus();
    setComposing(true);
    ++m_composeFocusRequest;
    emit changed();
}

void Composer::startCompose(std::optional<std::string> goal, std::string title, std::string body, std::optional<QUuid> fromNote)
{
    const NewTaskGoal fallback = newTaskGoal();
    const bool plain = !goal && title.empty() && body.empty() && !fromNote;
    const bool goalChosen = goal ? true : fallback.inGoal;
    if (plain && aiDraftPending())
        return openComposer();
    if (plain) {
        if (m_draft.isEmpty() && m_parkedDraft) {
            setDraft(*m_parkedDraft);
            setParkedDraft(std::nullopt);
        }
        if (!m_draft.isEmpty()) {
            const std::vector<Goal> offered = offeredGoals();
            if (std::ranges::find(offered, m_draft.goal, &Goal::id) == offered.end()) {
                ComposeDraft repaired = m_draft;
                const std::optional<std::string> kept = storedGoalID(offered, m_draft.goal);
                repaired.goal = kept.value_or(fallback.id);
                repaired.goalChosen = kept ? m_draft.goalChosen : fallback.inGoal;
                setDraft(std::move(repaired));
            }
            return openComposer();
        }
    } else if (!m_draft.isEmpty() && m_parkedDraft) {
        m_moves.showToast("Finish or discard this draft first. Another one is already set aside", "tray.full", Palette::drafting);
        return openComposer();
    }
    if (const Wire::Draft* running = aiDraft(); running && aiDraftPending() &&
                                                (running->state == Wire::DraftState::choosing || running->state == Wire::DraftState::reading))
        m_moves.showToast("Stopped the Draft with AI that was running", "sparkles", Palette::planning);
    cancelAIDraft();
    if (!plain && !m_draft.isEmpty()) {
        setParkedDraft(m_draft);
        std::string text = "Kept your unsent draft. ";
        text += newTaskShortcut();
        text += " after this one to get it back";
        m_moves.showToast(std::move(text), "tray.and.arrow.down", Palette::drafting);
    }
    ComposeDraft fresh;
    fresh.title = std::move(title);
    fresh.body = std::move(body);
    fresh.goal = goal.value_or(fallback.id);
    fresh.fromNote = fromNote;
    fresh.goalChosen = goalChosen;
    setDraft(std::move(fresh));
    openComposer();
}

void Composer::doneWithDraft()
{
    setDraft(m_parkedDraft.value_or(ComposeDraft{}));
    setParkedDraft(std::nullopt);
}

void Composer::discardDraft()
{
    cancelAIDraft();
    const bool nothingParked = !m_parkedDraft;
    doneWithDraft();
    setComposing(false);
    std::string text = "Draft discarded";
    if (!nothingParked) {
        text += " · your unsent draft is back on ";
        text += newTaskShortcut();
    }
    m_moves.showToast(std::move(text), "trash", Palette::cancelled);
}

void Composer::saveDraftAsNote()
{
    const QUuid id = QUuid::createUuid();
    std::vector<Note> list = m_notesAndDocs.notes();
    Note note{id, m_draft.title.empty() ? std::string("Untitled note") : m_draft.title, m_draft.body, "now", std::nullopt};
    list.insert(list.begin(), std::move(note));
    m_notesAndDocs.setNotes(std::move(list));
    m_notesAndDocs.setSelectedNote(id);
    setComposing(false);
    m_moves.setDestination(Destination(Destination::Kind::scratchpad));
    doneWithDraft();
    m_moves.showToast("Saved to scratchpad", "note.text", Palette::drafting);
}

void Composer::cancelCompose()
{
    if (const Wire::Draft* record = aiDraft(); record && record->state == Wire::DraftState::failed)
        setAIDraftID(std::nullopt);
    setComposing(false);
}

std::vector<std::string> Composer::liveAgents() const
{
    std::set<std::string> installed;
    for (const Wire::Machine& machine : m_client.feed().machines())
        if (machine.health)
            for (const Wire::AgentInstall& agent : machine.health->agents)
                installed.insert(agent.name);
    std::vector<std::string> agents{"claude"};
    if (installed.contains("codex"))
        agents.emplace_back("codex");
    for (const std::string& name : installed)
        if (name != "claude" && name != "codex")
            agents.push_back(name);
    return agents;
}

std::vector<ZezuzozTask> Composer::draftOrder(std::string_view goal) const
{
    std::vector<ZezuzozTask> drafts;
    std::ranges::copy_if(m_taskSource.tasks(), std::back_inserter(drafts),
        [&](const ZezuzozTask& task) { return task.goalID == goal && task.state == TaskState::drafting; });
    std::ranges::stable_sort(drafts, {}, &ZezuzozTask::draftRank);
    return drafts;
}

std::string Composer::nextTaskID(std::string_view like) const
{
    const std::vector<std::string> likePieces = pieces(like);
    std::string prefix = likePieces.empty() ? "TASK" : likePieces.front();
    std::string start = prefix;
    start += '-';
    std::uint64_t highest = 0;
    for (const ZezuzozTask& task : m_taskSource.tasks()) {
        if (!task.id.starts_with(start))
            continue;
        const std::vector<std::string> idPieces = pieces(task.id);
        if (const auto number = taskNumber(idPieces.back()))
            highest = std::max<std::uint64_t>(highest, *number);
    }
    prefix += '-';
    prefix += std::to_string(highest + 1);
    return prefix;
}
