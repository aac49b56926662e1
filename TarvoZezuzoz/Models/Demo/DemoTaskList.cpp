#include <TarvoZezuzoz/Models/Demo/DemoTaskList.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <TarvoKit/Wire/Boxed.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace DemoTaskList {

namespace {

template <class Value>
std::optional<Value> entry(const std::map<std::string, Value>& table, const std::string& id)
{
    const auto found = table.find(id);
    return found == table.end() ? std::nullopt : std::optional<Value>(found->second);
}

// A part of the task kept boxed, set from the table or cleared.
template <class Value>
void boxedEntry(Wire::Boxed<Value>& part, const std::map<std::string, Value>& table, const std::string& id)
{
    if (std::optional<Value> value = entry(table, id))
        part = std::move(*value);
    else
        part.reset();
}

template <class Value>
std::vector<Value> entries(const std::map<std::string, std::vector<Value>>& table, const std::string& id)
{
    return entry(table, id).value_or(std::vector<Value>{});
}

// The request the SSO task came from, and what its requester said there.
void linkSSORequest(ZezuzozTask& task)
{
    task.intakeID = "req-sso";
    Comment comment;
    comment.author = ZezuzozData::oskar();
    comment.text = "All three prospects expect auto-provisioning (JIT). An invite step would be a dealbreaker for Acme.";
    comment.when = "4m";
    comment.via = "Slack #tarvo-requests";
    task.comments.push_back(std::move(comment));
}

void decorate(ZezuzozTask& task, std::size_t position, const std::optional<std::string>& diagramSource)
{
    task.draftRank = static_cast<double>(position);
    boxedEntry(task.autoReview, ZezuzozData::seedReviews(), task.id);
    boxedEntry(task.hand, ZezuzozData::seedHands(), task.id);
    task.shareable = ZezuzozData::seedShareable().contains(task.id);
    task.effort = entry(ZezuzozData::seedEfforts(), task.id);
    task.after = entries(ZezuzozData::seedAfter(), task.id);
    task.tickets = entries(ZezuzozData::seedTicketLinks(), task.id);
    task.mockups = entries(ZezuzozData::seedMockups(), task.id);
    task.diagrams = entries(ZezuzozData::seedDiagrams(), task.id);
    task.artifacts = entries(ZezuzozData::seedArtifacts(), task.id);
    if (diagramSource)
        for (Wire::Diagram& diagram : task.diagrams)
            diagram.source = *diagramSource;
    if (task.id == "ATL-160")
        linkSSORequest(task);
    if (task.hand)
        task.needsYou = true;
}

// A waiting task whose detail says it is queued takes its place in the queue.
void placeInQueue(ZezuzozTask& task)
{
    const std::vector<ZezuzozTask>& waiting = ZezuzozData::queuedTasks();
    const auto found = std::ranges::find(waiting, task.id, &ZezuzozTask::id);
    if (found == waiting.end() || !task.detail.starts_with("Queued"))
        return;
    task.queued = true;
    task.queueRank = static_cast<double>(found - waiting.begin());
}

} // namespace

std::vector<ZezuzozTask> build(const std::optional<std::string>& diagramSource)
{
    std::vector<ZezuzozTask> tasks = ZezuzozData::seedTasks();
    const std::vector<ZezuzozTask>& waiting = ZezuzozData::queuedTasks();
    tasks.reserve(tasks.size() + waiting.size());
    std::ranges::copy(waiting, std::back_inserter(tasks));
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        decorate(tasks[position], position, diagramSource);
        placeInQueue(tasks[position]);
    }
    return tasks;
}

} // namespace DemoTaskList
