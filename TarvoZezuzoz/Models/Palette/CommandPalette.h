#pragma once

// The command palette's search: from what the person typed and what the app knows, the sections of
// rows to show, best match first; the goals of move mode; and the one flat list the highlight runs
// over. Pure functions of their arguments.

#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PaletteSection {
    enum class Kind { thisTask, recent, tasks, docs, goals, pages, actions, factories, settings, moveTargets };

    Kind kind = Kind::tasks;
    std::vector<PaletteItem> items;
    // The task of a "This task" or move-mode section.
    std::optional<std::string> taskID;

    // The kind's title, then " · " and the task id when the section is about a task.
    std::string title() const;

    friend bool operator==(const PaletteSection&, const PaletteSection&) = default;
};

namespace CommandPaletteModel {

// A typed query: free words, "goal:" and "state:" filters (the last of each counts) and "mine".
struct Query {
    std::vector<std::string> words;
    std::optional<std::string> goalFilter;
    std::optional<std::string> stateFilter;
    bool mineOnly = false;

    bool isEmpty() const { return words.empty() && !goalFilter && !stateFilter && !mineOnly; }
};
Query parse(std::string_view text);

// The task open in the panel or the full view, with the actions the palette offers for it.
struct OpenTask {
    std::string taskID;
    std::vector<TaskAction> actions;
};

// A goal the palette offers: found by its name, run by its id.
struct PaletteGoal {
    std::string id;
    std::string name;
};

// A task the words match: its position in the task list and its score.
struct RankedTask {
    std::size_t position = 0;
    std::int64_t score = 0;
};
// What a query's filters read of a task, in a few bytes a search can keep beside its index, so that
// filtering many matches never reaches into the tasks themselves.
struct TaskFacts {
    TaskState state = TaskState::drafting;
    std::string_view goalName;
    // The owner's GitHub handle; empty without one.
    std::string_view ownerHandle;

    static TaskFacts of(const ZezuzozTask& task);
};
// Whether a task with these facts may show.
using TaskKeep = std::function<bool(const TaskFacts& facts)>;
// The first `limit` of the tasks some words match that `keep` accepts, best first, equal scores
// in list order, scored as `SearchRank::taskScore` scores them: a search kept across keystrokes
// hands this in.
using TaskRanker = std::function<std::vector<RankedTask>(const std::vector<std::string>& words, std::size_t limit, const TaskKeep& keep)>;

// Everything but the tasks that the palette searches.
struct Candidates {
    std::vector<PaletteGoal> goals;
    std::vector<PalettePage> pages;
    std::vector<PaletteAction> actions;
    std::vector<PaletteDoc> docs;
    // The person, compared with task owners by login for "mine".
    Agent me;
    std::optional<OpenTask> openTask;
    std::vector<PaletteItem> recent;
    std::vector<PaletteZezuzoz> factories;
    std::vector<PaletteSettingsPane> panes;
    // Ranks the tasks for a query with words; without one the first `tasksScoredUnranked` tasks are
    // scored afresh.
    TaskRanker rankTasks;
};

// A query with words and no ranker scores this many tasks, the first of the list: every task of a
// large organisation scored on the window's thread held up the keystroke past a frame.
inline constexpr std::size_t tasksScoredUnranked = 2000;

// With nothing typed: this task's actions, five recent items, eight tasks (those waiting on the
// person first) and the main commands. Otherwise every kind ranked against the query; a filter
// leaves only tasks.
std::vector<PaletteSection> results(std::string_view query, const std::vector<ZezuzozTask>& tasks, const Candidates& candidates);
// One section of the goals a task can move to, those matching the query's words, in the given order;
// none when nothing matches.
std::vector<PaletteSection> moveTargets(std::string_view query, const std::string& taskID, const std::vector<PaletteGoal>& goals);
std::vector<PaletteItem> flatten(const std::vector<PaletteSection>& sections);

} // namespace CommandPaletteModel
