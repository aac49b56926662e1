#include <TarvoKit/Client/TaskTimes.h>

#include <algorithm>
#include <array>

namespace {

using Wire::TaskState;

const std::array<TaskState, 6>& displayOrder()
{
    static const std::array<TaskState, 6> order{TaskState::drafting, TaskState::planning, TaskState::awaitingApproval,
                                                TaskState::backlog, TaskState::building, TaskState::reviewing};
    return order;
}

bool isTerminal(const TaskState& state)
{
    return state == TaskState::merged || state == TaskState::cancelled || state == TaskState::closed;
}

std::uint64_t milliseconds(std::chrono::system_clock::time_point now)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

} // namespace

std::uint64_t TaskTimes::Stage::waiting() const
{
    if (stage == TaskState::awaitingApproval)
        return total;
    return queued + hand + question;
}

TaskTimes::TaskTimes(const Wire::Task& task, std::chrono::system_clock::time_point now)
    : TaskTimes(task.createdAt, task.stages, now)
{
}

TaskTimes::TaskTimes(std::uint64_t createdAt, const std::vector<Wire::StageSpan>& spans, std::chrono::system_clock::time_point now)
{
    const std::uint64_t nowMs = milliseconds(now);
    const std::uint64_t end = !spans.empty() && isTerminal(spans.back().stage) ? spans.back().from : std::max(nowMs, createdAt);
    estimated = std::any_of(spans.begin(), spans.end(), [](const Wire::StageSpan& span) { return span.inferred == true; });

    // One record per state, in order of first sight.
    std::vector<Stage> records;
    for (const auto& span : spans) {
        if (isTerminal(span.stage))
            continue;
        const std::uint64_t stop = span.to.value_or(std::max(nowMs, span.from));
        const std::uint64_t duration = stop > span.from ? stop - span.from : 0;
        auto record = std::find_if(records.begin(), records.end(), [&span](const Stage& s) { return s.stage == span.stage; });
        if (record == records.end())
            record = records.insert(records.end(), Stage{span.stage});
        record->total += duration;
        if (span.wait == Wire::StageWait::queued)
            record->queued += duration;
        else if (span.wait == Wire::StageWait::hand)
            record->hand += duration;
        else if (span.wait == Wire::StageWait::question)
            record->question += duration;
        if (!span.to)
            record->open = true;
    }
    for (const Stage& record : records) {
        if (record.stage == TaskState::drafting || record.stage == TaskState::backlog) {
            idle += record.total;
        } else {
            waiting += record.waiting();
            working += record.total - record.waiting();
        }
    }
    for (const TaskState& state : displayOrder()) {
        const auto record = std::find_if(records.begin(), records.end(), [&state](const Stage& s) { return s.stage == state; });
        if (record != records.end() && (record->total > 999 || record->open))
            stages.push_back(*record);
    }
    std::vector<Stage> others;
    for (const Stage& record : records)
        if (std::none_of(displayOrder().begin(), displayOrder().end(), [&record](const TaskState& s) { return s == record.stage; }))
            others.push_back(record);
    std::stable_sort(others.begin(), others.end(),
                     [](const Stage& a, const Stage& b) { return a.stage.rawValue() < b.stage.rawValue(); });
    stages.insert(stages.end(), others.begin(), others.end());
    total = end > createdAt ? end - createdAt : 0;
}

std::string TaskTimes::format(std::uint64_t ms)
{
    if (ms < 60'000)
        return std::to_string(ms / 1000) + "s";
    if (ms < 3'600'000)
        return std::to_string(ms / 60'000) + "m";
    if (ms < 86'400'000) {
        const std::uint64_t minutes = (ms / 60'000) % 60;
        return std::to_string(ms / 3'600'000) + "h" + (minutes ? " " + std::to_string(minutes) + "m" : "");
    }
    const std::uint64_t hours = (ms / 3'600'000) % 24;
    return std::to_string(ms / 86'400'000) + "d" + (hours ? " " + std::to_string(hours) + "h" : "");
}
