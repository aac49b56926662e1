#pragma once

// What one row of a machine's live sessions says: its title and detail line, the colour of its status
// dot, the badge of a session shared with the signed-in member, and how long ago it started.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/Sessions.h>

#include <cstdint>
#include <optional>
#include <string>

namespace LiveSessionRowRules {

struct Headline {
    std::string title;
    std::string detail;
    friend bool operator==(const Headline&, const Headline&) = default;
};

// The task's title with white space and line breaks trimmed from its ends; none for no task or a
// blank title.
std::optional<std::string> taskTitle(const ZezuzozTask* task);
// The task's title when it has one, else the agent's title; the detail is the activity's message,
// else its step, else "Interactive shell" for a shell, else what the state says.
Headline headline(const ZezuzozTask* task, const Wire::LiveSession& live);
// The session's state: its activity's, idle without one.
Wire::AgentState state(const Wire::LiveSession& live);
ColorPair statusColor(const Wire::AgentState& state);
// Only a working session's dot has a halo.
bool hasHalo(const Wire::AgentState& state);
// The detail is drawn in the waiting colour while the agent waits for someone.
bool detailWaits(const Wire::AgentState& state);

std::string shareBadge(const Wire::SessionShare& share);
std::string shareBadgeTooltip(const Wire::SessionShare& share);

// How long ago a moment was, both in milliseconds since 1970: "now" under a minute (and for a moment
// still to come), then whole minutes "m", hours "h" or days "d".
std::string relative(std::uint64_t moment, std::uint64_t now);

} // namespace LiveSessionRowRules
