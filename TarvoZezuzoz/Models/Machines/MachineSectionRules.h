#pragma once

// What a live machine's card shows of its health, its agents and its sessions, worked out from the
// machine record and the signed-in member: the meters' texts and warnings, who may open a session
// and why not, which agents may be signed in from here, and the new-session choices. Readings come
// from the machine's runner as they are: a reading that is not a number, out of its range or not
// reported at all shows as unknown or clamped, never as a wrapped or undefined value.

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Usage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MachineSectionRules {

// Shown in place of a reading the machine did not give as a usable number.
inline constexpr std::string_view unknownReading = "\u2014";
// The charging mark after a battery's percentage: a space, a high-voltage sign, text presentation.
inline constexpr std::string_view chargingMark = " \u26A1\uFE0E";
// Above this share of use a meter warns.
inline constexpr double warnAbove = 0.85;
// Below this charge in percent the battery warns.
inline constexpr double lowBattery = 20;

// A byte count in gibibytes, named so: whole ones from 100 up, one decimal below ("0.0 GiB", "150 GiB").
std::string bytes(std::uint64_t value);

struct Meter {
    std::string title;
    // How much of the bar is filled, 0 to 1.
    double fraction = 0;
    std::string detail;
    bool warns = false;
    std::optional<std::string> tooltip;
    friend bool operator==(const Meter&, const Meter&) = default;
};

Meter cpuMeter(double cpu);
Meter memoryMeter(std::uint64_t used, std::uint64_t total);
Meter diskMeter(std::uint64_t used, std::uint64_t total);
Meter batteryMeter(const Wire::Battery& battery);
// CPU, memory, disk, and the battery when the machine has one, in that order.
std::vector<Meter> meters(const Wire::Health& health);


// Whether the signed-in member may open a session, and the share that lets them when it is a share.
struct SessionAccess {
    std::optional<Wire::SessionShare> sharedWithMe;
    bool openable = false;
    friend bool operator==(const SessionAccess&, const SessionAccess&) = default;
};
SessionAccess sessionAccess(const std::optional<Wire::Member>& me, const Wire::Machine& machine,
                            const Wire::LiveSession& live);
// The row's help: its folder when it may be opened and its task is known, none when it may be opened
// otherwise, and who to ask when it may not.
std::optional<std::string> sessionTooltip(const SessionAccess& access, const Wire::Machine& machine,
                                          const Wire::LiveSession& live, bool taskFound, std::string_view home);
// The one line shown when the machine runs no session.
std::string_view noSessionsText(bool online);

// The member owns the machine, the agent is "codex", it is not signed in and no sign-in is under way.
bool canSignIn(const std::optional<Wire::Member>& me, const Wire::Machine& machine, const Wire::AgentInstall& agent,
               bool signInHeld);
// `title` is the agent's display title.
std::string agentPillTooltip(const Wire::AgentInstall& agent, std::string_view title, bool canSignIn);

// What the new-session menu offers: "shell", then every agent the machine reports, in its order.
std::vector<std::string> newSessionAgents(const Wire::Machine& machine);

} // namespace MachineSectionRules
