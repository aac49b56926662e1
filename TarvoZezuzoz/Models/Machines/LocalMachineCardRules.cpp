#include <TarvoZezuzoz/Models/Machines/LocalMachineCardRules.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <algorithm>
#include <cmath>

namespace LocalMachineCardRules {

namespace {

std::string percentText(double fraction)
{
    return std::to_string(percent(fraction));
}

void addAccountMeters(std::vector<Meter>& meters, const UsageLimit& limit, const std::vector<UsageAccount>& accounts)
{
    const auto account = std::ranges::find(accounts, limit.accountID, &UsageAccount::id);
    if (account == accounts.end())
        return;
    if (const UsageWindow* window = UsageSummary::sessionWindow(*account); limit.session && window)
        meters.push_back({"5h", window->used, *limit.session});
    if (const UsageWindow* window = UsageSummary::weekWindow(*account); limit.weekly && window)
        meters.push_back({"Week", window->used, *limit.weekly});
}

} // namespace

StatusChip statusChip(const Machine& machine)
{
    using Tint = StatusChip::Tint;
    if (const auto* offline = std::get_if<Machine::Offline>(&machine.status))
        return {"Offline · " + offline->since, Tint::cancelled};
    if (std::holds_alternative<Machine::OnBattery>(machine.status))
        return {"On battery", Tint::awaitingApproval};
    if (std::holds_alternative<Machine::Sleeping>(machine.status))
        return {"Asleep", Tint::textFaint};
    return {"Online", Tint::merged};
}

bool isAwake(const Machine& machine)
{
    return std::holds_alternative<Machine::Online>(machine.status) || std::holds_alternative<Machine::OnBattery>(machine.status);
}

bool isAsleep(const Machine& machine)
{
    return std::holds_alternative<Machine::Sleeping>(machine.status);
}

bool isOffline(const Machine& machine)
{
    return std::holds_alternative<Machine::Offline>(machine.status);
}

std::string_view kindSymbol(Machine::Kind kind)
{
    switch (kind) {
    case Machine::Kind::laptop: return "laptopcomputer";
    case Machine::Kind::desktop: return "macstudio";
    case Machine::Kind::mini: return "macmini";
    }
    return "laptopcomputer";
}

int percent(double fraction)
{
    // A fraction such as 0.29 times 100 lands just under 29 in binary; the nudge keeps it 29 while
    // 0.857 still shows 85.
    constexpr double representationError = 1e-9;
    const double scaled = fraction * 100;
    if (!std::isfinite(scaled))
        return 0;
    const double whole = std::trunc(scaled + std::copysign(representationError, scaled));
    return static_cast<int>(std::clamp(whole, -1000.0, 1000.0));
}

bool over(double value, double cap)
{
    return value >= cap;
}

std::string ownerText(const Machine& machine, bool mine)
{
    return (mine ? std::string("Yours") : machine.ownerPossessive(false, {})) + " · " + machine.model;
}

bool showsPauseMenu(const Machine& machine, bool mine)
{
    return mine && isAwake(machine);
}

bool showsResume(const Machine& machine, bool mine)
{
    return mine && isAwake(machine) && machine.pause;
}

std::string pausedText(const Machine::Pause& pause)
{
    std::string text = "Not taking new work";
    text += pause.until ? " until " + *pause.until : std::string(" until you resume");
    text += ". ";
    text += pause.handedOff ? "Teammates' sessions were handed off; yours finish here." : "Running sessions finish their tasks here.";
    return text;
}

std::string limitNotice(const Machine& machine, const std::string& hit, bool mine)
{
    std::string text = "At its usage limit: " + hit + ". ";
    if (machine.limitScope == UsageLimit::Scope::team)
        text += "Only " + machine.ownerPossessive(mine, "your") + " own tasks start.";
    else
        text += "Not starting new work.";
    return text;
}

bool heavyLoad(const Machine& machine)
{
    return over(machine.load, machine.loadCap);
}

std::string heavyLoadNotice(const Machine& machine)
{
    return "Under heavy load (" + percentText(machine.load) + "%, limit " + percentText(machine.loadCap) + "%). Not picking up team work.";
}

std::vector<Meter> meters(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    std::vector<Meter> result{{"Load", machine.load, machine.loadCap}};
    for (const UsageLimit& limit : machine.limits)
        addAccountMeters(result, limit, accounts);
    return result;
}

std::string meterValue(const Meter& meter)
{
    return percentText(meter.value) + "%";
}

std::string meterCap(const Meter& meter)
{
    return "/ " + percentText(meter.cap);
}

std::string meterHelp(const Meter& meter)
{
    return meter.label + ": " + percentText(meter.value) + "% now. Stops taking " + (meter.label == "Load" ? "team " : "") + "work at "
           + percentText(meter.cap) + "%.";
}

std::string sharingDetail(const Machine& machine)
{
    return partText(std::size_t(machine.teamSlots), std::size_t(machine.capacity), "slot", "slots") + " · "
           + std::to_string(machine.capacity - machine.teamSlots) + " just for you";
}

bool canStepDown(const Machine& machine)
{
    return machine.teamSlots > 0;
}

bool canStepUp(const Machine& machine)
{
    return !stepUpRefusal(machine);
}

std::optional<std::string> stepUpRefusal(const Machine& machine)
{
    if (machine.capacity == 0)
        return "This machine has no slots";
    if (machine.teamSlots >= machine.capacity)
        return "Every slot is shared with the team";
    if (machine.teamSlots >= machine.capacity - machine.personalUsed())
        return "The other slots are running your own sessions";
    return std::nullopt;
}

LendExplanation lendExplanation(const Machine& machine)
{
    if (machine.lendIdle && std::holds_alternative<Machine::OnBattery>(machine.status))
        return {"Paused while on battery", true};
    return {"Team work can borrow your free slots, and gives them back when it finishes.", false};
}

std::string demoLinkText(const Machine& machine)
{
    return isOffline(machine) ? "Bring back online (demo)" : "Simulate going offline (demo)";
}

std::string lockLine(const Machine& machine)
{
    return partText(std::size_t(machine.teamSlots), std::size_t(machine.capacity), "slot", "slots") + " shared with the team. Only "
           + machine.owner.firstName() + " can change that.";
}

} // namespace LocalMachineCardRules
