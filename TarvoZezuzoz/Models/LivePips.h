#pragma once

// A machine's live sessions as small dots, coloured by what each agent does; or, in the shared
// form, the machine's slots teammates may use, filled where a teammate's session runs. The count
// comes from the server, so only so many dots are drawn and the rest is told as a number.

#include <TarvoKit/Client/TaskList.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Task.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LivePipRules {

// The owner of the task with this id; none when no task has it.
using TaskOwner = std::function<std::optional<std::string>(std::string_view taskID)>;
// The owner lookup over a list of tasks: the first task with the id. The list must outlive it.
TaskOwner ownersIn(const std::vector<Wire::Task>& tasks);
TaskOwner ownersIn(const TaskList& tasks);

enum class Tone { faint, building, awaitingApproval, merged, drafting };
enum class Shape { ring, filled, openSlot };

struct Pip {
    Shape shape = Shape::filled;
    Tone tone = Tone::drafting;
    friend bool operator==(const Pip&, const Pip&) = default;
};

struct Row {
    std::vector<Pip> pips;
    // Pips left undrawn beyond the cap, told as "+N".
    std::uint64_t more = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

inline constexpr std::size_t sessionPips = 6;
// The most slots drawn in the shared form.
inline constexpr std::size_t sharedPipCap = 12;

// The sessions, in order, that serve someone other than the machine's owner: on a teammate's task,
// on no task, or on a task not known.
std::vector<Wire::LiveSession> teamSessions(const Wire::Machine& machine, const TaskOwner& ownerOf);
// The machine's slots shared with teammates.
std::uint64_t sharedCount(const Wire::Machine& machine, const TaskOwner& ownerOf);
Tone tone(const Wire::Machine& machine, const Wire::LiveSession& session);

Row sessionRow(const Wire::Machine& machine);
Row sharedRow(const Wire::Machine& machine, const TaskOwner& ownerOf);

} // namespace LivePipRules
