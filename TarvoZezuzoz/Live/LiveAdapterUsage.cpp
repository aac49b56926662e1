#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/LiveAdapterCounts.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QDateTime>

#include <algorithm>

namespace LiveAdapter {

namespace {

constexpr std::uint32_t sessionMinutes = 300;
constexpr std::uint32_t weekMinutes = 10080;

// The readings of one agent account, folded from every machine that reports it.
struct AccountGroup {
    std::string key;
    const Wire::AgentUsage* reading;
    const Wire::Machine* machine;
    std::vector<const Wire::Machine*> machines;
};

std::string groupKey(const Wire::AgentUsage& reading, const Wire::Machine& machine)
{
    const bool hasAccountID = reading.account && reading.account->id;
    return reading.agent + "-" + (hasAccountID ? *reading.account->id : machine.id);
}

// Several machines often share one account: the newest reading stands for it, and on equal times the
// first one reported stays.
std::vector<AccountGroup> groupReadings(const std::vector<Wire::Machine>& machines)
{
    std::vector<AccountGroup> groups;
    for (const auto& machine : machines) {
        for (const auto& reading : machine.usage) {
            const std::string key = groupKey(reading, machine);
            const auto group = std::ranges::find(groups, key, &AccountGroup::key);
            if (group == groups.end()) {
                groups.push_back(AccountGroup{key, &reading, &machine, {&machine}});
                continue;
            }
            group->machines.push_back(&machine);
            if (reading.observedAt > group->reading->observedAt) {
                group->reading = &reading;
                group->machine = &machine;
            }
        }
    }
    return groups;
}

ColorPair roleColor(std::string_view role)
{
    if (role == "planner")
        return Palette::planning;
    if (role == "builder")
        return Palette::building;
    if (role == "reviewer")
        return ZezuzozData::reviewer().color;
    return Palette::textMuted;
}

bool runsOn(const ZezuzozTask::Worker& worker, const AccountGroup& group)
{
    return std::ranges::any_of(
        group.machines, [&worker](const Wire::Machine* machine) { return machine->id == worker.machine; });
}

std::vector<Agent> workingAgents(const AccountGroup& group, const std::vector<ZezuzozTask>& tasks)
{
    std::vector<Agent> agents;
    for (const auto& task : tasks) {
        if (!task.worker || task.worker->agent != group.reading->agent || !runsOn(*task.worker, group))
            continue;
        agents.push_back(
            Agent{task.id + " " + task.worker->role, roleColor(task.worker->role), false, std::nullopt, false});
    }
    return agents;
}

UsageAccount account(const AccountGroup& group, const std::vector<Wire::Member>& members,
    const std::vector<ZezuzozTask>& tasks, TimePoint now, const QLocale& locale)
{
    const Wire::AgentUsage& reading = *group.reading;
    UsageAccount result;
    result.id = group.key;
    result.product = reading.agent == "codex" ? UsageProduct::codex : UsageProduct::claudeCode;
    result.plan = reading.plan.value_or("plan");
    result.owner = person(group.machine->owner, members);
    result.accountName = reading.account ? reading.account->name : std::nullopt;
    for (const auto* machine : group.machines)
        result.machines.push_back(machine->name);
    for (const auto& each : reading.windows)
        result.windows.push_back(window(each, now, locale));
    result.agents = workingAgents(group, tasks);
    result.updated = ago(reading.observedAt, now);
    result.updatedFrom = group.machine->name;
    result.source = reading.source == "statusline" ? "From the status line of Claude Code sessions."
                                                   : "From Codex's own usage reports.";
    if (reading.resetCredits)
        result.freeResets = count(*reading.resetCredits);
    return result;
}

// The label up to its first ":", leading colons skipped ("7d:opus" gives "7d", ":x" gives "x").
std::string labelHead(const std::string& label)
{
    const auto start = label.find_first_not_of(':');
    if (start == std::string::npos)
        return label;
    const auto end = label.find(':', start);
    return label.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A window's length read from its label when the reading gives none; 0 for a label with no length.
std::uint32_t minutesOfLabel(const std::string& label)
{
    if (label == "5h")
        return sessionMinutes;
    if (label.starts_with("7d"))
        return weekMinutes;
    return 0;
}

std::string title(const Wire::UsageReading& reading, bool weekly, const std::string& span)
{
    if (reading.label == "5h")
        return "Current session";
    if (reading.label == "spend")
        return "Spend";
    const std::string base = weekly ? std::string("This week") : span;
    return reading.name ? base + " · " + *reading.name : base;
}

std::string resetsIn(double remainingSeconds)
{
    const auto seconds = static_cast<std::int64_t>(remainingSeconds);
    if (seconds < 3600)
        return std::to_string(seconds / 60) + "m";
    if (seconds < 86400)
        return std::to_string(seconds / 3600) + "h " + std::to_string(seconds % 3600 / 60) + "m";
    return std::to_string(seconds / 86400) + "d " + std::to_string(seconds % 86400 / 3600) + "h";
}

// A moment given in seconds since 1970, held within the span the calendar can show.
QDateTime localTime(double seconds)
{
    constexpr double limit = 8.64e15;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::clamp(seconds * 1000, -limit, limit))).toLocalTime();
}

QDateTime localTime(TimePoint moment)
{
    return localTime(secondsSinceEpoch(moment));
}

std::string shortTime(const QDateTime& moment, const QLocale& locale)
{
    return locale.toString(moment.time(), QLocale::ShortFormat).toStdString();
}

// The time alone when the reset falls on today, otherwise the weekday before it ("Tue 3:45 PM").
std::string resetsAt(TimePoint reset, TimePoint now, const QLocale& locale)
{
    const QDateTime local = localTime(reset);
    if (local.date() == localTime(now).date())
        return shortTime(local, locale);
    return locale.toString(local.date(), QStringLiteral("ddd")).toStdString() + " " + shortTime(local, locale);
}

double secondsBetween(TimePoint from, TimePoint to)
{
    return secondsSinceEpoch(to) - secondsSinceEpoch(from);
}

} // namespace

