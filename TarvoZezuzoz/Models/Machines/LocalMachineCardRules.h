#pragma once

// What the card of a local machine shows, derived from the machine alone: its status chip, the
// owner line, which guards and controls are there, the texts of its notices, its meters, the
// sharing stepper and the demo link. `mine` says the machine is the person's own.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalMachineCardRules {

struct StatusChip {
    enum class Tint { merged, awaitingApproval, textFaint, cancelled };
    std::string label;
    Tint tint = Tint::merged;

    friend bool operator==(const StatusChip&, const StatusChip&) = default;
};
// "Online", "On battery", "Asleep", "Offline · 7m".
StatusChip statusChip(const Machine& machine);

// Online or on battery: the machine can take work, so its guards and pause menu show.
bool isAwake(const Machine& machine);
bool isAsleep(const Machine& machine);
bool isOffline(const Machine& machine);

// "laptopcomputer", "macstudio", "macmini".
std::string_view kindSymbol(Machine::Kind kind);

// A fraction as a whole percent, truncated toward zero.
int percent(double fraction);
// At or above its cap.
bool over(double value, double cap);

// "Yours · Mac mini · M4 Pro", "Oskar's · Mac Studio · M3 Ultra".
std::string ownerText(const Machine& machine, bool mine);

bool showsPauseMenu(const Machine& machine, bool mine);
bool showsResume(const Machine& machine, bool mine);

// "Not taking new work until 1:15 AM. Running sessions finish their tasks here."
std::string pausedText(const Machine::Pause& pause);
// "At its usage limit: <hit>. Only your own tasks start." for the text `DemoOrganisation::limitHit` gave.
std::string limitNotice(const Machine& machine, const std::string& hit, bool mine);
bool heavyLoad(const Machine& machine);
// "Under heavy load (88%, limit 80%). Not picking up team work."
std::string heavyLoadNotice(const Machine& machine);

struct Meter {
    std::string label;
    double value = 0;
    double cap = 0;

    friend bool operator==(const Meter&, const Meter&) = default;
};
// The load meter, then each limit's "5h" and "Week" meters where its account reports that window;
// a limit whose account is not among `accounts` shows none.
std::vector<Meter> meters(const Machine& machine, const std::vector<UsageAccount>& accounts);
// "64%" and "/ 85".
std::string meterValue(const Meter& meter);
std::string meterCap(const Meter& meter);
// "Load: 64% now. Stops taking team work at 85%."
std::string meterHelp(const Meter& meter);

// "1 of 3 slots · 2 just for you".
std::string sharingDetail(const Machine& machine);
bool canStepDown(const Machine& machine);
bool canStepUp(const Machine& machine);
// Why the team may have no further slot: every slot is shared already, or the rest run the owner's
// own work (lent sessions sit in personal slots); none while one is free.
std::optional<std::string> stepUpRefusal(const Machine& machine);

struct LendExplanation {
    std::string text;
    // Drawn as a warning: lending waits while the machine is on battery.
    bool warning = false;

    friend bool operator==(const LendExplanation&, const LendExplanation&) = default;
};
LendExplanation lendExplanation(const Machine& machine);

// "Bring back online (demo)" for an offline machine, else "Simulate going offline (demo)".
std::string demoLinkText(const Machine& machine);
// "2 of 4 slots shared with the team. Only Oskar can change that."
std::string lockLine(const Machine& machine);

} // namespace LocalMachineCardRules
