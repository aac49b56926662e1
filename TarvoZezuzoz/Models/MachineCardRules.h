#pragma once

// What a live machine's card shows, worked out from the machine record and the signed-in member:
// whose it is, the header's lines and status chip, the factory slots and the pause, the tags, the
// more menu's items and the messages they send, what a rename may be; and of its health, its agents
// and its sessions: the meters' texts and warnings, who may open a session
// and why not, which agents may be signed in from here, and the new-session choices. Readings come
// from the machine's runner as they are: a reading that is not a number, out of its range or not
// reported at all shows as unknown or clamped, never as a wrapped or undefined value.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Usage.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MachineCardRules {

// Shown in place of a reading the machine did not give as a usable number.
inline constexpr std::string_view unknownReading = "\u2014";
// The charging mark after a battery's percentage: a space, a high-voltage sign, text presentation.
inline constexpr std::string_view chargingMark = " \u26A1\uFE0E";
// Above this share of use a meter warns.
inline constexpr double warnAbove = 0.85;
// Below this charge in percent the battery warns.
inline constexpr double lowBattery = 20;

// A byte count in binary gigabytes: whole ones from 100 up, one decimal below ("0.0 GB", "150 GB").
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

// The signed-in member owns the machine: its login is the machine's owner. A missing or empty login
// owns nothing.
bool owns(const std::optional<Wire::Member>& me, const Wire::Machine& machine);
bool isAdmin(const std::optional<Wire::Member>& me);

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

// The card's frame: its header, factory row, tags, more menu and rename.

// The parts of a runner's update phase the card looks at.
enum class UpdateStage { current, restarting, busy, other };

// How long ago a moment in milliseconds since 1970 was: "now", or a whole number of minutes, hours
// or days followed by "m", "h" or "d". Moments in the future are "now".
std::string relative(std::uint64_t millis, std::chrono::system_clock::time_point now);

// The owner, or an admin.
bool managesMachine(const std::optional<Wire::Member>& me, const Wire::Machine& machine);
bool hasBattery(const Wire::Machine& machine);

// "macOS" for exactly "macos", else every word with its first letter in capitals.
std::string systemLabel(std::string_view os);
// "Yours" or the owner's login, then the system and the runner's version, joined by " · ".
std::string ownerLine(const std::optional<Wire::Member>& me, const Wire::Machine& machine);

struct StatusChip {
    enum class Tone { offline, restarting, onBattery, online };
    std::string label;
    Tone tone = Tone::online;
    friend bool operator==(const StatusChip&, const StatusChip&) = default;
};
StatusChip statusChip(const Wire::Machine& machine, UpdateStage stage, std::chrono::system_clock::time_point now);
// An offline machine with no update under way is drawn faded.
bool isFaded(const Wire::Machine& machine, UpdateStage stage);
// The meters and the agents need a machine that is online and reports its health.
bool showsHealth(const Wire::Machine& machine);

// The slot pips and the line beside them. Pips past `maximumPips` are not drawn; the line still
// counts them all.
struct SlotPip {
    bool filled = false;
    bool teamSlot = false;
    friend bool operator==(const SlotPip&, const SlotPip&) = default;
};
struct FactorySlots {
    std::vector<SlotPip> pips;
    // Pips left undrawn, shown as a number after the drawn ones.
    std::uint64_t undrawn = 0;
    std::string text;
    friend bool operator==(const FactorySlots&, const FactorySlots&) = default;
};
inline constexpr std::uint64_t maximumPips = 24;
// Only sessions working on a task count.
std::uint64_t factorySessions(const Wire::Machine& machine);
FactorySlots factorySlots(const Wire::Machine& machine);

// Tasks placed on this machine that are not merged, cancelled or closed.
std::uint64_t finishingTasks(const std::vector<ZezuzozTask>& tasks, const std::string& machineID);
// The pause as the card tells it; `until` is the end time already written for the reader.
std::string pauseLabel(const Wire::MachineSettings& settings, std::uint64_t finishing, const std::optional<std::string>& until);
// A moment in milliseconds since 1970 as the locale's short time of day, in local time.
std::string shortTime(std::uint64_t millis);

struct TagChip {
    std::string tag;
    bool added = false;
    friend bool operator==(const TagChip&, const TagChip&) = default;
};
// The machine's tags in order; a tag its runner did not detect was added by its owner.
std::vector<TagChip> tagChips(const Wire::Machine& machine);
// The hover help of one chip.
std::string tagHelp(bool added, bool hidden);

// Some task worked on this machine belongs to a member other than the machine's owner.
bool teammatesWorkHere(const std::vector<ZezuzozTask>& tasks, const Wire::Machine& machine);
bool runnerBehind(const Wire::Machine& machine, const std::optional<std::string>& latest);

struct MenuItem {
    enum class Action {
        settings, rename, resume, pause, pauseInSettings, pauseNew, updateRunner, checkRunner, whatsNew, copyID, remove, divider
    };
    Action action = Action::divider;
    std::string title;
    bool enabled = true;
    bool destructive = false;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};
struct MenuInputs {
    std::optional<std::string> latest;
    bool hasReleases = false;
    UpdateStage stage = UpdateStage::current;
    bool teammatesWorkHere = false;
};
std::vector<MenuItem> menuItems(const Wire::Machine& machine, const MenuInputs& inputs);

// The message a pause or resume item sends: the machine's settings as reported, with only the
// pause changed. None for other items and for a machine without settings.
std::optional<Wire::ClientMessage> workMessage(const Wire::Machine& machine, MenuItem::Action action);

// What the rename field starts with: empty while the machine shows its id as its name.
std::string renameSeed(const Wire::Machine& machine);
inline constexpr std::size_t longestNickname = 64;
// Why a typed nickname cannot be sent; none when it can. An empty nickname goes back to the
// machine's own name and is sent.
std::optional<std::string> nicknameProblem(std::string_view typed);
// None while the nickname has a problem.
std::optional<Wire::ClientMessage> renameMessage(const Wire::Machine& machine, std::string_view typed);

std::string renameTitle(const Wire::Machine& machine);
std::string renameMessageText(const Wire::Machine& machine);
std::string removeTitle(const Wire::Machine& machine, std::string_view org);
inline constexpr std::string_view removeExplanation =
    "Its runner is disconnected and its token revoked. Sessions on it keep running in tmux there; enroll it again to bring it back.";

} // namespace MachineCardRules