std::string windowSpan(std::uint32_t minutes)
{
    if (minutes % 1440 == 0)
        return std::to_string(minutes / 1440) + "d";
    if (minutes % 60 == 0)
        return std::to_string(minutes / 60) + "h";
    return std::to_string(minutes) + "m";
}

UsageWindow window(const Wire::UsageReading& reading, TimePoint now, const QLocale& locale)
{
    std::optional<TimePoint> reset;
    if (reading.resetsAt)
        reset = date(*reading.resetsAt);
    const bool weekly = reading.label.starts_with("7d") || reading.windowMinutes == weekMinutes;
    const bool inferred = !reading.windowMinutes;
    const std::uint32_t minutes = reading.windowMinutes.value_or(minutesOfLabel(reading.label));
    const double remaining = reset ? std::max(0.0, secondsBetween(now, *reset)) : 0.0;
    const double length = static_cast<double>(minutes) * 60;
    // The time gone over the length rather than one minus the time left over it: exactly 5 % gone
    // then reads as 0.05, not a hair above it.
    const double elapsed = minutes == 0 ? 0.0 : std::clamp((length - remaining) / length, 0.0, 1.0);
    const std::string span = inferred ? labelHead(reading.label) : windowSpan(minutes);

    UsageWindow result;
    result.label = title(reading, weekly, span);
    result.span = weekly ? std::string("7d") : reading.label == "spend" ? reading.label : span;
    result.used = reading.usedPercent / 100;
    result.elapsed = elapsed;
    result.resetsIn = resetsIn(remaining);
    result.resetsAt = reset ? resetsAt(*reset, now, locale) : std::string();
    // Forecast only once enough of the window has gone to judge the pace, and only while the plan
    // is used faster than the window passes.
    if (minutes != 0 && elapsed > 0.05 && result.used / elapsed > 1 && reset) {
        const double runOut = secondsSinceEpoch(now) + (1 - result.used) / (result.used / (elapsed * length));
        if (runOut < secondsSinceEpoch(*reset))
            result.runsOutAt = shortTime(localTime(runOut), locale);
    }
    return result;
}

std::vector<UsageAccount> usageAccounts(const std::vector<Wire::Machine>& machines,
    const std::vector<Wire::Member>& members, const std::vector<ZezuzozTask>& tasks, TimePoint now,
    const QLocale& locale)
{
    std::vector<UsageAccount> accounts;
    for (const auto& group : groupReadings(machines))
        accounts.push_back(account(group, members, tasks, now, locale));
    std::ranges::sort(accounts, [](const UsageAccount& a, const UsageAccount& b) {
        if (a.product != b.product)
            return a.product == UsageProduct::claudeCode;
        return a.id < b.id;
    });
    return accounts;
}

TimePoint agesTrueUntil(const std::vector<Wire::Machine>& machines, TimePoint now)
{
    TimePoint trueUntil = TimePoint::max();
    for (const auto& machine : machines) {
        if (!machine.online && machine.lastSeen)
            trueUntil = std::min(trueUntil, agoChanges(*machine.lastSeen, now));
        for (const auto& reading : machine.usage)
            trueUntil = std::min(trueUntil, agoChanges(reading.observedAt, now));
    }
    return trueUntil;
}

} // namespace LiveAdapter
