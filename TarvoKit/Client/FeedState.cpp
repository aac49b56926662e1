#include <TarvoKit/Client/FeedState.h>

#include <TarvoKit/Client/ServerKindKeepers.h>
#include <TarvoKit/Wire/ClientMessageTasks.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <unordered_set>

struct FeedState::Data {
    std::string org;
    std::optional<std::string> name;
    std::optional<Wire::Member> me;
    std::vector<Wire::Member> members;
    std::vector<Wire::Machine> machines;
    std::vector<Wire::Goal> goals;
    std::vector<Wire::OrgRepo> repos;
    std::vector<Wire::RepoSecret> secrets;
    std::vector<Wire::MergeHold> mergeHolds;
    TaskList tasks;
    std::vector<Wire::IntakeRequest> intake;
    std::map<std::string, bool> follows;
    std::vector<Wire::Presence> online;
    std::optional<std::string> runnerLatest;
    std::optional<std::string> serverVersion;
    std::optional<Wire::GitHubStatus> githubStatus;
    std::optional<Wire::RiskPolicy> policy;
    std::vector<Wire::RiskAcceptance> acceptances;
    std::map<std::string, Wire::Recurring> recurring;
    std::vector<Wire::Doc> docs;
    std::map<std::string, std::vector<Wire::DocThread>> docThreads;
    std::vector<Wire::Decision> decisions;
    bool hasSnapshot = false;
    std::map<std::string, OlderTasks> older;
    std::set<std::string> loadingOlder;
    std::map<std::string, OlderCursor> olderCursor;
    std::set<std::string> fetching;
};

namespace {

enum class Upserted { added, updated, unchanged };

// Replaces the element with the same id in place, else inserts at the front or the end.
template <class T>
Upserted upsert(T item, std::vector<T>& list, bool front)
{
    for (T& existing : list) {
        if (existing.id == item.id) {
            if (existing == item)
                return Upserted::unchanged;
            existing = std::move(item);
            return Upserted::updated;
        }
    }
    if (front)
        list.insert(list.begin(), std::move(item));
    else
        list.push_back(std::move(item));
    return Upserted::added;
}

// Records an upsert of `id` in the change; true when something changed.
bool note(Upserted how, std::string id, FeedIdChanges& ids)
{
    switch (how) {
    case Upserted::added: ids.added.push_back(std::move(id)); return true;
    case Upserted::updated: ids.updated.push_back(std::move(id)); return true;
    case Upserted::unchanged: break;
    }
    return false;
}

template <class T>
bool removeId(std::string_view id, std::vector<T>& list)
{
    return std::erase_if(list, [id](const T& item) { return item.id == id; }) > 0;
}

// Assigns only a different value; true when the field changed.
template <class T>
bool assign(T& field, T&& value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

std::map<std::string, bool> followMap(const std::vector<Wire::GoalFollow>& follows)
{
    std::map<std::string, bool> map;
    for (const auto& follow : follows)
        map[follow.goal] = follow.following;
    return map;
}

std::map<std::string, Wire::Recurring> recurringMap(std::vector<Wire::Recurring> list)
{
    std::map<std::string, Wire::Recurring> map;
    for (auto& run : list)
        map.insert_or_assign(run.id, std::move(run));
    return map;
}

constexpr std::uint32_t everyCollection = (static_cast<std::uint32_t>(FeedCollection::paging) << 1) - 1;

} // namespace

// One handler per kind of server message. A kind added to the protocol without a handler here
// stops the build (see the check after the class).
class FeedState::Reducer {
public:
    Reducer(FeedState& state, FeedChange& change) : m_state(state), m_data(*state.m_data), m_change(change) {}

    void operator()(Wire::ServerToClientSnapshot& snapshot)
    {
        SnapshotTasks prepared = takeSnapshotTasks(snapshot);
        take(snapshot, prepared);
    }

