#pragma once

// What a live machine's card shows and offers, worked out from the machine as the factory reports
// it: whose it is, the header's lines and status chip, the factory slots and the pause, the tags,
// the more menu's items and the messages they send, and what a rename may be. Whether the viewer
// owns or manages a machine goes by member login, never by a shown name, and a member without a
// login owns nothing.

#include <TarvoZezuzoz/Models/MachineOwnership.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MachineCardRules {

// The parts of a runner's update phase the card looks at.
enum class UpdateStage { current, restarting, busy, other };

// How long ago a moment in milliseconds since 1970 was: "now", or a whole number of minutes, hours
// or days followed by "m", "h" or "d". Moments in the future are "now".
std::string relative(std::uint64_t millis, std::chrono::system_clock::time_point now);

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
