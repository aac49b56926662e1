#pragma once

// The palette's task search, kept across keystrokes: the kit's task index over the shown tasks,
// synced again only when the task list's revision changes, so a keystroke that extends the query
// looks again only at the tasks the previous one could still match. A change that keeps the tasks
// in their places changes the index only for the tasks that show something else: the tasks told
// as updated when every change since the last sync was told, else any whose shown facts differ.
// Indexing every task again is built on a worker from a copy of what the tasks show, ahead of the
// palette's opening, and adopted only while the list is still at the revision it was copied at.

#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/SearchRank.h>
#include <TarvoKit/Wire/Enums.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PaletteTaskSearch {
public:
    // What the search reads of one task, copied so that a worker can index it while the list changes.
    struct Shown {
        std::string id;
        std::string title;
        std::string goalName;
        TaskState state = TaskState::drafting;
        std::string owner;
    };
    // What the index reads of a shown task, the goal as its name, and the owner's handle the filters
    // read: a few strings where a whole protocol task, mostly empty, took over a kilobyte a task.
    struct Shadow {
        std::string id;
        std::string title;
        std::string goal;
        Wire::TaskState state = Wire::TaskState::drafting;
        std::string owner;
    };
    static std::vector<Shown> shownOf(const std::vector<ZezuzozTask>& tasks);
    // Copies on from the first task `shown` lacks, at most `most` tasks.
    static void addShown(const std::vector<ZezuzozTask>& tasks, std::vector<Shown>& shown, std::size_t most);
    // A search over `shown`, synced at `revision`.
    static PaletteTaskSearch built(std::vector<Shown> shown, std::uint64_t revision);

    // Takes `built` in place of this search when this one is not synced at `current` and `built` was
    // built at `current`, or from the copy taken last when the list has only changed in place since;
    // the next sync then looks again only at the tasks told as updated. A search built for a list
    // reshaped since is dropped. Says whether it was taken; either way, what was kept since the copy goes.
    bool adopt(PaletteTaskSearch&& built, std::uint64_t current);
    // A copy of the list for a worker was taken, beginning at `revision`: the tasks updated in place
    // from then on are kept for the search built from it, so that a live feed's updates do not make
    // the copy start again; a change that reshapes the list makes it stale.
    void copyTaken(std::uint64_t revision);
    // The list was reshaped since the last copy was taken, or none was.
    bool copyStale() const;
    // The next sync indexes every task again: nothing was synced yet, or tasks were added,
    // removed or moved since.
    bool needsRebuild() const;
    // The revision last synced or adopted.
    std::optional<std::uint64_t> revision() const;

    // Follows `tasks` when `revision` differs from the one last synced; the list must stay where it
    // is until the next call.
    void sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision);
    // Hears one change of the list, which brought it to `revision`.
    void follow(const ListChanges& changes, std::uint64_t revision);

    // The positions in the synced list of the first `limit` tasks the words match whose facts
    // `keep` accepts (every task without it), best first, equal scores in list order, with their scores:
    // what `SearchRank::taskScore` gives each task.
    std::vector<CommandPaletteModel::RankedTask> rank(const std::vector<std::string>& words,
                                                      std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                                      const CommandPaletteModel::TaskKeep& keep = {});

    // The ranker to hand the palette's model.
    CommandPaletteModel::TaskRanker ranker();

private:
    // The tasks updated in place since the synced revision, when every change since was told and
    // none moved, added or removed a task.
    struct Told {
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        std::vector<std::string> updated;
    };

    bool followTold(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision);
    bool followInPlace(const std::vector<ZezuzozTask>& tasks);
    void refresh(std::size_t position, const ZezuzozTask& task);
    void rebuild(std::vector<Shown> shown);
    CommandPaletteModel::TaskFacts factsAt(std::size_t position, TaskState state) const;

    std::size_t positionOf(const Shadow& task) const;

    SearchRank::BasicTaskIndex<Shadow> m_index;
    // What the index points into: each shown task's id, title, goal name, state and owner's handle.
    std::vector<Shadow> m_shadow;
    // What the filters read of each, side by side, pointing into the shadow.
    std::vector<CommandPaletteModel::TaskFacts> m_facts;
    // Each shadow's position by its id, pointing into the shadow.
    boost::unordered_flat_map<std::string_view, std::size_t> m_positions;
    std::optional<std::uint64_t> m_revision;
    std::optional<Told> m_told;
    // The tasks updated in place since the last copy was taken, none once the list was reshaped.
    std::optional<Told> m_sinceCopy;
    // A change since the last sync was not one `m_told` can carry.
    bool m_untold = false;
    // A change since the last sync added, removed or moved tasks.
    bool m_reshaped = false;
    // Two shown tasks share an id: a told id does not say which of them changed.
    bool m_idsRepeat = false;
};
