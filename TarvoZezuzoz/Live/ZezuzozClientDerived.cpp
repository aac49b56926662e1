#include <TarvoZezuzoz/Live/LetGoOnWorker.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// How often the tasks' age texts are looked at: they count whole minutes.
constexpr std::chrono::minutes agesLook(1);

ColorPair goalColor(const std::string& text)
{
    const std::optional<Rgb> rgb = LiveAdapter::rgb(text);
    return rgb ? ColorPair{*rgb, *rgb} : Palette::building;
}

bool sameViewers(const std::vector<Agent>& a, const std::vector<Agent>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Agent& x, const Agent& y) { return x.github == y.github && x.name == y.name && x.mobile == y.mobile; });
}

} // namespace

std::map<std::string, std::vector<Agent>> ZezuzozClient::viewers(const std::vector<Wire::Presence>& online,
                                                                 const std::optional<std::string>& me,
                                                                 const std::vector<Wire::Member>& members)
{
    std::map<std::string, std::vector<Agent>> map;
    for (const Wire::Presence& entry : online) {
        if (!entry.viewing || (me && !me->empty() && entry.login == *me))
            continue;
        Agent viewer = LiveAdapter::person(entry.login, members);
        viewer.mobile = entry.mobile.value_or(false);
        map[*entry.viewing].push_back(std::move(viewer));
    }
    return map;
}

std::vector<std::pair<std::size_t, std::vector<Agent>>> ZezuzozClient::viewerChanges(
    const std::vector<ZezuzozTask>& tasks, const std::map<std::string, std::vector<Agent>>& viewers)
{
    std::vector<std::pair<std::size_t, std::vector<Agent>>> changes;
    static const std::vector<Agent> nobody;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const auto found = viewers.find(tasks[i].id);
        const std::vector<Agent>& now = found == viewers.end() ? nobody : found->second;
        if (!sameViewers(tasks[i].viewers, now))
            changes.emplace_back(i, now);
    }
    return changes;
}

std::map<std::string, std::vector<Agent>> ZezuzozClient::currentViewers() const
{
    const auto& person = signedInMember();
    return viewers(m_feed.online(), person ? std::optional(person->login) : std::nullopt, m_feed.members());
}

ZezuzozTask ZezuzozClient::adapt(const Wire::Task& task, const std::map<std::string, std::vector<Agent>>& viewers) const
{
    const auto& person = signedInMember();
    ZezuzozTask model = LiveAdapter::task(task, m_feed.goals(), m_feed.members(),
                                          person ? std::optional(person->login) : std::nullopt, m_now());
    if (const auto found = viewers.find(task.id); found != viewers.end())
        model.viewers = found->second;
    return model;
}

ZezuzozClient::PreparedTasks ZezuzozClient::prepareTasks(const Wire::ServerToClientSnapshot& snapshot,
                                                        std::chrono::system_clock::time_point now)
{
    PreparedTasks prepared{{}, snapshot.me.login, snapshot.goals, snapshot.members, snapshot.online};
    const auto map = viewers(snapshot.online, prepared.me, snapshot.members);
    prepared.tasks.reserve(snapshot.tasks.size());
    for (const Wire::Task& task : snapshot.tasks) {
        ZezuzozTask model = LiveAdapter::task(task, snapshot.goals, snapshot.members, prepared.me, now);
        if (const auto found = map.find(task.id); found != map.end())
            model.viewers = found->second;
        prepared.tasks.push_back(std::move(model));
    }
    return prepared;
}

std::vector<ZezuzozTask> ZezuzozClient::takePreparedTasks()
{
    if (!m_preparedTasks)
        return {};
    PreparedTasks prepared = std::move(*m_preparedTasks);
    m_preparedTasks.reset();
    const auto& person = signedInMember();
    const bool sameSources = prepared.me == (person ? std::optional(person->login) : std::nullopt) &&
                             prepared.goals == m_feed.goals() && prepared.members == m_feed.members() &&
                             prepared.online == m_feed.online();
    const auto& held = m_feed.tasks();
    const bool sameTasks = std::equal(prepared.tasks.begin(), prepared.tasks.end(), held.begin(), held.end(),
                                      [](const ZezuzozTask& model, const Wire::Task& task) { return model.id == task.id; });
    if (!sameSources || !sameTasks)
        return {};
    return std::move(prepared.tasks);
}

void ZezuzozClient::setTasks(std::vector<ZezuzozTask> tasks, bool reset)
{
    ListChanges changes = reset ? ListChanges::whole() : listChanges(m_zezuzozTasks, tasks, [](const ZezuzozTask& task) -> const std::string& { return task.id; });
    std::vector<ZezuzozTask> replaced = std::exchange(m_zezuzozTasks, std::move(tasks));
    if (reset && !replaced.empty())
        letGoOnWorker(std::move(replaced));
    tellTasks(changes);
}

