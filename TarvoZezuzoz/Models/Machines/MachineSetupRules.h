#pragma once

// The set-up sheet of one machine of the local model, as plain rules: the bounds of its steppers,
// how a step changes the working copy, the texts it shows (the summary of when the machine stops
// taking new work among them) and the machine a save stores.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <string>
#include <vector>

namespace MachineSetupRules {

inline constexpr int usualMostSessions = 8;
inline constexpr double lowestLoadCap = 0.5;
inline constexpr double highestLoadCap = 1.0;

// A stepper's closed range.
struct StepRange {
    int lowest = 0;
    int highest = 0;

    bool canStepDown(int value) const { return lowest < value; }
    bool canStepUp(int value) const { return value < highest; }
    int clamped(int value) const;

    friend bool operator==(const StepRange&, const StepRange&) = default;
};

// Never below the sessions running nor below one; up to eight, or to the sessions running when a
// machine already runs more.
StepRange sessionsRange(const Machine& machine);
// Up to the slots that personal and lent sessions leave free, so no running session loses its slot.
StepRange teamSlotsRange(const Machine& machine);

// Sessions at once within their range; team slots follow down so they never exceed the slots left.
void setCapacity(Machine& machine, int value);
void setTeamSlots(Machine& machine, int value);
// The load cap as the slider stores it: on a step of 0.05, from 0.5 to 1.
void setLoadCap(Machine& machine, double value);

// "Edit mbp-14" with the id the sheet opened on, "Set up this computer" for a new machine.
std::string title(const MachineSheet& sheet, const std::string& openedID);
std::string primaryTitle(const MachineSheet& sheet);
std::string sessionsDetail(const MachineSheet& sheet, const Machine& machine);
std::string teamSlotsDetail(const Machine& machine);
std::string loadCapText(const Machine& machine);
bool overLoadCap(const Machine& machine);
// The load now; an edited machine over its cap also says it takes no team work.
std::string loadNote(const MachineSheet& sheet, const Machine& machine);
std::string scopeNote(UsageLimit::Scope scope);

// The account each limit names, in the limits' order; limits on accounts not among `accounts` are
// left out.
struct LimitAccount {
    std::size_t limit = 0;
    UsageAccount account;
};
std::vector<LimitAccount> limitAccounts(const Machine& machine, const std::vector<UsageAccount>& accounts);

// When the machine stops taking new work: a headline and one line per limit on a known account
// whose caps meet windows the account reports. The scope of the limits does not change it.
struct Summary {
    std::string headline;
    std::vector<std::string> lines;

    friend bool operator==(const Summary&, const Summary&) = default;
};
std::string summaryLine(const UsageAccount& account, const UsageLimit& limit);
Summary summary(const Machine& machine, const std::vector<UsageAccount>& accounts);

// The working copy brought up to date with its machine as the model holds it now: what the sheet
// edits (name, slots, lending, load cap, limits and their scope) stays as set, everything else
// (sessions, status, load, pause, secrets) is the machine's own. Sessions that started meanwhile
// keep their slots.
Machine followingLive(const Machine& edited, const Machine& live);

} // namespace MachineSetupRules
