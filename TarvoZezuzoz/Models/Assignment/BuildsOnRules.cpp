#include <TarvoZezuzoz/Models/Assignment/BuildsOnRules.h>

#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>

#include <algorithm>
#include <unordered_set>

namespace BuildsOnRules {

namespace {

bool isFinished(TaskState state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

bool isAtWork(TaskState state)
{
    return state == TaskState::building || state == TaskState::reviewing;
}

} // namespace

TaskIndex indexOf(const std::vector<ZezuzozTask>& tasks)
{
    TaskIndex index;
    index.reserve(tasks.size());
    for (const ZezuzozTask& task : tasks)
        index.try_emplace(task.id, &task);
    return index;
}

bool waitsOnTask(const std::string& from, const std::string& target, const TaskIndex& index)
{
    std::vector<std::string_view> stack{from};
    std::unordered_set<std::string_view> seen;
    while (!stack.empty()) {
        const std::string_view id = stack.back();
        stack.pop_back();
        if (id == target)
            return true;
        if (!seen.insert(id).second)
            continue;
        const auto found = index.find(id);
        if (found == index.end())
            continue;
        for (const std::string& next : found->second->after)
            stack.push_back(next);
    }
    return false;
}

std::vector<const ZezuzozTask*> matches(const ZezuzozTask& task, const QString& query, const std::vector<ZezuzozTask>& tasks)
{
    const QString trimmed = FilterRules::trimmedQuery(query);
    const TaskIndex index = indexOf(tasks);
    std::vector<const ZezuzozTask*> kept;
    for (const ZezuzozTask& other : tasks) {
        if (other.goalID != task.goalID || other.id == task.id || isFinished(other.state) || std::ranges::find(task.after, other.id) != task.after.end())
            continue;
        if (!trimmed.isEmpty() && !FilterRules::holds(other.id, trimmed) && !FilterRules::holds(other.title, trimmed))
            continue;
        if (waitsOnTask(other.id, task.id, index))
            continue;
        kept.push_back(&other);
    }
    std::ranges::stable_sort(kept, [](const ZezuzozTask* a, const ZezuzozTask* b) {
        if (isAtWork(a->state) != isAtWork(b->state))
            return isAtWork(a->state);
        return FilterRules::idLess(a->id, b->id);
    });
    return kept;
}

std::vector<std::string> appended(const std::vector<std::string>& after, const std::string& id)
{
    std::vector<std::string> list = after;
    list.push_back(id);
    return list;
}

std::string title(const std::string& taskID)
{
    return taskID + " builds on";
}

QString noMatch(const QString& query)
{
    const QString trimmed = FilterRules::trimmedQuery(query);
    if (trimmed.isEmpty())
        return QStringLiteral("No other open tasks in this goal");
    return QStringLiteral("No open tasks match \u2018") + trimmed + QStringLiteral("\u2019");
}

} // namespace BuildsOnRules