void ZezuzozClient::tellTasks(const ListChanges& changes)
{
    ++m_tasksRevision;
    emit m_records.factoryTasksChanged();
    emit m_records.factoryTaskChanges(changes);
    followAges();
}

void ZezuzozClient::followAges()
{
    if (m_zezuzozTasks.empty() && m_intake.empty() && m_riskAcceptances.empty() && m_feed.machines().empty())
        return;
    followShownAges();
}

void ZezuzozClient::followShownAges()
{
    if (m_followingAges)
        return;
    m_followingAges = true;
    m_timers->start("ages", agesLook, [this] {
        m_followingAges = false;
        refreshAges();
    });
}

// Only the tasks whose texts read otherwise by now are converted, as an update from the factory
// would convert them, so a minute costs a look at each task and little more; the few requests
// waiting in intake and the risk acceptances are made again together, the screens that make
// machines' ages from the feed are told to make them again, and every screen with ages of its own
// is told the look was taken.
void ZezuzozClient::refreshAges()
{
    const auto now = m_now();
    const auto& held = m_feed.tasks();
    std::optional<std::map<std::string, std::vector<Agent>>> map;
    ListChanges told;
    for (std::size_t index = 0; index < m_zezuzozTasks.size() && index < held.size(); ++index) {
        if (m_zezuzozTasks[index].agesTrueUntil > now)
            continue;
        if (!map)
            map = currentViewers();
        m_zezuzozTasks[index] = adapt(held[index], *map);
        told.updated.push_back(m_zezuzozTasks[index].id);
    }
    if (m_intakeTrueUntil <= now)
        rebuildIntake();
    if (m_riskTrueUntil <= now)
        rebuildRisk();
    if (m_machineAgesTrueUntil <= now) {
        followMachineAges();
        emit m_records.machineAgesChanged();
    }
    if (told.updated.empty())
        followAges();
    else
        tellTasks(told);
    emit m_records.agesTicked();
}

void ZezuzozClient::expect(const std::string& taskId, const std::function<void(ZezuzozTask&)>& change)
{
    const auto found = std::find_if(m_zezuzozTasks.begin(), m_zezuzozTasks.end(),
                                    [&](const ZezuzozTask& task) { return task.id == taskId; });
    if (found == m_zezuzozTasks.end())
        return;
    change(*found);
    tellTasks(ListChanges::updatedOne(taskId));
}

bool ZezuzozClient::act(const std::string& taskId, const std::function<void(ZezuzozTask&)>& change,
                        const Wire::ClientMessage& message)
{
    expect(taskId, change);
    return sendOptimistic(message, [this, taskId] {
        const auto index = m_feed.taskIndex(taskId);
        if (!index || *index >= m_zezuzozTasks.size())
            return;
        m_zezuzozTasks[*index] = adapt(m_feed.tasks()[*index], currentViewers());
        tellTasks(ListChanges::updatedOne(taskId));
    });
}

// The view models follow what the message changed: a whole rebuild after a snapshot or a reset,
// one converted task for a task update, and only the narrower parts otherwise.
void ZezuzozClient::updateViewModels(const FeedChange& change)
{
    if (change.reset)
        return rebuild(true);
    const bool people = change.touches(FeedCollection::members) || change.touches(FeedCollection::me);
    if (people || change.touches(FeedCollection::goals))
        return rebuild();
    if (change.touches(FeedCollection::tasks))
        updateTasks(change);
    if (change.touches(FeedCollection::follows) || addsOwnTask(change))
        rebuildGoals();
    if (change.touches(FeedCollection::online))
        applyPresence();
    if (change.touches(FeedCollection::intake))
        rebuildIntake();
    if (change.touches(FeedCollection::policy))
        rebuildRisk();
    if (change.touches(FeedCollection::machines))
        followMachineAges();
}

void ZezuzozClient::rebuild(bool reset)
{
    rebuildGoals();
    if (m_liveData) {
        if (!m_server) {
            m_liveData->setPeople(std::nullopt);
        } else {
            std::vector<Agent> people;
            for (const Wire::Member& member : m_feed.members())
                people.push_back(LiveAdapter::person(member.login, m_feed.members()));
            m_liveData->setPeople(std::move(people));
        }
    }
    std::vector<ZezuzozTask> tasks = reset ? takePreparedTasks() : std::vector<ZezuzozTask>{};
    if (tasks.empty() && !m_feed.tasks().empty()) {
        const auto map = currentViewers();
        tasks.reserve(m_feed.tasks().size());
        for (const Wire::Task& task : m_feed.tasks())
            tasks.push_back(adapt(task, map));
    }
    setTasks(std::move(tasks), reset);
    applyPresence();
    rebuildIntake();
    rebuildRisk();
    followMachineAges();
}

void ZezuzozClient::rebuildIntake()
{
    const LiveAdapter::Ages ages(m_now());
    m_intake.clear();
    for (const Wire::IntakeRequest& request : m_feed.intake())
        m_intake.push_back(LiveAdapter::request(request, m_feed.goals(), m_feed.members(), ages));
    m_intakeTrueUntil = ages.trueUntil();
    emit m_records.intakeChanged();
    followAges();
}

