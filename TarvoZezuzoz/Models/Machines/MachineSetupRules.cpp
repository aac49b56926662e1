#include <TarvoZezuzoz/Models/Machines/MachineSetupRules.h>

#include <TarvoZezuzoz/Models/Machines/AccountLimitRules.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <algorithm>

namespace MachineSetupRules {

namespace {

int sessionCount(const Machine& machine)
{
    return static_cast<int>(machine.sessions.size());
}

std::string percentText(double fraction)
{
    std::string text = std::to_string(AccountLimitRules::percent(fraction));
    text += '%';
    return text;
}

std::string reachesClause(const char* window, double cap, const UsageWindow& now)
{
    std::string text = window;
    text += " reaches ";
    text += percentText(cap);
    text += " (now ";
    text += percentText(now.used);
    text += ')';
    return text;
}

std::vector<std::string> clauses(const UsageAccount& account, const UsageLimit& limit)
{
    std::vector<std::string> found;
    if (const UsageWindow* window = UsageSummary::sessionWindow(account); window && limit.session)
        found.push_back(reachesClause("the 5-hour session", *limit.session, *window));
    if (const UsageWindow* window = UsageSummary::weekWindow(account); window && limit.weekly)
        found.push_back(reachesClause("the week", *limit.weekly, *window));
    return found;
}

} // namespace

int StepRange::clamped(int value) const
{
    return std::clamp(value, lowest, highest);
}

StepRange sessionsRange(const Machine& machine)
{
    const int running = sessionCount(machine);
    return {std::max(1, running), std::max(usualMostSessions, running)};
}

StepRange teamSlotsRange(const Machine& machine)
{
    return {0, std::max(0, machine.capacity - machine.personalUsed())};
}

void setCapacity(Machine& machine, int value)
{
    machine.capacity = sessionsRange(machine).clamped(value);
    machine.teamSlots = teamSlotsRange(machine).clamped(machine.teamSlots);
}

void setTeamSlots(Machine& machine, int value)
{
    machine.teamSlots = teamSlotsRange(machine).clamped(value);
}

void setLoadCap(Machine& machine, double value)
{
    machine.loadCap = AccountLimitRules::sliderValue(value, lowestLoadCap, highestLoadCap);
}

std::string title(const MachineSheet& sheet, const std::string& openedID)
{
    if (sheet.isNew())
        return "Set up this computer";
    std::string text = "Edit ";
    text += openedID;
    return text;
}

std::string primaryTitle(const MachineSheet& sheet)
{
    return sheet.isNew() ? "Add machine" : "Save";
}

std::string sessionsDetail(const MachineSheet& sheet, const Machine& machine)
{
    if (sheet.isNew())
        return "Suggested 3 for 48 GB of memory";
    std::string text = std::to_string(machine.sessions.size());
    text += " running now";
    return text;
}

std::string teamSlotsDetail(const Machine& machine)
{
    std::string text = std::to_string(machine.capacity - machine.teamSlots);
    text += " stay just for you";
    return text;
}

std::string loadCapText(const Machine& machine)
{
    return percentText(machine.loadCap);
}

bool overLoadCap(const Machine& machine)
{
    return machine.load >= machine.loadCap;
}

std::string loadNote(const MachineSheet& sheet, const Machine& machine)
{
    std::string text = "Load right now: ";
    text += percentText(machine.load);
    if (!sheet.isNew() && overLoadCap(machine))
        text += " · not taking team work";
    return text;
}

std::string scopeNote(UsageLimit::Scope scope)
{
    return scope == UsageLimit::Scope::team ? "Your own tasks keep running past the limit; only teammates' work stops."
                                            : "Your own tasks and teammates' both stop at the limit.";
}

std::vector<LimitAccount> limitAccounts(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    std::vector<LimitAccount> found;
    for (std::size_t index = 0; index < machine.limits.size(); ++index) {
        const auto account = std::ranges::find(accounts, machine.limits[index].accountID, &UsageAccount::id);
        if (account != accounts.end())
            found.push_back({index, *account});
    }
    return found;
}

std::string summaryLine(const UsageAccount& account, const UsageLimit& limit)
{
    const std::vector<std::string> found = clauses(account, limit);
    if (found.empty())
        return {};
    std::string text = AccountLimitRules::productName(account.product);
    text += ": when ";
    for (std::size_t index = 0; index < found.size(); ++index) {
        if (index > 0)
            text += " or ";
        text += found[index];
    }
    return text;
}

Summary summary(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    Summary result;
    for (const LimitAccount& known : limitAccounts(machine, accounts))
        if (std::string line = summaryLine(known.account, machine.limits[known.limit]); !line.empty())
            result.lines.push_back(std::move(line));
    if (result.lines.empty()) {
        result.headline = "No limits: the factory can use all of your plan on this machine.";
        return result;
    }
    result.headline = machine.id;
    result.headline += " stops taking new work";
    return result;
}

Machine followingLive(const Machine& edited, const Machine& live)
{
    Machine result = live;
    result.id = edited.id;
    result.lendIdle = edited.lendIdle;
    result.limits = edited.limits;
    result.limitScope = edited.limitScope;
    result.loadCap = edited.loadCap;
    result.teamSlots = edited.teamSlots;
    setCapacity(result, edited.capacity);
    return result;
}

} // namespace MachineSetupRules