    void take(Wire::ServerToClientSnapshot& snapshot, SnapshotTasks& prepared)
    {
        Data& d = m_data;
        d.older.swap(prepared.older);
        d.org = std::move(snapshot.org);
        d.name = std::move(snapshot.name);
        d.me = std::move(snapshot.me);
        d.members = std::move(snapshot.members);
        d.machines = std::move(snapshot.machines);
        d.goals = std::move(snapshot.goals);
        d.repos = std::move(snapshot.repos);
        d.secrets = std::move(snapshot.secrets);
        std::swap(d.tasks, prepared.tasks);
        d.intake = std::move(snapshot.intake);
        d.online = std::move(snapshot.online);
        d.runnerLatest = std::move(snapshot.runnerLatest);
        d.serverVersion = std::move(snapshot.serverVersion);
        d.policy = std::move(snapshot.policy);
        d.acceptances = std::move(snapshot.acceptances);
        d.mergeHolds = std::move(snapshot.mergeHolds).value_or(std::vector<Wire::MergeHold>{});
        d.docs = std::move(snapshot.docs).value_or(std::vector<Wire::Doc>{});
        d.decisions = std::move(snapshot.decisions).value_or(std::vector<Wire::Decision>{});
        d.follows = followMap(snapshot.follows);
        d.recurring = recurringMap(std::move(snapshot.recurring).value_or(std::vector<Wire::Recurring>{}));
        d.githubStatus = githubNotice(std::move(snapshot.githubStatus));
        d.loadingOlder.clear();
        d.fetching.clear();
        d.olderCursor.clear();
        d.hasSnapshot = true;
        m_change.reset = true;
        m_change.collections = everyCollection;
    }

    void operator()(Wire::ServerToClientMachineUpdated& updated)
    {
        upserted(std::move(updated.machine), m_data.machines, false, m_change.machines, FeedCollection::machines);
    }

    void operator()(Wire::ServerToClientMachineRemoved& removed)
    {
        if (removeId(removed.id, m_data.machines))
            removedFrom(FeedCollection::machines, m_change.machines, removed.id);
    }

    // A task fetched by id joins like an older one; any other goes in as an upsert, so an update of
    // a task that a page brought replaces it.
    void operator()(Wire::ServerToClientTaskUpdated& updated)
    {
        if (m_data.fetching.erase(updated.task.id) > 0) {
            m_change.mark(FeedCollection::paging);
            if (!m_data.tasks.positions().find(updated.task.id)) {
                std::vector<Wire::Task> one;
                one.push_back(std::move(updated.task));
                return m_state.appendOlder(std::move(one), m_change);
            }
        }
        m_state.upsertTask(std::move(updated.task), m_change);
    }

    void operator()(Wire::ServerToClientTaskRemoved& removed) { m_state.removeTask(removed.id, m_change); }
    void operator()(Wire::ServerToClientTasksPage& page) { m_state.takePage(std::move(page), m_change); }

    void operator()(Wire::ServerToClientGoalUpdated& updated)
    {
        upserted(std::move(updated.goal), m_data.goals, false, m_change.goals, FeedCollection::goals);
    }

    void operator()(Wire::ServerToClientIntakeUpdated& updated)
    {
        upserted(std::move(updated.request), m_data.intake, true, m_change.intake, FeedCollection::intake);
    }

    void operator()(Wire::ServerToClientDocUpdated& updated)
    {
        upserted(std::move(updated.doc), m_data.docs, true, m_change.docs, FeedCollection::docs);
    }

    // The doc's threads stay: a doc archived and brought back finds them again.
    void operator()(Wire::ServerToClientDocRemoved& removed)
    {
        if (removeId(removed.id, m_data.docs))
            removedFrom(FeedCollection::docs, m_change.docs, removed.id);
    }

    void operator()(Wire::ServerToClientDocThreads& threads)
    {
        if (assign(m_data.docThreads[threads.doc], std::move(threads.threads)))
            threadsChanged(threads.doc);
    }

