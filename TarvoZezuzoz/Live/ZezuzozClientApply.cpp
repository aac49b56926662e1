#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoZezuzoz/Live/LetGoOnWorker.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClientOwnKinds.h>

#include <algorithm>

namespace {

// Signals of the feed's collections, each told once per message.
struct CollectionSignal {
    FeedCollection collection;
    void (ZezuzozRecords::*signal)();
};

constexpr CollectionSignal collectionSignals[] = {
    {FeedCollection::org, &ZezuzozRecords::factoryChanged},
    {FeedCollection::me, &ZezuzozRecords::meChanged},
    {FeedCollection::members, &ZezuzozRecords::membersChanged},
    {FeedCollection::machines, &ZezuzozRecords::machinesChanged},
    {FeedCollection::goals, &ZezuzozRecords::goalsChanged},
    {FeedCollection::repos, &ZezuzozRecords::reposChanged},
    {FeedCollection::secrets, &ZezuzozRecords::reposChanged},
    {FeedCollection::mergeHolds, &ZezuzozRecords::reposChanged},
    {FeedCollection::tasks, &ZezuzozRecords::feedTasksChanged},
    {FeedCollection::intake, &ZezuzozRecords::intakeChanged},
    {FeedCollection::follows, &ZezuzozRecords::followsChanged},
    {FeedCollection::online, &ZezuzozRecords::onlineChanged},
    {FeedCollection::versions, &ZezuzozRecords::versionsChanged},
    {FeedCollection::githubStatus, &ZezuzozRecords::githubStatusChanged},
    {FeedCollection::policy, &ZezuzozRecords::policyChanged},
    {FeedCollection::recurring, &ZezuzozRecords::recurringChanged},
    {FeedCollection::docs, &ZezuzozRecords::docsChanged},
    {FeedCollection::docThreads, &ZezuzozRecords::docThreadsChanged},
    {FeedCollection::decisions, &ZezuzozRecords::decisionsChanged},
    {FeedCollection::paging, &ZezuzozRecords::pagingChanged},
};

ZezuzozClient::Note noteOf(const Wire::Note& note)
{
    return {note.id, note.title, note.body, note.updatedAt, note.taskId};
}

template <class T, class Key>
std::map<std::string, T> keyed(std::optional<std::vector<T>> list, Key key)
{
    std::map<std::string, T> map;
    for (T& item : list.value_or(std::vector<T>{}))
        map.insert_or_assign(key(item), std::move(item));
    return map;
}

constexpr std::string_view taskGetPrefix = "task.get:";
constexpr std::string_view eventsPrefix = "events:";
constexpr std::string_view goalSavePrefix = "goal.save:";
constexpr std::string_view docCreatePrefix = "doc.create:";

} // namespace

void ZezuzozClient::connectionMessage(Wire::ServerToClient& message)
{
    if (auto* prepared = std::any_cast<PreparedTasks>(&m_driver->preparedForMessage()))
        m_preparedTasks = std::move(*prepared);
    apply(std::move(message));
    m_preparedTasks.reset();
}

// A snapshot read on a worker has its task view models made there too: for thousands of tasks,
// converting them took longer than reading them.
LiveSocketDriver::Listener::Preparation ZezuzozClient::preparation()
{
    return [now = m_now()](Wire::ServerToClient& message) -> std::any {
        auto* snapshot = std::get_if<Wire::ServerToClientSnapshot>(&message.value());
        if (!snapshot)
            return {};
        PreparedTasks prepared = prepareTasks(*snapshot, now);
        prepared.feedTasks = FeedState::takeSnapshotTasks(*snapshot);
        return prepared;
    };
}

