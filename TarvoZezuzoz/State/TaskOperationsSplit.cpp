// Splitting a task that is too large for one pull request. Signed in the factory splits it; in
// demo mode the task keeps the steps up to the one in progress and the rest are dealt out to new
// tasks that start in planning.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/ListText.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <algorithm>
#include <limits>

namespace {

// The chunks of the steps after the kept ones, one per new task.
std::vector<std::vector<PlanStep>> chunks(const std::vector<PlanStep>& rest, std::size_t parts)
{
    std::vector<std::vector<PlanStep>> result;
    const std::size_t size = (rest.size() + parts - 2) / (parts - 1);
    const std::size_t stride = std::max<std::size_t>(size, 1);
    for (std::size_t offset = 0; offset < rest.size(); offset += stride) {
        const std::size_t end = std::min(rest.size(), offset + size);
        std::vector<PlanStep> chunk;
        for (std::size_t i = offset; i < end; ++i)
            chunk.push_back(PlanStep{rest[i].text, rest[i].file, std::nullopt, std::nullopt});
        result.push_back(std::move(chunk));
    }
    return result;
}

ZezuzozTask splitPart(const ZezuzozTask& source, std::vector<PlanStep> steps, std::string id, Footprint footprint,
                      const Agent& who)
{
    ZezuzozTask part;
    part.id = std::move(id);
    part.goalID = source.goalID;
    part.goalName = source.goalName;
    part.agent = source.agent;
    part.owner = source.owner;
    part.areas = source.areas;
    part.title = steps.front().text;
    if (steps.size() >= 2)
        part.title += " (+" + std::to_string(steps.size() - 1) + " more)";
    part.state = TaskState::planning;
    part.detail = "Split from " + source.id + " · queued";
    part.span = DayRange{source.span.last, source.span.last + 4};
    part.updated = "now";
    part.brief = "Split from " + source.id + " to stay inside the PR budget. " + source.brief;
    part.plan = std::move(steps);
    part.activity = {ActivityItem{who.name, "Created by splitting " + source.id, "now", who.github}};
    part.doneWhen = {DoneCriterion{"Type-checks cleanly", DoneCriterion::ProofKind::terminal},
                     DoneCriterion{"Existing auth tests still pass", DoneCriterion::ProofKind::tests}};
    part.footprint = footprint;
    part.splitFrom = source.id;
    return part;
}

} // namespace

void TaskOperations::split(const std::string& id, long long parts)
{
    if (!m_moves.taskForAction(id, "split"))
        return;
    if (!m_taskSource.isLive()) {
        if (parts >= 2)
            splitSampleTask(id, static_cast<std::size_t>(parts));
        return;
    }
    // The message carries the count as an unsigned 32-bit number; one it cannot hold is not sent.
    if (parts < 0 || parts > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        return m_moves.showToast("A task can't split into " + std::to_string(parts) + " tasks", "exclamationmark.triangle.fill",
            Palette::cancelled);
    if (m_moves.sendAction(Wire::ClientMessageTaskSplit{id, static_cast<std::uint32_t>(parts)}))
        m_moves.showToast("Splitting " + id + " into " + std::to_string(parts) + " tasks; the new ones go to planning",
            "square.split.2x1", Palette::accent);
}

void TaskOperations::splitSampleTask(const std::string& id, std::size_t parts)
{
    const ZezuzozTask source = *m_taskSource.task(id);
    const auto& steps = source.plan;
    if (steps.size() < parts)
        return;
    const std::size_t kept = DemoTaskChanges::activeStep(source).value_or(std::max<std::size_t>(steps.size() / parts, 1) - 1) + 1;
    const std::vector<PlanStep> rest(steps.begin() + static_cast<std::ptrdiff_t>(std::min(kept, steps.size())), steps.end());
    const Footprint each = source.footprint
                               ? Footprint{static_cast<int>((static_cast<std::size_t>(source.footprint->files) + parts - 1) / parts),
                                           static_cast<int>(static_cast<std::size_t>(source.footprint->lines) / parts), true}
                               : Footprint{0, 0, true};
    const Agent who = m_taskSource.me();
    std::vector<std::string> made;
    for (auto& chunk : chunks(rest, parts)) {
        std::vector<ZezuzozTask> list = m_taskSource.tasks();
        const auto at = std::ranges::find(list, id, &ZezuzozTask::id);
        const auto insertAt = at == list.end() ? list.end() : at + 1 + static_cast<std::ptrdiff_t>(made.size());
        made.push_back(m_moves.composer().nextTaskID(id));
        list.insert(insertAt, splitPart(source, std::move(chunk), made.back(), each, who));
        m_moves.setTasks(std::move(list));
    }
    changeSampleTask(id, [&](ZezuzozTask& task) {
        if (task.plan.size() > kept)
            task.plan.resize(kept);
        if (task.footprint)
            task.footprint = Footprint{each.files, each.lines, task.footprint->estimated};
        const auto done = static_cast<long long>(
            std::ranges::count_if(task.plan, [](const PlanStep& step) { return step.progress == PlanStep::Progress::done; }));
        const auto count = static_cast<long long>(task.plan.size());
        task.detail = "Step " + std::to_string(std::min(count, done + 1)) + " of " + std::to_string(count);
        task.progress = static_cast<double>(done) / static_cast<double>(std::max(count, 1LL));
        std::vector<std::string> named{id};
        named.insert(named.end(), made.begin(), made.end());
        DemoTaskChanges::record(task, who, "Split into " + std::to_string(parts) + " tasks: " + commaJoined(named));
    });
    m_moves.showToast("Split " + id + " into " + std::to_string(parts) + " tasks · " + commaJoined(made) + " queued for planning", "scissors",
        Palette::awaitingApproval);
}

void TaskOperations::keepWhole(const std::string& id)
{
    auto kept = m_keptWhole;
    kept.insert(id);
    assignTelling(*this, m_keptWhole, std::move(kept), &TaskOperations::riskChanged);
}