    void operator()(Wire::ServerToClientDocThreadUpdated& updated)
    {
        const std::string doc = updated.thread.doc;
        if (upsert(std::move(updated.thread), m_data.docThreads[doc], false) != Upserted::unchanged)
            threadsChanged(doc);
    }

    void operator()(Wire::ServerToClientDecisionUpdated& updated)
    {
        upserted(std::move(updated.decision), m_data.decisions, false, m_change.decisions, FeedCollection::decisions);
    }

    void operator()(Wire::ServerToClientRecurringUpdated& updated)
    {
        std::string id = updated.recurring.id;
        const auto [entry, inserted] = m_data.recurring.try_emplace(id, updated.recurring);
        Upserted how = inserted ? Upserted::added : Upserted::unchanged;
        if (!inserted && assign(entry->second, std::move(updated.recurring)))
            how = Upserted::updated;
        if (note(how, std::move(id), m_change.recurring))
            m_change.mark(FeedCollection::recurring);
    }

    void operator()(Wire::ServerToClientRecurringDeleted& deleted)
    {
        if (m_data.recurring.erase(deleted.id) > 0)
            removedFrom(FeedCollection::recurring, m_change.recurring, deleted.id);
    }

    void operator()(Wire::ServerToClientFollowsUpdated& updated)
    {
        markIf(assign(m_data.follows, followMap(updated.follows)), FeedCollection::follows);
    }

    void operator()(Wire::ServerToClientPresence& presence)
    {
        markIf(assign(m_data.online, std::move(presence.online)), FeedCollection::online);
    }

    void operator()(Wire::ServerToClientPolicyUpdated& updated)
    {
        const bool policy = assign(m_data.policy, std::optional<Wire::RiskPolicy>(std::move(updated.policy)));
        const bool acceptances = assign(m_data.acceptances, std::move(updated.acceptances));
        markIf(policy || acceptances, FeedCollection::policy);
    }

    // A list that no longer names `me` leaves `me` as it was.
    void operator()(Wire::ServerToClientMembersUpdated& updated)
    {
        markIf(assign(m_data.members, std::move(updated.members)), FeedCollection::members);
        if (!m_data.me)
            return;
        if (const Wire::Member* found = m_state.member(m_data.me->login))
            markIf(assign(m_data.me, std::optional<Wire::Member>(*found)), FeedCollection::me);
    }

    void operator()(Wire::ServerToClientNameUpdated& named) { markIf(assign(m_data.name, std::move(named.name)), FeedCollection::org); }
    void operator()(Wire::ServerToClientReposUpdated& updated) { markIf(assign(m_data.repos, std::move(updated.repos)), FeedCollection::repos); }

    void operator()(Wire::ServerToClientMergeHoldsUpdated& holds)
    {
        markIf(assign(m_data.mergeHolds, std::move(holds.holds)), FeedCollection::mergeHolds);
    }

    void operator()(Wire::ServerToClientSecretsUpdated& updated)
    {
        markIf(assign(m_data.secrets, std::move(updated.secrets)), FeedCollection::secrets);
    }

    void operator()(Wire::ServerToClientRunnerReleased& released)
    {
        markIf(assign(m_data.runnerLatest, std::move(released.runnerLatest)), FeedCollection::versions);
    }

    void operator()(Wire::ServerToClientGithubStatus& github)
    {
        markIf(assign(m_data.githubStatus, githubNotice(std::move(github.status))), FeedCollection::githubStatus);
    }

    void operator()(Wire::ServerToClientToast& toast) { m_change.notice = Toast{std::move(toast.text), std::move(toast.taskId)}; }

    // The error of a failed single-task request names the task after "task.get:".
    void operator()(Wire::ServerToClientError& error)
    {
        constexpr std::string_view taskGet = "task.get:";
        if (error.requestId && error.requestId->starts_with(taskGet))
            markIf(m_data.fetching.erase(error.requestId->substr(taskGet.size())) > 0, FeedCollection::paging);
        m_change.notice = Error{std::move(error.message)};
    }