// A snapshot whose tasks were put in the feed's list on the worker goes in with that list, in one
// step as any snapshot does; the tasks it replaces are let go of on a worker. The window's thread
// pays for neither.
FeedChange ZezuzozClient::applyToFeed(Wire::ServerToClient&& message)
{
    auto* snapshot = std::get_if<Wire::ServerToClientSnapshot>(&message.value());
    if (!snapshot || !m_preparedTasks || !m_preparedTasks->feedTasks) {
        FeedChange change = m_feed.apply(std::move(message));
        followWorkedIn(change);
        return change;
    }
    FeedState::SnapshotTasks prepared = std::move(*m_preparedTasks->feedTasks);
    m_preparedTasks->feedTasks.reset();
    FeedChange change = m_feed.applySnapshot(std::move(*snapshot), prepared);
    if (!prepared.tasks.empty())
        letGoOnWorker(std::move(prepared.tasks));
    followWorkedIn(change);
    return change;
}

// A new organisation is scanned again only when someone asks which goals the person works in.
void ZezuzozClient::followWorkedIn(const FeedChange& change)
{
    if (change.reset)
        m_workedIn.reset();
    else if (m_workedIn)
        m_workedIn->follow(change, m_feed);
}

// Each kind is applied as its row in the table of the client's own kinds says, or by the feed alone.
void ZezuzozClient::apply(Wire::ServerToClient message)
{
    std::visit([this, &message]<class Payload>(Payload& payload) { OwnKinds::apply(*this, payload, message); },
               message.value());
}

// Review threads already shown are fetched again when a new GitHub line comment arrives, under
// the key they were loaded with.
void ZezuzozClient::reloadThreadsForLineComment(const std::optional<Wire::Task>& was, const Wire::Task& now)
{
    const auto loaded = m_review.threads().find(now.id);
    if (loaded != m_review.threads().end() && LiveAdapter::bringsGitHubLineComment(was ? &*was : nullptr, now))
        m_review.loadThreads(now.id, loaded->second.key, true);
}

void ZezuzozClient::takeExtras(Wire::ServerToClientSnapshot& snapshot)
{
    std::vector<EndRecord> ends;
    ends.reserve(snapshot.ended.size());
    for (Wire::EndedSession& ended : snapshot.ended)
        ends.push_back({std::move(ended.machine), std::move(ended.end)});
    assign(m_ends, std::move(ends), &ZezuzozRecords::endsChanged);

    std::vector<Note> notes;
    for (const Wire::Note& note : snapshot.notes)
        notes.push_back(noteOf(note));
    assign(m_notes, std::move(notes), &ZezuzozRecords::notesChanged);
    assign(m_memories, std::move(snapshot.memories).value_or(std::vector<Wire::Memory>{}), &ZezuzozRecords::memoriesChanged);
    if (m_notifier)
        m_notifier->setQuietHours(snapshot.quietHours);
    assign(m_quietHours, std::move(snapshot.quietHours), &ZezuzozRecords::quietHoursChanged);

    assign(m_setupRuns, keyed(std::move(snapshot.setupRuns), &OwnKinds::setupRunKey),
        &ZezuzozRecords::runsChanged);
    assign(m_scoutRuns, keyed(std::move(snapshot.scoutRuns), [](const Wire::ScoutRun& run) { return run.goal; }),
        &ZezuzozRecords::runsChanged);

    assign(m_prompts, std::move(snapshot.prompts), &ZezuzozRecords::settingsChanged);
    assign(m_connectors, std::move(snapshot.connectors), &ZezuzozRecords::settingsChanged);
    assign(m_integrations, std::move(snapshot.integrations), &ZezuzozRecords::settingsChanged);
    assign(m_repoScripts, std::move(snapshot.scripts).value_or(std::vector<Wire::RepoWorktreeScripts>{}),
        &ZezuzozRecords::settingsChanged);
    assign(m_repoOwners, std::move(snapshot.repoOwners).value_or(std::vector<std::string>{}), &ZezuzozRecords::settingsChanged);
    assign(m_githubApp, std::move(snapshot.githubApp), &ZezuzozRecords::settingsChanged);
    assign(m_runnerReleases, std::move(snapshot.runnerReleases).value_or(std::vector<Wire::RunnerRelease>{}),
        &ZezuzozRecords::versionsChanged);
    assign(m_serverUpdate, std::move(snapshot.serverUpdate), &ZezuzozRecords::versionsChanged);
    m_echoesRequestIds = snapshot.echoesRequestIds.value_or(false);
}

