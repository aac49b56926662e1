#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::array<std::string_view, allActivityFilters.size()> filterTitles{"Everyone", "People", "Agents",
    "My tasks"};

// The logins under which the factory's own agents act.
bool isAgentLogin(const std::string& login)
{
    static const std::set<std::string, std::less<>> logins{"planner", "builder", "reviewer", "zezuzoz"};
    return logins.contains(login);
}

bool passes(const ActivityLog::Entry& entry, ActivityLog::Filter filter, const Agent& me)
{
    switch (filter) {
    case ActivityLog::Filter::everyone:
        return true;
    case ActivityLog::Filter::people:
        return !entry.isAgent;
    case ActivityLog::Filter::agents:
        return entry.isAgent;
    case ActivityLog::Filter::mine:
        return isSameMember(entry.task->owner, me);
    }
    return false;
}

// Newest first; equal times keep their order, and an entry without a time goes last.
void sortNewestFirst(std::vector<ActivityLog::Entry>& entries)
{
    std::ranges::stable_sort(entries, std::greater<>(),
        [](const ActivityLog::Entry& entry) { return entry.at.value_or(0); });
}

template <class Tasks>
std::size_t eventCount(const Tasks& wireTasks)
{
    return std::accumulate(wireTasks.begin(), wireTasks.end(), std::size_t{0},
        [](std::size_t sum, const Wire::Task& task) { return sum + task.events.size(); });
}

} // namespace

std::string ActivityLog::Entry::timeText(const std::function<std::string(std::uint64_t)>& ago) const
{
    if (label)
        return *label;
    return at ? ago(*at) : std::string();
}

const ActivityLog& ActivityLog::Cache::read(const Key& key, const std::function<ActivityLog(bool live)>& build, const Mend& mend)
{
    if (m_key == key && m_feed)
        return *m_feed;
    if (m_key && m_key->live == key.live && m_feed && mend && mend(*m_feed)) {
        ++m_mends;
        m_key = key;
        return *m_feed;
    }
    ++m_builds;
    m_feed = build(key.live);
    m_key = key;
    return *m_feed;
}

namespace {

template <class Tasks>
ActivityLog liveFeed(const Tasks& wireTasks, const std::vector<ZezuzozTask>& tasks, const ActivityLog::PersonResolver& person)
{
    std::unordered_map<std::string, const ZezuzozTask*> byID;
    for (const auto& task : tasks)
        byID.try_emplace(task.id, &task);
    std::unordered_map<const ZezuzozTask*, std::shared_ptr<const ZezuzozTask>> shared;
    std::unordered_map<std::string, Agent> actors;
    auto actor = [&](const std::string& login) -> const Agent& {
        auto found = actors.find(login);
        if (found == actors.end())
            found = actors.emplace(login, person(login)).first;
        return found->second;
    };

    ActivityLog log;
    log.entries.reserve(eventCount(wireTasks));
    for (const auto& wireTask : wireTasks) {
        const auto found = byID.find(wireTask.id);
        if (found == byID.end())
            continue;
        for (std::size_t n = 0; n < wireTask.events.size(); ++n) {
            const auto& event = wireTask.events[n];
            auto& task = shared[found->second];
            if (!task)
                task = std::make_shared<const ZezuzozTask>(*found->second);
            log.entries.push_back({wireTask.id + "-" + std::to_string(n), task, actor(event.who),
                isAgentLogin(event.who), event.text, event.at, std::nullopt});
        }
    }
    sortNewestFirst(log.entries);
    return log;
}

} // namespace

ActivityLog ActivityLog::live(const std::vector<Wire::Task>& wireTasks, const std::vector<ZezuzozTask>& tasks,
                              const PersonResolver& person)
{
    return liveFeed(wireTasks, tasks, person);
}

ActivityLog ActivityLog::live(const TaskList& wireTasks, const std::vector<ZezuzozTask>& tasks, const PersonResolver& person)
{
    return liveFeed(wireTasks, tasks, person);
}

void ActivityLog::replaceTasks(const std::vector<std::string>& changed, ActivityLog fresh, const std::vector<std::string_view>& order)
{
    const std::unordered_set<std::string_view> gone(changed.begin(), changed.end());
    std::erase_if(entries, [&gone](const Entry& entry) { return gone.contains(entry.task->id); });
    std::unordered_map<std::string_view, std::size_t> places;
    places.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        places.try_emplace(order[i], i);
    const auto placeOf = [&places](const Entry& entry) {
        const auto found = places.find(entry.task->id);
        return found == places.end() ? places.size() : found->second;
    };
    // Both runs are newest first, equal times in the order of their tasks, as a whole build sorts them.
    const auto before = [&placeOf](const Entry& a, const Entry& b) {
        const std::uint64_t atA = a.at.value_or(0);
        const std::uint64_t atB = b.at.value_or(0);
        return atA > atB || (atA == atB && placeOf(a) < placeOf(b));
    };
    std::vector<Entry> merged;
    merged.reserve(entries.size() + fresh.entries.size());
    std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
               std::make_move_iterator(fresh.entries.begin()), std::make_move_iterator(fresh.entries.end()), std::back_inserter(merged),
               before);
    entries = std::move(merged);
}

std::vector<ActivityLog::Entry> ActivityLog::entriesFor(Filter filter, const Agent& me) const
{
    std::vector<Entry> passing;
    std::ranges::copy_if(entries, std::back_inserter(passing),
        [&](const Entry& entry) { return passes(entry, filter, me); });
    return passing;
}

std::string_view rawValue(ActivityLog::Filter filter)
{
    return filterTitles[static_cast<std::size_t>(filter)];
}

std::optional<ActivityLog::Filter> activityFilterFromRaw(std::string_view raw)
{
    for (const auto filter : allActivityFilters)
        if (rawValue(filter) == raw)
            return filter;
    return std::nullopt;
}
