#pragma once

// The palette's task search, kept across keystrokes: the kit's task index over the shown tasks,
// synced again only when the task list's revision changes, so a keystroke that extends the query
// looks again only at the tasks the previous one could still match. A change that keeps the tasks
// in their places changes the index only for the tasks that show something else.

#include <TarvoZezuzoz/Models/CommandPalette.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/SearchRank.h>
#include <TarvoKit/Wire/Task.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

class PaletteTaskSearch {
public:
    // Follows `tasks` when `revision` differs from the one last synced; the list must stay where it
    // is until the next call.
    void sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision);

    // The positions in the synced list of the first `limit` tasks the words match whose facts
    // `keep` accepts (every task without it), best first, equal scores in list order, with their scores:
    // what `SearchRank::taskScore` gives each task.
    std::vector<CommandPaletteModel::RankedTask> rank(const std::vector<std::string>& words,
                                                      std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                                      const CommandPaletteModel::TaskKeep& keep = {});

    // The ranker to hand the palette's model.
    CommandPaletteModel::TaskRanker ranker();

private:
    bool followInPlace(const std::vector<ZezuzozTask>& tasks);
    void rebuild(const std::vector<ZezuzozTask>& tasks);
    CommandPaletteModel::TaskFacts factsAt(std::size_t position, TaskState state) const;
    std::size_t positionOf(const Wire::Task& task) const;

    SearchRank::TaskIndex m_index;
    // What the index points into: each shown task's id, title, goal name, state and owner's handle.
    std::vector<Wire::Task> m_shadow;
    // What the filters read of each, side by side, pointing into the shadow.
    std::vector<CommandPaletteModel::TaskFacts> m_facts;
    std::optional<std::uint64_t> m_revision;
};