// The snapshot replaces the organisation, so local changes waiting for the factory's answer are
// answered by it.
void ZezuzozClient::afterSnapshot()
{
    m_localFollows.clear();
    m_deletedRecurring.clear();
    if (m_feed.policy())
        takeFactoryPolicy(*m_feed.policy());
    m_optimistic.clear();
    assign(m_org, m_feed.org(), &ZezuzozRecords::factoryChanged);
    resubscribeEvents();
    remember();
    if (m_viewing)
        send(Wire::ClientMessagePresence{m_viewing});
    sendWaitingNotes();
}

void ZezuzozClient::announce(const FeedChange& change)
{
    if (change.empty())
        return;
    updateViewModels(change);
    std::vector<void (ZezuzozRecords::*)()> told;
    for (const CollectionSignal& row : collectionSignals) {
        if (!change.touches(row.collection) || std::find(told.begin(), told.end(), row.signal) != told.end())
            continue;
        told.push_back(row.signal);
        emit(m_records.*row.signal)();
    }
}

// Former names follow a goal through every rename, and a name never maps to itself.
void ZezuzozClient::applyGoalRename(const Wire::Goal& goal)
{
    const Wire::Goal* held = m_feed.goal(goal.id);
    if (!held || held->name == goal.name)
        return;
    auto renames = m_goalRenames;
    for (auto& [former, current] : renames)
        if (current == held->name)
            current = goal.name;
    renames[held->name] = goal.name;
    renames.erase(goal.name);
    assign(m_goalRenames, std::move(renames), &ZezuzozRecords::goalRenamesChanged);
}

// A local edit waiting to be saved wins over the factory's copy.
void ZezuzozClient::applyNote(const Wire::Note& wire)
{
    if (m_debouncedNotes.contains(wire.id) || waitingNotes().contains(wire.id))
        return;
    Note note = noteOf(wire);
    auto notes = m_notes;
    const auto held = std::find_if(notes.begin(), notes.end(), [&](const Note& other) { return other.id == note.id; });
    if (held != notes.end())
        *held = std::move(note);
    else
        notes.insert(notes.begin(), std::move(note));
    assign(m_notes, std::move(notes), &ZezuzozRecords::notesChanged);
}

void ZezuzozClient::applyEnded(Wire::ServerToClientSessionEnded& ended)
{
    closeSessionStore(ended.end.id);
    if (m_sessionPrompts.erase(ended.end.id) > 0)
        emit m_records.sessionPromptsChanged();
    if (ended.end.by == "zezuzoz")
        return;
    std::optional<std::string> task;
    for (const Wire::Machine& machine : m_feed.machines())
        if (machine.id == ended.machine)
            for (const Wire::LiveSession& live : machine.sessions)
                if (live.session.id == ended.end.id)
                    task = live.session.taskId;
    auto ends = m_ends;
    ends.insert(ends.begin(), EndRecord{std::move(ended.machine), std::move(ended.end), std::move(task)});
    if (ends.size() > endsKept)
        ends.resize(endsKept);
    assign(m_ends, std::move(ends), &ZezuzozRecords::endsChanged);
}

void ZezuzozClient::applyEvents(Wire::ServerToClientSessionEvents& events)
{
    notePrompts(events);
    if (!m_eventSubscriptions.contains(events.id))
        return;
    store(events.id).apply(std::move(events.events), events.epoch);
}

