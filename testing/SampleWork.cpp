#include "testing/SampleWork.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <map>
#include <utility>

namespace tarvo::fake {

namespace {

constexpr std::uint64_t kHour = 3'600'000;
constexpr std::uint64_t kDay = 24 * kHour;

Wire::Goal goal(std::string id, std::string name, std::string prefix, std::string color, std::string summary,
                const std::string& lead, std::optional<std::string> repo)
{
    Wire::Goal out;
    out.id = std::move(id);
    out.name = std::move(name);
    out.prefix = std::move(prefix);
    out.color = std::move(color);
    out.summary = std::move(summary);
    out.lead = lead;
    if (repo) {
        out.repo = repo;
        out.repos = {*repo};
    }
    return out;
}

struct SampleTask {
    const char* id;
    std::string_view goal;
    const char* title;
    Wire::TaskState state;
    // How long before now the task was made, and how long before now it reached its state.
    std::uint64_t madeAgo;
    std::uint64_t enteredAgo;
};

Wire::Task task(const SampleTask& sample, const std::string& owner, std::uint64_t now)
{
    Wire::Task out;
    out.id = sample.id;
    out.goal = std::string(sample.goal);
    out.title = sample.title;
    out.state = sample.state;
    out.owner = owner;
    out.agent = "claude";
    out.brief = std::string(sample.title) + ".";
    out.createdAt = now - sample.madeAgo;
    out.updatedAt = now - sample.enteredAgo;
    if (sample.state != Wire::TaskState::drafting)
        out.stages.push_back({Wire::TaskState::drafting, std::nullopt, out.createdAt, out.updatedAt, std::nullopt});
    out.stages.push_back({sample.state, std::nullopt, out.updatedAt, std::nullopt, std::nullopt});
    if (sample.state == Wire::TaskState::reviewing || sample.state == Wire::TaskState::merged)
        out.diff = Wire::Diff{12, 3, {"src/invoice.cpp", "src/invoice.h"}};
    return out;
}

// "yyyy-MM-dd" of a moment, in UTC.
std::string dayOf(std::uint64_t at)
{
    const std::time_t seconds = static_cast<std::time_t>(at / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

bool is(const Wire::Task& task, Wire::TaskState state) { return task.state == state; }

}  // namespace

Wire::RiskPolicy samplePolicy()
{
    Wire::RiskPolicy policy;
    // A change's size counts against these limits; left at nothing, every change is over them.
    policy.maxFiles = 12;
    policy.maxLines = 500;
    // Every level is written out, so that no reader falls back on a default the loop does not follow.
    for (const char* level : {"low", "medium", "high"}) {
        policy.planApprovals[level] = 0;
        policy.finalReviews[level] = 0;
        policy.autoMerge[level] = false;
    }
    return policy;
}

std::vector<Wire::Goal> sampleGoals(const std::string& lead)
{
    return {goal(std::string(kSampleGoal), "Sample repository", "SMP", "#3b82f6",
                 "Tasks on the sample repository that the enrolled runner carries out.", lead, std::string(kSampleRepo)),
            goal("goal-billing", "Billing", "BIL", "#10b981", "Invoices that add up.", lead, std::nullopt),
            goal("goal-onboarding", "Onboarding", "ONB", "#f59e0b", "A first day without questions.", lead, std::nullopt)};
}

std::vector<Wire::Task> sampleTasks(const std::string& owner, std::uint64_t now)
{
    using State = Wire::TaskState;
    static const SampleTask samples[] = {
        {"BIL-1", "goal-billing", "Round invoice totals to the cent", State::merged, 3 * kDay, 2 * kHour},
        {"BIL-2", "goal-billing", "Show the tax on every invoice line", State::reviewing, 2 * kDay, 3 * kHour},
        {"BIL-3", "goal-billing", "Send a receipt after each payment", State::building, kDay, kHour},
        {"ONB-1", "goal-onboarding", "Welcome page for new members", State::backlog, 4 * kDay, 4 * kDay},
        {"ONB-2", "goal-onboarding", "Explain machines on the first run", State::drafting, 5 * kHour, 5 * kHour},
        {"ONB-3", "goal-onboarding", "Import members from a spreadsheet", State::cancelled, 6 * kDay, 5 * kDay},
    };
    std::vector<Wire::Task> out;
    for (const SampleTask& sample : samples)
        out.push_back(task(sample, owner, now));
    return out;
}

std::uint64_t enteredState(const Wire::Task& task)
{
    for (const Wire::StageSpan& span : task.stages)
        if (span.stage == task.state && !span.to)
            return span.from;
    return task.updatedAt;
}

Wire::StatsSummary statisticsOf(const std::vector<Wire::Task>& tasks, const std::vector<Wire::Goal>& goals,
                                const std::vector<RelayedPrompt>& prompts, std::uint32_t days,
                                const std::optional<std::string>& goal, std::uint64_t now)
{
    Wire::StatsSummary out;
    out.days = days;
    out.goal = goal;
    out.generatedAt = now;
    out.since = now - std::min<std::uint64_t>(now, std::uint64_t(days) * kDay);

    out.totals.closed = 0;
    std::map<std::string, Wire::StatsDay> daily;
    std::map<std::string, Wire::StatsGoalRow> byGoal;
    std::map<std::string, Wire::StatsAgentRow> byAgent;
    for (const Wire::Task& task : tasks) {
        if ((goal && task.goal != *goal) || task.updatedAt < out.since)
            continue;
        const bool merged = is(task, Wire::TaskState::merged);
        ++out.totals.tasksTouched;
        out.totals.created += task.createdAt >= out.since ? 1 : 0;
        out.totals.merged += merged ? 1 : 0;
        out.totals.cancelled += is(task, Wire::TaskState::cancelled) ? 1 : 0;
        *out.totals.closed += is(task, Wire::TaskState::closed) ? 1 : 0;
        // The plans the task went through and the approvals its plan got, as its record holds them.
        out.totals.planVersions += task.planVersion;
        out.totals.approvals += std::uint32_t(task.approvals.size());
        if (merged) {
            Wire::StatsDay& day = daily[dayOf(enteredState(task))];
            day.day = dayOf(enteredState(task));
            ++day.merges;
        }
        Wire::StatsGoalRow& row = byGoal[task.goal];
        row.goal = task.goal;
        const auto named = std::ranges::find(goals, task.goal, &Wire::Goal::id);
        row.name = named == goals.end() ? task.goal : named->name;
        ++row.tasks;
        row.merged += merged ? 1 : 0;
        Wire::StatsAgentRow& agent = byAgent[task.agent];
        agent.agent = task.agent;
        ++agent.tasks;
        agent.merged += merged ? 1 : 0;
    }
    std::map<std::string, Wire::StatsCount> byAnswer;
    for (const RelayedPrompt& prompt : prompts) {
        const auto of = std::ranges::find(tasks, prompt.task, &Wire::Task::id);
        if (prompt.at < out.since || (goal && (of == tasks.end() || of->goal != *goal)))
            continue;
        ++out.totals.prompts;
        if (prompt.answer) {
            Wire::StatsCount& count = byAnswer[std::string(prompt.answer->rawValue())];
            count.key = prompt.answer->rawValue();
            ++count.count;
        }
    }
    for (auto& [answer, count] : byAnswer)
        out.prompts.push_back(std::move(count));
    for (auto& [day, bucket] : daily)
        out.daily.push_back(std::move(bucket));
    for (auto& [id, row] : byGoal)
        out.goals.push_back(std::move(row));
    for (auto& [name, row] : byAgent)
        out.agents.push_back(std::move(row));
    return out;
}

Wire::DayReport dayReportOf(const std::vector<Wire::Task>& tasks, const std::vector<Wire::Goal>& goals,
                            const std::string& login, std::uint64_t since, std::uint64_t until,
                            const std::string& baseUrl)
{
    Wire::DayReport out;
    out.login = login;
    out.since = since;
    out.until = until;
    out.title = "Day report of " + login + " for " + dayOf(since);
    Wire::ReportSection merged{"merged", "Merged", {}};
    Wire::ReportSection pending{"pendingReview", "Waiting for review", {}};
    for (const Wire::Task& task : tasks) {
        if (task.owner != login)
            continue;
        const std::uint64_t at = enteredState(task);
        const auto goal = std::ranges::find(goals, task.goal, &Wire::Goal::id);
        Wire::ReportItem item{task.id, baseUrl + "/tasks/" + task.id, task.title,
                              goal == goals.end() ? task.goal : goal->name, task.owner,
                              std::nullopt, std::nullopt, at, std::nullopt};
        if (is(task, Wire::TaskState::merged) && at >= since && at < until)
            merged.items.push_back(std::move(item));
        else if (is(task, Wire::TaskState::reviewing))
            pending.items.push_back(std::move(item));
    }
    out.markdown = "# " + out.title + "\n";
    out.slack = "*" + out.title + "*\n";
    for (Wire::ReportSection* section : {&merged, &pending}) {
        out.markdown += "\n## " + section->title + "\n";
        out.slack += "\n*" + section->title + "*\n";
        if (section->items.empty()) {
            out.markdown += "Nothing.\n";
            out.slack += "Nothing.\n";
        }
        for (const Wire::ReportItem& item : section->items) {
            out.markdown += "- [" + item.id + "](" + item.url + ") " + item.title + "\n";
            out.slack += "• <" + item.url + "|" + item.id + "> " + item.title + "\n";
        }
        out.sections.push_back(std::move(*section));
    }
    return out;
}

}  // namespace tarvo::fake
