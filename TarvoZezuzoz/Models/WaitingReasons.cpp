#include <TarvoZezuzoz/Models/WaitingReasons.h>

#include <TarvoZezuzoz/Models/LocalDispatch.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/UsageLimitHit.h>

#include <boost/algorithm/string/join.hpp>

#include <algorithm>

namespace WaitingReasons {

namespace {

std::string_view holdupText(Holdup holdup)
{
    switch (holdup) {
    case Holdup::asleep: return " is asleep";
    case Holdup::offline: return " is offline";
    case Holdup::paused: return " is paused";
    case Holdup::atLimit: return " is at its usage limit";
    case Holdup::full: return " is full";
    }
    return " is full";
}

// The same holdup said of a machine already named: "it's full".
std::string_view pronounText(Holdup holdup)
{
    switch (holdup) {
    case Holdup::asleep: return "it's asleep";
    case Holdup::offline: return "it's offline";
    case Holdup::paused: return "it's paused";
    case Holdup::atLimit: return "it's at its usage limit";
    case Holdup::full: return "it's full";
    }
    return "it's full";
}

std::vector<std::string> reasonsOf(const std::vector<const Machine*>& machines, const std::vector<UsageAccount>& accounts)
{
    std::vector<std::string> reasons;
    for (const Machine* machine : machines)
        reasons.push_back(machineReason(*machine, accounts));
    return reasons;
}

std::vector<const Machine*> machinesWhere(const std::vector<Machine>& machines, const auto& keep)
{
    std::vector<const Machine*> kept;
    for (const Machine& machine : machines)
        if (keep(machine))
            kept.push_back(&machine);
    return kept;
}

std::string secretReason(const std::string& secret, const std::vector<Machine>& machines,
                         const std::vector<UsageAccount>& accounts)
{
    const auto holders = machinesWhere(machines, [&](const Machine& m) { return std::ranges::find(m.secrets, secret) != m.secrets.end(); });
    if (holders.empty())
        return "No machine has " + secret + ", so it waits until one is set up with it.";
    if (holders.size() == 1)
        return "Only " + holders.front()->id + " has " + secret + ", and " + std::string(pronounText(holdup(*holders.front(), accounts))) + ".";
    std::vector<std::string> ids;
    for (const Machine* holder : holders)
        ids.push_back(holder->id);
    return "Only " + boost::algorithm::join(ids, ", ") + " have " + secret + ": " + boost::algorithm::join(reasonsOf(holders, accounts), ", ") + ".";
}

// Would take teammates' work but for its load.
bool heldByLoad(const Machine& machine)
{
    if (!LocalDispatch::takesWork(machine) || machine.load < machine.loadCap)
        return false;
    const bool lends = std::holds_alternative<Machine::Online>(machine.status) && machine.lendIdle
        && LocalDispatch::freePersonal(machine) >= 1;
    return LocalDispatch::freeTeam(machine) >= 1 || lends;
}

std::string shareableReason(const std::string& whose, const std::string& reasons, const std::vector<Machine>& machines)
{
    const std::string busy = "Shareable, but " + whose + " machines are busy (" + reasons + ")";
    const auto loaded = std::ranges::find_if(machines, heldByLoad);
    if (loaded == machines.end())
        return busy + " and every team slot is taken.";
    return busy + ". " + loaded->id + " has a free team slot but is under heavy load ("
        + std::to_string(UsageLimitHit::wholePercent(loaded->load)) + "%), so it isn't taking team work.";
}

} // namespace

Holdup holdup(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    if (std::holds_alternative<Machine::Sleeping>(machine.status))
        return Holdup::asleep;
    if (std::holds_alternative<Machine::Offline>(machine.status))
        return Holdup::offline;
    if (machine.pause)
        return Holdup::paused;
    if (UsageLimitHit::firstReached(machine, accounts))
        return Holdup::atLimit;
    return Holdup::full;
}

std::string machineReason(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    return machine.id + std::string(holdupText(holdup(machine, accounts)));
}

std::string reason(const QueuedTask& queued, const ZezuzozTask* task, const std::vector<Machine>& machines,
                   const std::vector<UsageAccount>& accounts)
{
    if (!task)
        return "No task has the id " + queued.taskID + ", so it can't start.";
    if (queued.requires_)
        return secretReason(*queued.requires_, machines, accounts);
    const auto owners = machinesWhere(machines, [&](const Machine& m) { return LocalOwnership::isOwnOn(task->owner, m); });
    const std::string reasons = boost::algorithm::join(reasonsOf(owners, accounts), ", ");
    const std::string whose = LocalOwnership::whose(task->owner);
    if (!task->shareable)
        return "Not shareable, so it waits for " + whose + " machines: " + reasons + ".";
    return shareableReason(whose, reasons, machines);
}

} // namespace WaitingReasons
