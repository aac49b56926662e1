#pragma once

// The positions of each goal's tasks in the task list, found in one pass over the list and then kept
// through the changes that update tasks in place: a goal's page asks for its tasks after every
// update, and finding them walked every task of the organisation. A change that adds, removes or
// moves tasks leaves the next read to find them all again; a whole new list is placed when told.

#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/StringKeyTable.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GoalTaskPositions {
public:
    // Finds a task's position in the list as it is after a change, by its id; none when it is not there.
    using PositionOf = std::function<std::optional<std::size_t>(std::string_view id)>;

    // The positions of the tasks of `goalID` in `tasks`, the list at `revision` from the source
    // `live`, in list order.
    const std::vector<std::size_t>& of(std::string_view goalID, const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live);
    // Follows one change of the list to `revision`, the one after the revision last read or followed;
    // a change to the revision it already stands at was followed before.
    void follow(const ListChanges& changes, const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live,
                const PositionOf& positionOf);

private:
    void rebuild(const std::vector<ZezuzozTask>& tasks);
    std::uint32_t numberOf(const std::string& goalID);

    std::optional<std::pair<std::uint64_t, bool>> m_builtFor;
    StringKeyTable<std::uint32_t> m_goalNumbers;
    // Each task's goal, by its position, as a number of the table above.
    std::vector<std::uint32_t> m_goalOf;
    // Each goal's positions, by the goal's number, ascending.
    std::vector<std::vector<std::size_t>> m_positions;
};
