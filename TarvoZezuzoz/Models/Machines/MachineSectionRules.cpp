#include <TarvoZezuzoz/Models/Machines/MachineSectionRules.h>

#include <TarvoZezuzoz/Models/MachineOwnership.h>

#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace MachineSectionRules {
namespace {

constexpr double gibibyte = 1024.0 * 1024.0 * 1024.0;

// A percentage the runner reported, kept within 0 to 100; none when it is not a number.
std::optional<double> boundedPercent(double percent)
{
    if (std::isnan(percent))
        return std::nullopt;
    return std::clamp(percent, 0.0, 100.0);
}

std::string wholePercent(double percent)
{
    return std::to_string(static_cast<int>(percent)) + "%";
}

Meter unknownMeter(std::string title)
{
    return Meter{.title = std::move(title), .fraction = 0, .detail = std::string(unknownReading)};
}

bool warnsAt(double fraction)
{
    return fraction > warnAbove;
}

} // namespace

std::string bytes(std::uint64_t value)
{
    const double gigabytes = static_cast<double>(value) / gibibyte;
    if (gigabytes >= 100)
        return std::to_string(static_cast<std::uint64_t>(gigabytes)) + " GiB";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f GiB", gigabytes);
    return text;
}

Meter cpuMeter(double cpu)
{
    const auto percent = boundedPercent(cpu);
    if (!percent)
        return unknownMeter("CPU");
    const double fraction = *percent / 100;
    return Meter{.title = "CPU", .fraction = fraction, .detail = wholePercent(std::round(*percent)), .warns = warnsAt(fraction)};
}

Meter memoryMeter(std::uint64_t used, std::uint64_t total)
{
    if (total == 0)
        return unknownMeter("Memory");
    const double fraction = std::min(static_cast<double>(used) / static_cast<double>(total), 1.0);
    return Meter{.title = "Memory",
                 .fraction = fraction,
                 .detail = wholePercent(std::round(fraction * 100)),
                 .warns = warnsAt(fraction),
                 .tooltip = bytes(used) + " of " + bytes(total) + " used"};
}

Meter diskMeter(std::uint64_t used, std::uint64_t total)
{
    if (total == 0)
        return unknownMeter("Disk");
    const double fraction = std::min(static_cast<double>(used) / static_cast<double>(total), 1.0);
    const std::uint64_t free = used < total ? total - used : 0;
    return Meter{.title = "Disk", .fraction = fraction, .detail = bytes(free) + " free", .warns = warnsAt(fraction)};
}

Meter batteryMeter(const Wire::Battery& battery)
{
    const auto percent = boundedPercent(battery.percent);
    const std::string mark = battery.charging ? std::string(chargingMark) : std::string();
    if (!percent) {
        Meter meter = unknownMeter("Battery");
        meter.detail += mark;
        return meter;
    }
    return Meter{.title = "Battery",
                 .fraction = *percent / 100,
                 .detail = wholePercent(std::trunc(*percent)) + mark,
                 .warns = *percent < lowBattery};
}

std::vector<Meter> meters(const Wire::Health& health)
{
    std::vector<Meter> row{cpuMeter(health.cpu), memoryMeter(health.memUsed, health.memTotal),
                           diskMeter(health.diskUsed, health.diskTotal)};
    if (health.battery)
        row.push_back(batteryMeter(*health.battery));
    return row;
}

SessionAccess sessionAccess(const std::optional<Wire::Member>& me, const Wire::Machine& machine,
                            const Wire::LiveSession& live)
{
    if (ownsMachine(me, machine))
        return SessionAccess{.sharedWithMe = std::nullopt, .openable = true};
    std::optional<Wire::SessionShare> mine;
    if (me && !me->login.empty() && live.shares) {
        const auto found = std::find_if(live.shares->begin(), live.shares->end(),
                                        [&](const Wire::SessionShare& share) { return share.login == me->login; });
        if (found != live.shares->end())
            mine = *found;
    }
    const bool openable = isAdmin(me) || mine.has_value();
    return SessionAccess{.sharedWithMe = std::move(mine), .openable = openable};
}

std::optional<std::string> sessionTooltip(const SessionAccess& access, const Wire::Machine& machine,
                                          const Wire::LiveSession& live, bool taskFound, std::string_view home)
{
    if (!access.openable)
        return "Only " + machine.owner + " or an admin can open it; ask " + machine.owner + " to share it with you.";
    if (!taskFound)
        return std::nullopt;
    return LiveSessionRules::homeAbbreviated(live.session.cwd, home);
}

std::string_view noSessionsText(bool online)
{
    return online ? "No sessions running." : "Sessions on this machine show up when it's back.";
}

bool canSignIn(const std::optional<Wire::Member>& me, const Wire::Machine& machine, const Wire::AgentInstall& agent,
               bool signInHeld)
{
    return ownsMachine(me, machine) && agent.name == "codex" && !agent.loggedIn && !signInHeld;
}

std::string agentPillTooltip(const Wire::AgentInstall& agent, std::string_view title, bool canSignIn)
{
    const std::string name(title);
    if (agent.loggedIn)
        return name + " is signed in";
    if (canSignIn)
        return "Sign " + name + " in on this machine with a one-time code";
    return name + " isn't signed in on this machine";
}

std::vector<std::string> newSessionAgents(const Wire::Machine& machine)
{
    std::vector<std::string> agents{"shell"};
    if (machine.health)
        for (const auto& agent : machine.health->agents)
            agents.push_back(agent.name);
    return agents;
}

} // namespace MachineSectionRules
