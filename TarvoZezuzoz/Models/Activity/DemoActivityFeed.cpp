// The demo feed: the activity lines the sample tasks carry, each turned into a feed entry against
// the given clock.

#include <TarvoZezuzoz/Models/Activity/ActivityLog.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>

namespace {

struct Row {
    const ZezuzozTask* task;
    std::size_t position;
    const ActivityItem* line;
};

// Each person under their first name and their full name; where two people share a key, the one
// nearer the front of the list keeps it.
std::map<std::string, Agent, std::less<>> peopleByName(const std::vector<Agent>& people)
{
    std::map<std::string, Agent, std::less<>> table;
    for (auto person = people.rbegin(); person != people.rend(); ++person) {
        table.insert_or_assign(person->firstName(), *person);
        table.insert_or_assign(person->name, *person);
    }
    return table;
}

std::vector<Row> activityRows(const std::vector<ZezuzozTask>& tasks)
{
    std::vector<Row> rows;
    for (const auto& task : tasks)
        for (std::size_t position = 0; position < task.activity.size(); ++position)
            rows.push_back({&task, position, &task.activity[position]});
    return rows;
}

// A line's time: `minutes` before now, never before 1970.
std::uint64_t millisecondsAt(double nowMilliseconds, std::int64_t minutes)
{
    const double at = nowMilliseconds - static_cast<double>(minutes) * 60000.0;
    return at <= 0 ? 0 : static_cast<std::uint64_t>(at);
}

Agent unknownActor(const std::string& name)
{
    return Agent{name, Palette::building, false, std::nullopt, false};
}

} // namespace

ActivityLog ActivityLog::mock(const std::vector<ZezuzozTask>& tasks, const MinutesReader& minutesAgo,
                              std::chrono::system_clock::time_point now, const std::vector<Agent>& people)
{
    const auto table = peopleByName(people);
    const auto rows = activityRows(tasks);
    std::vector<std::int64_t> minutes;
    minutes.reserve(rows.size());
    for (const auto& row : rows)
        minutes.push_back(minutesAgo(row.line->when));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t index) { return minutes[index]; });

    const double nowMilliseconds =
        std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    ActivityLog log;
    log.entries.reserve(rows.size());
    std::map<const ZezuzozTask*, std::shared_ptr<const ZezuzozTask>> shared;
    for (const auto index : order) {
        const auto& row = rows[index];
        auto& task = shared[row.task];
        if (!task)
            task = std::make_shared<const ZezuzozTask>(*row.task);
        const auto person = table.find(row.line->who);
        const bool isAgent = person == table.end();
        log.entries.push_back({row.task->id + "-" + std::to_string(row.position), task,
            isAgent ? unknownActor(row.line->who) : person->second, isAgent, row.line->text,
            millisecondsAt(nowMilliseconds, minutes[index]), row.line->when});
    }
    return log;
}
