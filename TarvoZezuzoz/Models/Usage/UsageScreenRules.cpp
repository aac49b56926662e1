#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>

#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>

#include <algorithm>

namespace UsageScreenRules {

double burnRate(const UsageWindow& window)
{
    return window.elapsed > 0 ? window.used / window.elapsed : window.used;
}

bool runsOutEarly(const UsageWindow& window)
{
    return burnRate(window) > 1 && window.runsOutAt.has_value();
}

Meter meter(const UsageWindow& window, UsageProduct product)
{
    if (window.used >= 0.9)
        return Meter::cancelled;
    if (window.used >= 0.75 || runsOutEarly(window))
        return Meter::awaitingApproval;
    return product == UsageProduct::claudeCode ? Meter::claude : Meter::accent;
}

bool strongPercent(const UsageWindow& window)
{
    return window.used >= 0.75;
}

std::string machinesText(const std::vector<std::string>& machines)
{
    if (machines.size() == 1)
        return "on " + machines.front();
    return "on " + std::to_string(machines.size()) + " machines";
}

std::string machinesTooltip(const std::vector<std::string>& machines)
{
    std::string text;
    for (const std::string& name : machines)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string resetText(const UsageWindow& window)
{
    return "Resets in " + window.resetsIn + " (" + window.resetsAt + ")";
}

std::optional<double> pace(const UsageWindow& window)
{
    if (window.used <= 0)
        return std::nullopt;
    return std::min(window.elapsed, 1.0);
}

double meterFill(double value, double width)
{
    const double filled = value > 1 ? width : value * width;
    return std::max(filled, value > 0 ? 7.0 : 0.0);
}

UsageAccount refreshed(UsageAccount account)
{
    account.updated = "just now";
    for (UsageWindow& window : account.windows)
        if (window.used > 0)
            window.used = std::min(window.used + 0.01, 1.0);
    return account;
}

namespace {

std::string joinedNames(const std::vector<Agent>& agents)
{
    std::string names;
    for (const Agent& agent : agents)
        names += (names.empty() ? "" : ", ") + agent.name;
    return names;
}

} // namespace

std::optional<Banner> forecast(const std::vector<UsageAccount>& accounts)
{
    for (const UsageAccount& account : accounts) {
        const auto window = std::find_if(account.windows.begin(), account.windows.end(), runsOutEarly);
        if (window == account.windows.end())
            continue;
        const auto target = std::find_if(accounts.begin(), accounts.end(), [&](const UsageAccount& other) {
            return other.id != account.id && other.product == account.product && !other.agents.empty();
        });
        const std::string owner = account.owner ? account.owner->firstName() : "This";
        Banner banner;
        banner.strong = owner + "'s " + StatsFormat::capitalised(account.plan) + " account runs out " + *window->runsOutAt + " at this pace";
        banner.rest = ", before it resets " + window->resetsAt + ". " + joinedNames(account.agents) + " will move to ";
        banner.rest += target == accounts.end() ? std::string("another account") : "your " + target->accountName.value_or("other") + " account";
        banner.rest += " when it does.";
        return banner;
    }
    return std::nullopt;
}

std::string agentTime(double ms)
{
    const double minutes = ms / 60000;
    if (ms <= 0)
        return "0m";
    if (minutes < 60)
        return std::to_string(std::max<long long>(StatsFormat::rounded(minutes), 1)) + "m";
    return StatsFormat::oneDecimal(minutes / 60) + "h";
}

std::vector<GoalRow> goalTimeRows(const std::vector<GoalTime>& goals)
{
    double total = 0;
    for (const GoalTime& goal : goals)
        total += goal.ms;
    std::vector<GoalRow> rows;
    for (std::size_t index = 0; index < goals.size() && index < 6; ++index) {
        const GoalTime& goal = goals[index];
        std::string tasks;
        for (std::size_t task = 0; task < goal.taskIDs.size() && task < 3; ++task)
            tasks += (task == 0 ? "" : ", ") + goal.taskIDs[task];
        rows.push_back({goal.name, goal.ms / std::max(total, 1.0), std::move(tasks), agentTime(goal.ms)});
    }
    return rows;
}

const std::vector<GoalRow>& sampleGoalRows()
{
    static const std::vector<GoalRow> rows{
        {"Auth overhaul", 0.38, "ATL-144, ATL-147, ATL-141", "38%"}, {"Billing v2", 0.24, "BIL-212, BIL-215", "24%"},
        {"Onboarding revamp", 0.17, "ONB-88, ONB-91", "17%"},        {"Performance budget", 0.13, "PRF-31", "13%"},
        {"Docs site", 0.08, "DOC-19, DOC-22", "8%"},
    };
    return rows;
}

double goalScale(const std::vector<GoalRow>& rows)
{
    double scale = 0.01;
    for (const GoalRow& row : rows)
        scale = std::max(scale, row.share);
    return scale;
}

} // namespace UsageScreenRules