void ZezuzozClient::followMachineAges()
{
    m_machineAgesTrueUntil = LiveAdapter::agesTrueUntil(m_feed.machines(), m_now());
    followAges();
}

// The feed puts a new task first and pages of older tasks last; anything else is rebuilt whole.
// The list is changed in place: one task update converts one task.
void ZezuzozClient::updateTasks(const FeedChange& change)
{
    const auto map = currentViewers();
    std::vector<ZezuzozTask>& tasks = m_zezuzozTasks;
    for (const std::string& id : change.tasks.removed)
        std::erase_if(tasks, [&](const ZezuzozTask& task) { return task.id == id; });
    for (const std::string& id : change.tasks.added) {
        const auto index = m_feed.taskIndex(id);
        if (!index)
            continue;
        if (*index == 0)
            tasks.insert(tasks.begin(), adapt(m_feed.tasks()[0], map));
        else if (*index == tasks.size())
            tasks.push_back(adapt(m_feed.tasks()[*index], map));
    }
    ListChanges told{.added = change.tasks.added, .removed = change.tasks.removed};
    for (const std::string& id : change.tasks.updated) {
        const auto index = m_feed.taskIndex(id);
        if (index && *index < tasks.size()) {
            tasks[*index] = adapt(m_feed.tasks()[*index], map);
            told.updated.push_back(id);
        }
    }
    if (tasks.size() != m_feed.tasks().size())
        return rebuild();
    tellTasks(told);
}

// Whether a task new to the feed is the signed-in person's own, which can make them follow its goal.
bool ZezuzozClient::addsOwnTask(const FeedChange& change) const
{
    const auto& person = signedInMember();
    if (!person)
        return false;
    return std::any_of(change.tasks.added.begin(), change.tasks.added.end(), [&](const std::string& id) {
        const Wire::Task* task = m_feed.task(id);
        return task && task->owner == person->login;
    });
}

void ZezuzozClient::rebuildGoals()
{
    // Which goals are followed is found in one pass over the tasks, not one per goal, and the pass
    // is kept for the app state's counts that ask again.
    const std::set<std::string> followed = followedGoalIDs();
    std::vector<Goal> goals;
    goals.reserve(m_feed.goals().size());
    for (const Wire::Goal& goal : m_feed.goals()) {
        Goal model;
        model.id = goal.id;
        model.name = goal.name;
        model.color = goalColor(goal.color);
        if (goal.due)
            model.dueOffset = LiveAdapter::day(*goal.due, m_now());
        model.lead = LiveAdapter::person(goal.lead, m_feed.members());
        model.summary = goal.summary;
        model.archived = goal.archived.value_or(false);
        model.prefix = goal.prefix;
        model.team = goal.team;
        model.following = followed.contains(goal.id);
        goals.push_back(std::move(model));
    }
    m_zezuzozGoals = std::move(goals);
    emit m_records.zezuzozGoalsChanged();
    if (m_liveData)
        m_liveData->setGoals(m_server ? std::optional(m_zezuzozGoals) : std::nullopt);
}

void ZezuzozClient::applyPresence()
{
    if (m_liveData) {
        if (!m_server) {
            m_liveData->setPresence(std::nullopt);
        } else {
            std::vector<Presence> presence;
            for (const Wire::Presence& entry : m_feed.online())
                presence.push_back({LiveAdapter::person(entry.login, m_feed.members()), entry.viewing});
            m_liveData->setPresence(std::move(presence));
        }
    }
    // Presence changes the viewers of a few tasks: those are changed in place, never the whole list copied.
    const auto changes = viewerChanges(m_zezuzozTasks, currentViewers());
    if (changes.empty())
        return;
    ListChanges told;
    for (const auto& [index, list] : changes) {
        m_zezuzozTasks[index].viewers = list;
        told.updated.push_back(m_zezuzozTasks[index].id);
    }
    tellTasks(told);
}

// Acceptances are kept by goal id: two goals may share a name.
void ZezuzozClient::rebuildRisk()
{
    const auto& held = policyRecord();
    const LiveAdapter::Ages ages(m_now());
    m_riskPolicy = held ? std::optional(LiveAdapter::policy(*held)) : std::nullopt;
    m_riskAcceptances.clear();
    for (const Wire::RiskAcceptance& acceptance : m_feed.acceptances()) {
        if (!m_feed.goal(acceptance.goal) || m_riskAcceptances.contains(acceptance.goal))
            continue;
        m_riskAcceptances.emplace(acceptance.goal,
            RiskAcceptance{LiveAdapter::riskLevel(acceptance.upTo), LiveAdapter::person(acceptance.by, m_feed.members()),
                ages.ago(acceptance.at), acceptance.note});
    }
    m_riskTrueUntil = ages.trueUntil();
    emit m_records.riskChanged();
    followAges();
}
