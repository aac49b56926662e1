#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <algorithm>

namespace TaskPageLayout {

using S = TaskPageSection;

namespace {

// Work not yet started leads with what the task is about; building leads with the plan under way;
// work done leads with what to review.
enum class Phase { before, building, after };

Phase phaseOf(TaskState state)
{
    switch (state) {
    case TaskState::building: return Phase::building;
    case TaskState::reviewing:
    case TaskState::merged:
    case TaskState::closed: return Phase::after;
    case TaskState::drafting:
    case TaskState::planning:
    case TaskState::awaitingApproval:
    case TaskState::backlog:
    case TaskState::cancelled: return Phase::before;
    }
    return Phase::before;
}

} // namespace

Arrangement arrangement(TaskState state)
{
    switch (phaseOf(state)) {
    case Phase::building:
        return {{S::banners, S::plan, S::doneWhen, S::autoReview, S::artifacts, S::mockups, S::brief, S::timeline}, {S::brief}};
    case Phase::after:
        return {{S::banners, S::reviewSummary, S::doneWhen, S::autoReview, S::artifacts, S::mockups, S::brief, S::plan, S::timeline},
                {S::brief, S::plan}};
    case Phase::before: break;
    }
    return {{S::banners, S::autoReview, S::brief, S::mockups, S::artifacts, S::plan, S::doneWhen, S::timeline}, {}};
}

bool foldedByDefault(TaskState state, TaskPageSection section)
{
    return arrangement(state).foldedByDefault.contains(section);
}

std::string_view anchor(TaskPageSection section)
{
    return section == S::autoReview ? std::string_view("review") : rawValue(section);
}

std::optional<TaskPageSection> sectionNamed(std::string_view raw)
{
    const auto* found = std::ranges::find(allSections, raw, [](S section) { return rawValue(section); });
    if (found == allSections.end())
        return std::nullopt;
    return *found;
}

std::optional<TaskPageSection> jumpTarget(std::string_view word)
{
    const auto* found = std::ranges::find_if(allSections, [word](S section) { return anchor(section) == word || rawValue(section) == word; });
    if (found == allSections.end())
        return std::nullopt;
    return *found;
}

bool hasBrief(const ZezuzozTask& task)
{
    return (task.spec && !task.spec->empty()) || !task.brief.empty();
}

std::vector<TaskPageSection> jumpTargets(const ZezuzozTask& task)
{
    std::vector<TaskPageSection> targets;
    if (!task.doneWhen.empty())
        targets.push_back(S::doneWhen);
    if (task.autoReview)
        targets.push_back(S::autoReview);
    if (!task.artifacts.empty())
        targets.push_back(S::artifacts);
    if (!task.plan.empty())
        targets.push_back(S::plan);
    if (hasBrief(task))
        targets.push_back(S::brief);
    return targets;
}

std::optional<TaskPageTab> tabNamed(std::string_view word)
{
    for (TaskPageTab tab : {TaskPageTab::overview, TaskPageTab::diff, TaskPageTab::session})
        if (tabName(tab) == word)
            return tab;
    return std::nullopt;
}

std::string_view tabName(TaskPageTab tab)
{
    switch (tab) {
    case TaskPageTab::overview: return "overview";
    case TaskPageTab::diff: return "diff";
    case TaskPageTab::session: return "session";
    }
    return "overview";
}

TaskPageTab firstTab(const std::optional<std::string>& preset)
{
    if (!preset)
        return TaskPageTab::overview;
    return tabNamed(*preset).value_or(TaskPageTab::overview);
}

bool isCompact(double windowWidth, double sidebarSpace)
{
    return windowWidth - sidebarSpace < compactBelow;
}

Form form(TaskPageTab tab, bool hasSession, bool compact)
{
    if (tab == TaskPageTab::session && hasSession)
        return Form::session;
    if (tab == TaskPageTab::diff && !compact)
        return Form::changes;
    return Form::document;
}

bool isArrivalTarget(std::string_view word)
{
    static constexpr std::array<std::string_view, 7> targets{"doneWhen", "effort", "details", "artifacts", "plan", "brief", "review"};
    return std::ranges::find(targets, word) != targets.end();
}

bool arrivesAtBottom(std::string_view word)
{
    return word == "effort" || word == "details";
}

std::string updatedText(std::string_view updated)
{
    if (updated == "now")
        return "Updated just now";
    return "Updated " + std::string(updated) + " ago";
}

std::string changesCountText(std::size_t files, int commits, bool building)
{
    std::string text = std::to_string(files) + (files == 1 ? " file" : " files");
    if (commits >= 1)
        text += " · " + std::to_string(commits) + (commits == 1 ? " commit" : " commits");
    if (building)
        text += " so far";
    return text;
}

} // namespace TaskPageLayout