// A factory may send a session's events to every member, followed or not: the prompts among them
// say whether the question a waiting activity carries is still open. A batch of another epoch is a
// new log, whose numbers start again.
void ZezuzozClient::notePrompts(const Wire::ServerToClientSessionEvents& events)
{
    const auto known = m_sessionPrompts.find(events.id);
    std::optional<SessionPrompt> last;
    if (known != m_sessionPrompts.end() && known->second.epoch == events.epoch)
        last = known->second;
    for (const Wire::SessionEvent& event : events.events) {
        if (const auto* prompt = event.get<Wire::SessionEventPrompt>()) {
            if (!last || prompt->seq >= last->seq)
                last = SessionPrompt{events.epoch, prompt->seq, prompt->id, false};
        } else if (const auto* resolved = event.get<Wire::SessionEventPromptResolved>()) {
            if (last && resolved->promptId == last->id && resolved->seq > last->seq)
                last->resolved = true;
        }
    }
    if (!last || (known != m_sessionPrompts.end() && known->second.epoch == last->epoch && known->second.seq == last->seq
                  && known->second.resolved == last->resolved))
        return;
    m_sessionPrompts[events.id] = std::move(*last);
    emit m_records.sessionPromptsChanged();
}

bool ZezuzozClient::promptResolved(const std::string& session) const
{
    const auto found = m_sessionPrompts.find(session);
    return found != m_sessionPrompts.end() && found->second.resolved;
}

// The factory's policy may answer the panes' change even when it changes nothing the feed holds
// (a switch turned off and on again), so the change's end is told on its own.
void ZezuzozClient::takeFactoryPolicy(const Wire::RiskPolicy& policy)
{
    const auto before = m_policyEditing.mark();
    m_policyEditing.take(policy);
    if (m_policyEditing.mark() != before)
        emit m_records.policyChanged();
}

// A failed request that has a waiting state of its own ends that state quietly; every other
// failure becomes the notice. True when nothing is left for the feed.
bool ZezuzozClient::applyError(const Wire::ServerToClientError& error)
{
    const std::string_view request = error.requestId ? std::string_view(*error.requestId) : std::string_view();
    if (request.starts_with(taskGetPrefix))
        return false;
    // A refused doc is never opened later: a doc that happens to carry its title is not it.
    if (request.starts_with(docCreatePrefix) && m_pendingDocRequest && request.substr(docCreatePrefix.size()) == *m_pendingDocRequest)
        assign(m_pendingDocRequest, {}, &ZezuzozRecords::pendingDocRequestChanged);
    if (request.starts_with(eventsPrefix)) {
        if (NativeSessionStore* found = sessionStore(std::string(request.substr(eventsPrefix.size()))))
            found->setUnavailable(true);
        return true;
    }
    if (m_review.applyError(error))
        return true;
    if (request.starts_with(goalSavePrefix) && request.substr(goalSavePrefix.size()) == m_awaitedGoalSave) {
        answerGoalSave({*m_awaitedGoalSave, std::nullopt, error.message});
        return true;
    }
    // The factory names no request when it refuses a policy, a rename or a machine's settings: a
    // refusal that comes while the panes' change waits is taken as its answer, else one that comes
    // while a machine's change waits is that change's; the window is told too.
    if (!error.requestId && m_policyEditing.mark() == SettingsRules::PolicyEditing::Mark::pending) {
        m_policyEditing.refuse(error.message);
        emit m_records.policyChanged();
    } else if (!error.requestId) {
        m_machines.refuseChange(error.message);
    }
    setNotice(error.message);
    if (!error.requestId)
        emit m_records.refusedUnnamed();
    return false;
}

void ZezuzozClient::answerGoalSave(GoalSaveAnswer answer)
{
    m_awaitedGoalSave.reset();
    m_goalSaveAnswer = std::move(answer);
    emit m_records.goalSaveAnswered();
}

void ZezuzozClient::recogniseCreatedDoc(const Wire::ServerToClient& message)
{
    const std::optional<std::string> id = createdDocId(m_pendingDocRequest, message);
    if (!id)
        return;
    assign(m_pendingDocRequest, {}, &ZezuzozRecords::pendingDocRequestChanged);
    if (onDocCreated)
        onDocCreated(*id);
}
