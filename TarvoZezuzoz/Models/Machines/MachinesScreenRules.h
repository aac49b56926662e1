#pragma once

// What the signed-in machines screen shows, worked out from the live records: whether it lays out
// narrow, the counts over its cards, the tasks waiting for a slot and which of them may be started
// at once, the session a new-session request turned into, and the session opened at start-up.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/Machines/StatPill.h>

#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Task.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace MachinesScreenRules {

// Below this much room for the column, the cards stack in one column with the narrow padding.
inline constexpr double narrowBelow = 960;
// The task panel takes room only from windows at least this wide.
inline constexpr double panelFromWindow = 1180;
inline constexpr double panelWidth = 380;

bool isNarrow(double windowWidth, double sidebarSpace, bool taskPanelVisible);
int sidePadding(bool narrow);
int cardColumns(bool narrow);

// "The machines enrolled in <org>. ..."; an empty organisation reads "this factory".
std::string subtitle(std::string_view org);

// The counts of the row over the cards. Sessions of offline machines count nowhere.
struct Stats {
    int online = 0;
    int machines = 0;
    int sessions = 0;
    int waiting = 0;
    int unexpected = 0;
    friend bool operator==(const Stats&, const Stats&) = default;
};
Stats stats(const std::vector<Wire::Machine>& machines, const std::vector<Wire::EndCause>& endCauses);
// A session that ended by itself or by someone's hand ended as expected; every other cause did not.
bool endedUnexpectedly(const Wire::EndCause& cause);

enum class StatTone { online, sessions, waiting, unexpected };
using StatPill = StatPillOf<StatTone>;
// The pills left to right; the waiting and unexpected ones only when they count something.
std::vector<StatPill> statPills(const Stats& stats);

// Tasks with no worker that say what they wait for, the least recently updated first; equal times
// keep the list's order.
std::vector<const Wire::Task*> waitingQueue(const std::vector<const Wire::Task*>& tasks);
// "Waiting for a slot · <count>".
std::string queueTitle(std::size_t count);
// Only a planning or building task held back for want of a "free slot" (as written) may be started
// over the machine's slot count.
bool offersRunNow(const Wire::Task& task);

// The first session of `machine` not among `known`, in the machine's order.
std::optional<std::string> newSession(const Wire::Machine& machine, const std::set<std::string>& known);
// The ids of the machine's sessions.
std::set<std::string> sessionIDs(const Wire::Machine& machine);

// The first session of the first machine that has one, online or not: machine id and session id.
struct SessionRef {
    std::string machine;
    std::string session;
    friend bool operator==(const SessionRef&, const SessionRef&) = default;
};
std::optional<SessionRef> firstSession(const std::vector<Wire::Machine>& machines);

// The start-up request: only the exact value "first" asks to open the first session.
inline constexpr std::string_view liveSessionKey = "liveSession";
bool opensFirstSession(const std::optional<std::string>& value);

} // namespace MachinesScreenRules