    template <class Payload>
        requires boost::mp11::mp_contains<ServerKinds::LeftToTheClient, Payload>::value
    void operator()(Payload&)
    {
    }

private:
    // Puts a record in its list and notes in the change whether it came, changed or stayed equal.
    template <class T>
    void upserted(T item, std::vector<T>& list, bool front, FeedIdChanges& ids, FeedCollection collection)
    {
        std::string id = item.id;
        if (note(upsert(std::move(item), list, front), std::move(id), ids))
            m_change.mark(collection);
    }

    void markIf(bool changed, FeedCollection collection)
    {
        if (changed)
            m_change.mark(collection);
    }

    void removedFrom(FeedCollection collection, FeedIdChanges& ids, const std::string& id)
    {
        ids.removed.push_back(id);
        m_change.mark(collection);
    }

    void threadsChanged(const std::string& doc)
    {
        m_change.threadsOf.push_back(doc);
        m_change.mark(FeedCollection::docThreads);
    }

    FeedState& m_state;
    Data& m_data;
    FeedChange& m_change;
};

namespace {

template <class Visitor, class Variant>
struct HandlesEveryKind;

template <class Visitor, class... Payloads>
struct HandlesEveryKind<Visitor, std::variant<Payloads...>> {
    static constexpr bool value = (std::is_invocable_v<Visitor&, Payloads&> && ...);
};

} // namespace

void OlderTasks::count(const Wire::TaskState& state, std::int64_t by)
{
    if (state == Wire::TaskState::merged) {
        merged = std::max<std::int64_t>(merged + by, 0);
        finished = std::max<std::int64_t>(finished + by, 0);
    } else if (state == Wire::TaskState::cancelled || state == Wire::TaskState::closed) {
        finished = std::max<std::int64_t>(finished + by, 0);
    }
}

FeedState::FeedState() : m_data(std::make_unique<Data>()) {}
FeedState::FeedState(const FeedState& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
FeedState::FeedState(FeedState&& other) noexcept = default;
FeedState::~FeedState() = default;
FeedState& FeedState::operator=(FeedState&& other) noexcept = default;

FeedState& FeedState::operator=(const FeedState& other)
{
    if (this != &other)
        m_data = std::make_unique<Data>(*other.m_data);
    return *this;
}

FeedChange FeedState::apply(Wire::ServerToClient message)
{
    static_assert(HandlesEveryKind<Reducer, Wire::ServerToClient::Value>::value,
                  "every kind of server message needs its own handler in FeedState::Reducer");
    FeedChange change;
    std::visit(Reducer(*this, change), message.value());
    return change;
}

FeedState::SnapshotTasks FeedState::takeSnapshotTasks(Wire::ServerToClientSnapshot& snapshot)
{
    SnapshotTasks prepared;
    prepared.older = olderCounts(snapshot.tallies, snapshot.tasks);
    // The emptied tasks and their storage go here and now, on the caller's thread: cleared in
    // place, the snapshot would keep megabytes for whoever lets go of it last.
    std::vector<Wire::Task> tasks = std::move(snapshot.tasks);
    prepared.tasks.assign(std::move(tasks));
    return prepared;
}

FeedChange FeedState::applySnapshot(Wire::ServerToClientSnapshot snapshot, SnapshotTasks& prepared)
{
    FeedChange change;
    Reducer(*this, change).take(snapshot, prepared);
    return change;
}

FeedChange FeedState::connectionLost()
{
    FeedChange change;
    for (Wire::Machine& machine : m_data->machines) {
        if (!machine.online)
            continue;
        machine.online = false;
        change.machines.updated.push_back(machine.id);
        change.mark(FeedCollection::machines);
    }
    return change;
}

void FeedState::upsertTask(Wire::Task&& task, FeedChange& change)
{
    Data& d = *m_data;
    if (Wire::Task* held = d.tasks.find(task.id)) {
        if (*held == task)
            return;
        change.tasks.updated.push_back(task.id);
        *held = std::move(task);
    } else {
        change.tasks.added.push_back(task.id);
        d.tasks.pushFront(std::move(task));
    }
    change.mark(FeedCollection::tasks);
}

void FeedState::removeTask(std::string_view id, FeedChange& change)
{
    if (!m_data->tasks.remove(id))
        return;
    change.tasks.removed.emplace_back(id);
    change.mark(FeedCollection::tasks);
}

#define FEED_FIELD(Type, field)                                                                    \
    const Type& FeedState::field() const { return m_data->field; }
FEED_FIELD(std::string, org)
FEED_FIELD(std::optional<std::string>, name)
FEED_FIELD(std::optional<Wire::Member>, me)
FEED_FIELD(std::vector<Wire::Member>, members)
FEED_FIELD(std::vector<Wire::Machine>, machines)
FEED_FIELD(std::vector<Wire::Goal>, goals)
FEED_FIELD(std::vector<Wire::OrgRepo>, repos)
FEED_FIELD(std::vector<Wire::RepoSecret>, secrets)
FEED_FIELD(std::vector<Wire::MergeHold>, mergeHolds)
FEED_FIELD(TaskList, tasks)
FEED_FIELD(std::vector<Wire::IntakeRequest>, intake)
using FollowMap = std::map<std::string, bool>;
FEED_FIELD(FollowMap, follows)
FEED_FIELD(std::vector<Wire::Presence>, online)
FEED_FIELD(std::optional<std::string>, runnerLatest)
FEED_FIELD(std::optional<std::string>, serverVersion)
FEED_FIELD(std::optional<Wire::GitHubStatus>, githubStatus)
FEED_FIELD(std::optional<Wire::RiskPolicy>, policy)
FEED_FIELD(std::vector<Wire::RiskAcceptance>, acceptances)
using RecurringMap = std::map<std::string, Wire::Recurring>;
FEED_FIELD(RecurringMap, recurring)
FEED_FIELD(std::vector<Wire::Doc>, docs)
using ThreadMap = std::map<std::string, std::vector<Wire::DocThread>>;
FEED_FIELD(ThreadMap, docThreads)
FEED_FIELD(std::vector<Wire::Decision>, decisions)
using OlderMap = std::map<std::string, OlderTasks>;
FEED_FIELD(OlderMap, older)
FEED_FIELD(std::set<std::string>, loadingOlder)
using CursorMap = std::map<std::string, OlderCursor>;
FEED_FIELD(CursorMap, olderCursor)
FEED_FIELD(std::set<std::string>, fetching)
#undef FEED_FIELD

bool FeedState::hasSnapshot() const
{
    return m_data->hasSnapshot;
}

std::optional<Wire::GitHubStatus> FeedState::githubNotice(std::optional<Wire::GitHubStatus> status)
{
    if (status && status->indicator.rawValue() == "none" && status->incidents.empty() && status->components.empty())
        return std::nullopt;
    return status;
}

void FeedState::applyDoc(const Wire::ServerToClient& message, std::vector<Wire::Doc>& list)
{
    if (const auto* removed = message.get<Wire::ServerToClientDocRemoved>())
        removeId(removed->id, list);
    else if (const auto* updated = message.get<Wire::ServerToClientDocUpdated>())
        upsert(updated->doc, list, true);
}

void FeedState::applyThreads(const Wire::ServerToClient& message, std::map<std::string, std::vector<Wire::DocThread>>& threads)
{
    if (const auto* all = message.get<Wire::ServerToClientDocThreads>())
        threads[all->doc] = all->threads;
    else if (const auto* one = message.get<Wire::ServerToClientDocThreadUpdated>())
        upsert(one->thread, threads[one->thread.doc], false);
}

void FeedState::upsertDecision(const Wire::Decision& decision, std::vector<Wire::Decision>& list)
{
    upsert(decision, list, false);
}

void FeedState::upsertMemory(const Wire::Memory& memory, std::vector<Wire::Memory>& list)
{
    upsert(memory, list, false);
}

std::map<std::string, OlderTasks> FeedState::olderCounts(const std::optional<std::vector<Wire::GoalTally>>& tallies,
                                                         const std::vector<Wire::Task>& heldTasks)
{
    std::map<std::string, OlderTasks> result;
    if (!tallies)
        return result;
    std::map<std::string, OlderTasks, std::less<>> held;
    for (const auto& task : heldTasks)
        held[task.goal].count(task.state, 1);
    for (const auto& tally : *tallies) {
        const auto found = held.find(tally.goal);
        const OlderTasks have = found == held.end() ? OlderTasks{} : found->second;
        const std::int64_t finished = std::int64_t{tally.merged} + tally.cancelled + tally.closed;
        result[tally.goal] = OlderTasks{std::max<std::int64_t>(tally.merged - have.merged, 0),
                                        std::max<std::int64_t>(finished - have.finished, 0)};
    }
    return result;
}

bool FeedState::hasOlder(std::string_view goalId) const
{
    const auto found = m_data->older.find(std::string(goalId));
    return found != m_data->older.end() && found->second.finished > 0;
}

std::optional<Wire::ClientMessageTasksOlder> FeedState::olderRequest(const std::string& goalId, std::uint32_t limit)
{
    Data& d = *m_data;
    if (!hasOlder(goalId) || d.loadingOlder.contains(goalId))
        return std::nullopt;
    d.loadingOlder.insert(goalId);
    Wire::ClientMessageTasksOlder request{goalId, std::nullopt, std::nullopt, limit};
    if (const auto cursor = d.olderCursor.find(goalId); cursor != d.olderCursor.end()) {
        request.before = cursor->second.before;
        request.beforeId = cursor->second.id;
    }
    return request;
}

FeedChange FeedState::pageArrived(Wire::ServerToClientTasksPage page)
{
    FeedChange change;
    takePage(std::move(page), change);
    return change;
}

void FeedState::takePage(Wire::ServerToClientTasksPage&& page, FeedChange& change)
{
    Data& d = *m_data;
    const std::string key = page.goal.value_or("");
    d.loadingOlder.erase(key);
    if (!page.tasks.empty())
        d.olderCursor[key] = OlderCursor{page.tasks.back().updatedAt, page.tasks.back().id};
    appendOlder(std::move(page.tasks), change);
    if (page.goal && !page.more)
        d.older[*page.goal] = OlderTasks{};
    change.mark(FeedCollection::paging);
}

FeedChange FeedState::mergeOlder(std::vector<Wire::Task> page)
{
    FeedChange change;
    appendOlder(std::move(page), change);
    return change;
}

void FeedState::appendOlder(std::vector<Wire::Task>&& page, FeedChange& change)
{
    Data& d = *m_data;
    const std::size_t from = d.tasks.size();
    // Only the tasks held before the page are skipped: the page itself is taken as it came.
    std::vector<bool> heldBefore;
    heldBefore.reserve(page.size());
    for (const auto& task : page)
        heldBefore.push_back(d.tasks.positions().slot(task.id).has_value());
    for (std::size_t i = 0; i < page.size(); ++i) {
        Wire::Task& task = page[i];
        if (heldBefore[i])
            continue;
        if (const auto counts = d.older.find(task.goal); counts != d.older.end())
            counts->second.count(task.state, -1);
        change.tasks.added.push_back(task.id);
        d.tasks.pushBack(std::move(task));
    }
    if (d.tasks.size() == from)
        return;
    change.mark(FeedCollection::tasks);
    change.mark(FeedCollection::paging);
}

std::optional<Wire::ClientMessageTaskGet> FeedState::fetchRequest(const std::string& id)
{
    Data& d = *m_data;
    if (!d.hasSnapshot || d.fetching.contains(id) || task(id))
        return std::nullopt;
    d.fetching.insert(id);
    return Wire::ClientMessageTaskGet{id};
}

std::optional<std::size_t> FeedState::taskIndex(std::string_view id) const
{
    return m_data->tasks.positions().find(id);
}
