#pragma once

// What the builds-on popover offers a task to wait on: open tasks of its goal, not itself, not yet
// waited on, and none that already waits on it (directly or through others), so no circle can
// form; a query keeps those whose id or title holds it. Tasks at work (building, reviewing) first,
// each group in id order.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

namespace BuildsOnRules {

// Task id to task; where ids repeat, the first task of the list.
using TaskIndex = std::unordered_map<std::string_view, const ZezuzozTask*>;
TaskIndex indexOf(const std::vector<ZezuzozTask>& tasks);

// Whether the task `from` waits on `target` through its own `after` or the lists of what it waits
// on. Each task is visited once, so data that already holds a circle ends the walk too.
bool waitsOnTask(const std::string& from, const std::string& target, const TaskIndex& index);

// Every task that may be offered, in display order, before any query.
std::vector<const ZezuzozTask*> candidates(const ZezuzozTask& task, const std::vector<ZezuzozTask>& tasks);
// Whether a candidate stays for the query: its id or title holds the trimmed query (any case).
bool keeps(const QString& id, const QString& title, const QString& query);
std::vector<const ZezuzozTask*> matches(const ZezuzozTask& task, const QString& query, const std::vector<ZezuzozTask>& tasks);
// The list after picking `id`: what the task waited on, in its order, then `id`.
std::vector<std::string> appended(const std::vector<std::string>& after, const std::string& id);

std::string title(const std::string& taskID);
// The empty list's line: the trimmed query quoted, or that the goal has no other open task.
QString noMatch(const QString& query);

} // namespace BuildsOnRules
