#include <TarvoKit/Client/FeedState.h>

#include <algorithm>
#include <unordered_set>

namespace {

// Replaces the element with the same id in place, else inserts at the front or the end.
template <class T>
void upsert(T item, std::vector<T>& list, bool front)
{
    for (T& existing : list) {
        if (existing.id == item.id) {
            existing = std::move(item);
            return;
        }
    }
    if (front)
        list.insert(list.begin(), std::move(item));
    else
        list.push_back(std::move(item));
}

template <class T>
void removeId(std::string_view id, std::vector<T>& list)
{
    std::erase_if(list, [id](const T& item) { return item.id == id; });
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

} // namespace

std::optional<std::size_t> TaskPositions::find(std::string_view id, const std::vector<Wire::Task>& tasks)
{
    sync(tasks);
    if (const auto position = remembered(id, tasks))
        return position;
    const auto found = std::find_if(tasks.begin(), tasks.end(), [id](const auto& t) { return t.id == id; });
    if (found == tasks.end())
        return std::nullopt;
    // The list was changed behind the index's back.
    rebuild(tasks);
    return static_cast<std::size_t>(found - tasks.begin());
}

std::optional<std::size_t> TaskPositions::peek(std::string_view id, const std::vector<Wire::Task>& tasks) const
{
    if (describes(tasks))
        if (const auto position = remembered(id, tasks))
            return position;
    const auto found = std::find_if(tasks.begin(), tasks.end(), [id](const auto& t) { return t.id == id; });
    if (found == tasks.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tasks.begin());
}

std::optional<std::size_t> TaskPositions::remembered(std::string_view id, const std::vector<Wire::Task>& tasks) const
{
    const auto key = m_keys.find(id);
    if (key == m_keys.end())
        return std::nullopt;
    const std::int64_t position = key->second - m_origin;
    if (position < 0 || static_cast<std::size_t>(position) >= tasks.size() || tasks[static_cast<std::size_t>(position)].id != id)
        return std::nullopt;
    return static_cast<std::size_t>(position);
}

void TaskPositions::insertedFront(const std::vector<Wire::Task>& tasks)
{
    --m_origin;
    m_keys.try_emplace(tasks.front().id, m_origin);
    stamp(tasks);
}

void TaskPositions::appended(const std::vector<Wire::Task>& tasks, std::size_t from)
{
    for (std::size_t i = from; i < tasks.size(); ++i)
        m_keys.try_emplace(tasks[i].id, static_cast<std::int64_t>(i) + m_origin);
    stamp(tasks);
}

void TaskPositions::sync(const std::vector<Wire::Task>& tasks)
{
    if (!describes(tasks))
        rebuild(tasks);
}

void TaskPositions::rebuild(const std::vector<Wire::Task>& tasks)
{
    m_keys.clear();
    m_origin = 0;
    appended(tasks, 0);
}

void TaskPositions::stamp(const std::vector<Wire::Task>& tasks)
{
    m_data = tasks.data();
    m_size = tasks.size();
}

void OlderTasks::count(const Wire::TaskState& state, std::int64_t by)
{
    if (state == Wire::TaskState::merged) {
        merged = std::max<std::int64_t>(merged + by, 0);
        finished = std::max<std::int64_t>(finished + by, 0);
    } else if (state == Wire::TaskState::cancelled || state == Wire::TaskState::closed) {
        finished = std::max<std::int64_t>(finished + by, 0);
    }
}

std::optional<FeedState::Notice> FeedState::apply(Wire::ServerToClient message)
{
    using namespace Wire;
    auto& value = message.value();
    if (auto* snapshot = std::get_if<ServerToClientSnapshot>(&value)) {
        older = olderCounts(snapshot->tallies, snapshot->tasks);
        org = std::move(snapshot->org);
        name = std::move(snapshot->name);
        me = std::move(snapshot->me);
        members = std::move(snapshot->members);
        machines = std::move(snapshot->machines);
        goals = std::move(snapshot->goals);
        repos = std::move(snapshot->repos);
        secrets = std::move(snapshot->secrets);
        tasks = std::move(snapshot->tasks);
        m_taskPositions.invalidate();
        intake = std::move(snapshot->intake);
        online = std::move(snapshot->online);
        runnerLatest = std::move(snapshot->runnerLatest);
        serverVersion = std::move(snapshot->serverVersion);
        policy = std::move(snapshot->policy);
        acceptances = std::move(snapshot->acceptances);
        mergeHolds = std::move(snapshot->mergeHolds).value_or(std::vector<MergeHold>{});
        docs = std::move(snapshot->docs).value_or(std::vector<Doc>{});
        decisions = std::move(snapshot->decisions).value_or(std::vector<Decision>{});
        follows = followMap(snapshot->follows);
        recurring = recurringMap(std::move(snapshot->recurring).value_or(std::vector<Recurring>{}));
        githubStatus = githubNotice(std::move(snapshot->githubStatus));
        loadingOlder.clear();
        fetching.clear();
        olderCursor.clear();
        hasSnapshot = true;
    } else if (auto* machine = std::get_if<ServerToClientMachineUpdated>(&value)) {
        upsert(std::move(machine->machine), machines, false);
    } else if (auto* removedMachine = std::get_if<ServerToClientMachineRemoved>(&value)) {
        removeId(removedMachine->id, machines);
    } else if (auto* updated = std::get_if<ServerToClientTaskUpdated>(&value)) {
        // A task fetched by id joins like an older one; any other goes in as an upsert, so an
        // update of a task that a page brought replaces it.
        if (fetching.erase(updated->task.id) > 0 && !m_taskPositions.find(updated->task.id, tasks))
            mergeOlder({std::move(updated->task)});
        else
            upsertTask(std::move(updated->task));
    } else if (auto* removedTask = std::get_if<ServerToClientTaskRemoved>(&value)) {
        removeId(removedTask->id, tasks);
        m_taskPositions.invalidate();
    } else if (auto* page = std::get_if<ServerToClientTasksPage>(&value)) {
        pageArrived(std::move(*page));
    } else if (auto* goalUpdated = std::get_if<ServerToClientGoalUpdated>(&value)) {
        upsert(std::move(goalUpdated->goal), goals, false);
    } else if (auto* request = std::get_if<ServerToClientIntakeUpdated>(&value)) {
        upsert(std::move(request->request), intake, true);
    } else if (std::holds_alternative<ServerToClientDocUpdated>(value) || std::holds_alternative<ServerToClientDocRemoved>(value)) {
        applyDoc(message, docs);
    } else if (std::holds_alternative<ServerToClientDocThreads>(value)
               || std::holds_alternative<ServerToClientDocThreadUpdated>(value)) {
        applyThreads(message, docThreads);
    } else if (auto* decision = std::get_if<ServerToClientDecisionUpdated>(&value)) {
        upsertDecision(decision->decision, decisions);
    } else if (auto* run = std::get_if<ServerToClientRecurringUpdated>(&value)) {
        const std::string id = run->recurring.id;
        recurring.insert_or_assign(id, std::move(run->recurring));
    } else if (auto* deleted = std::get_if<ServerToClientRecurringDeleted>(&value)) {
        recurring.erase(deleted->id);
    } else if (auto* followsUpdated = std::get_if<ServerToClientFollowsUpdated>(&value)) {
        follows = followMap(followsUpdated->follows);
    } else if (auto* presence = std::get_if<ServerToClientPresence>(&value)) {
        online = std::move(presence->online);
    } else if (auto* policyUpdated = std::get_if<ServerToClientPolicyUpdated>(&value)) {
        policy = std::move(policyUpdated->policy);
        acceptances = std::move(policyUpdated->acceptances);
    } else if (auto* membersUpdated = std::get_if<ServerToClientMembersUpdated>(&value)) {
        members = std::move(membersUpdated->members);
        if (me)
            if (const Member* found = member(me->login))
                me = *found;
    } else if (auto* named = std::get_if<ServerToClientNameUpdated>(&value)) {
        name = std::move(named->name);
    } else if (auto* reposUpdated = std::get_if<ServerToClientReposUpdated>(&value)) {
        repos = std::move(reposUpdated->repos);
    } else if (auto* holds = std::get_if<ServerToClientMergeHoldsUpdated>(&value)) {
        mergeHolds = std::move(holds->holds);
    } else if (auto* secretsUpdated = std::get_if<ServerToClientSecretsUpdated>(&value)) {
        secrets = std::move(secretsUpdated->secrets);
    } else if (auto* released = std::get_if<ServerToClientRunnerReleased>(&value)) {
        runnerLatest = std::move(released->runnerLatest);
    } else if (auto* github = std::get_if<ServerToClientGithubStatus>(&value)) {
        githubStatus = githubNotice(std::move(github->status));
    } else if (auto* toast = std::get_if<ServerToClientToast>(&value)) {
        return Toast{std::move(toast->text), std::move(toast->taskId)};
    } else if (auto* error = std::get_if<ServerToClientError>(&value)) {
        constexpr std::string_view taskGet = "task.get:";
        if (error->requestId && error->requestId->starts_with(taskGet))
            fetching.erase(error->requestId->substr(taskGet.size()));
        return Error{std::move(error->message)};
    }
    return std::nullopt;
}

void FeedState::upsertTask(Wire::Task&& task)
{
    if (const auto position = m_taskPositions.find(task.id, tasks)) {
        tasks[*position] = std::move(task);
        return;
    }
    tasks.insert(tasks.begin(), std::move(task));
    m_taskPositions.insertedFront(tasks);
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

bool FeedState::hasOlder(std::string_view goal) const
{
    const auto found = older.find(std::string(goal));
    return found != older.end() && found->second.finished > 0;
}

std::optional<Wire::ClientMessage> FeedState::olderRequest(const std::string& goal, std::uint32_t limit)
{
    if (!hasOlder(goal) || loadingOlder.contains(goal))
        return std::nullopt;
    loadingOlder.insert(goal);
    Wire::ClientMessageTasksOlder request{goal, std::nullopt, std::nullopt, limit};
    if (const auto cursor = olderCursor.find(goal); cursor != olderCursor.end()) {
        request.before = cursor->second.before;
        request.beforeId = cursor->second.id;
    }
    return Wire::ClientMessage(std::move(request));
}

void FeedState::pageArrived(Wire::ServerToClientTasksPage page)
{
    const std::string key = page.goal.value_or("");
    loadingOlder.erase(key);
    if (!page.tasks.empty())
        olderCursor[key] = OlderCursor{page.tasks.back().updatedAt, page.tasks.back().id};
    mergeOlder(std::move(page.tasks));
    if (page.goal && !page.more)
        older[*page.goal] = OlderTasks{};
}

std::vector<Wire::Task> FeedState::mergeOlder(std::vector<Wire::Task> page)
{
    std::unordered_set<std::string_view> held;
    held.reserve(tasks.size());
    for (const auto& task : tasks)
        held.insert(task.id);
    std::vector<Wire::Task> added;
    for (auto& task : page) {
        if (held.contains(task.id))
            continue;
        if (const auto counts = older.find(task.goal); counts != older.end())
            counts->second.count(task.state, -1);
        added.push_back(std::move(task));
    }
    m_taskPositions.sync(tasks);
    const std::size_t from = tasks.size();
    tasks.insert(tasks.end(), added.begin(), added.end());
    m_taskPositions.appended(tasks, from);
    return added;
}

std::optional<Wire::ClientMessage> FeedState::fetchRequest(const std::string& id)
{
    if (!hasSnapshot || fetching.contains(id) || task(id))
        return std::nullopt;
    fetching.insert(id);
    return Wire::ClientMessage(Wire::ClientMessageTaskGet{id});
}
