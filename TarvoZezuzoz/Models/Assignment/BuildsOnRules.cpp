#include <TarvoZezuzoz/Models/Assignment/BuildsOnRules.h>

#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>

#include <QCollatorSortKey>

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

std::vector<const ZezuzozTask*> candidates(const ZezuzozTask& task, const std::vector<ZezuzozTask>& tasks)
{
    const TaskIndex index = indexOf(tasks);
    struct Kept {
        const ZezuzozTask* task;
        QCollatorSortKey id;
    };
    std::vector<Kept> kept;
    for (const ZezuzozTask& other : tasks) {
        if (other.goalID != task.goalID || other.id == task.id || isFinished(other.state) || std::ranges::find(task.after, other.id) != task.after.end())
            continue;
        if (waitsOnTask(other.id, task.id, index))
            continue;
        kept.push_back({&other, FilterRules::idKey(other.id)});
    }
    std::ranges::stable_sort(kept, [](const Kept& a, const Kept& b) {
        if (isAtWork(a.task->state) != isAtWork(b.task->state))
            return isAtWork(a.task->state);
        return a.id.compare(b.id) < 0;
    });
    std::vector<const ZezuzozTask*> result;
    result.reserve(kept.size());
    for (const Kept& entry : kept)
        result.push_back(entry.task);
    return result;
}

bool keeps(const QString& id, const QString& title, const QString& query)
{
    const QString trimmed = FilterRules::trimmedQuery(query);
    return trimmed.isEmpty() || id.contains(trimmed, Qt::CaseInsensitive) || title.contains(trimmed, Qt::CaseInsensitive);
}

std::vector<const ZezuzozTask*> matches(const ZezuzozTask& task, const QString& query, const std::vector<ZezuzozTask>& tasks)
{
    std::vector<const ZezuzozTask*> kept;
    for (const ZezuzozTask* candidate : candidates(task, tasks))
        if (keeps(QString::fromStdString(candidate->id), QString::fromStdString(candidate->title), query))
            kept.push_back(candidate);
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
