#pragma once

// Fuzzy ranking of search results: a query becomes case-folded words, each word is scored against
// a candidate's text fields on a fixed ladder of match kinds, candidates that miss any word drop
// out, and the rest are ordered by score, ties in input order. Texts are compared by user-perceived
// characters (grapheme clusters), canonically equivalent spellings alike, letter case ignored.

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Task.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SearchRank {

template <class T>
struct Ranked {
    T item;
    std::int64_t score = 0;
    friend bool operator==(const Ranked&, const Ranked&) = default;
};

// The query's words: case-folded, split at every Unicode white space character; punctuation stays
// inside its word.
std::vector<std::string> words(std::string_view query);

// One word against one field: 1000 when equal, 800 for a prefix, 600 when a part of the field
// (split at characters that are neither letters nor numbers) starts with it, 400 when contained,
// else the fuzzy score.
std::optional<std::int64_t> fieldScore(std::string_view word, std::string_view field);

// The word's characters found in order, each at its first place after the previous one: 100 less
// 10 for every character of spread, at least 1; none for a word under two characters or a match
// spread over more than three times its length.
std::optional<std::int64_t> fuzzy(std::string_view word, std::string_view field);

// A candidate's score: per word the best of its primary fields, or half the best of its `also`
// fields when that is more, summed; none when any word scores below 1. No words score 0.
std::optional<std::int64_t> score(const std::vector<std::string>& words, const std::vector<std::string_view>& primary,
                                  const std::vector<std::string_view>& also = {});

// A task's score: per word the most of twice the id's score, the title's score and half of the
// goal's or state's; twice the sum, plus 1 for an unfinished task. No words score 1 for an
// unfinished task and 0 for a finished one.
std::optional<std::int64_t> taskScore(const std::vector<std::string>& words, std::string_view id, std::string_view title,
                                      std::string_view goal, std::string_view state, bool finished);

// Highest score first; equal scores keep their input order.
template <class T>
std::vector<Ranked<T>> ranked(std::vector<std::pair<T, std::int64_t>> scored)
{
    std::vector<Ranked<T>> result;
    result.reserve(scored.size());
    for (auto& [item, value] : scored)
        result.push_back({std::move(item), value});
    std::stable_sort(result.begin(), result.end(), [](const Ranked<T>& a, const Ranked<T>& b) { return a.score > b.score; });
    return result;
}

using GoalName = std::function<std::string(const std::string&)>;

// What the index reads of a task. A list of records that carry no more than these (an id, a title,
// a goal and a state) can be indexed as well as the protocol's tasks.
struct TaskText {
    const std::string& id;
    const std::string& title;
    const std::string& goal;
    const Wire::TaskState& state;
};

// The index over tasks of any record type, each known by its address.
class TaskIndexCore {
public:
    using Read = TaskText (*)(const void* task);
    using Keep = std::function<bool(const void* task)>;
    struct Best {
        std::vector<Ranked<const void*>> top;
        std::size_t count = 0;
    };

    TaskIndexCore();
    ~TaskIndexCore();
    TaskIndexCore(const TaskIndexCore&) = delete;
    TaskIndexCore& operator=(const TaskIndexCore&) = delete;
    TaskIndexCore(TaskIndexCore&&) noexcept;
    TaskIndexCore& operator=(TaskIndexCore&&) noexcept;

    // The tasks in the list's order, their fields read through `read` now and on later updates.
    void sync(const std::vector<const void*>& order, Read read, const GoalName& goalName);
    void update(std::size_t position, const GoalName& goalName);
    std::size_t size() const;
    Best best(std::string_view query, std::size_t limit, const Keep& keep);

private:
    struct Data;
    void syncOrder(const std::vector<const void*>& order, const GoalName& goalName);

    std::unique_ptr<Data> m_data;
    Read m_read = nullptr;
};

// Task search for a list that is searched again and again, a keystroke at a time. It keeps each
// task's folded fields, folding a task again only when its id, title, goal name or state changed,
// and a query that extends the previous one (each earlier word is spelt, in order, inside a new
// word) looks again only at the tasks the previous one could still match. Its results are those of
// `tasks` below, in the same order.
template <class Task>
class BasicTaskIndex {
public:
    // Follows the list after it changed: the tasks of `list`, in its order, which must stay where
    // they are until the next call. `goalName` gives the display name of a goal id and is asked
    // once per task.
    template <class List>
    void sync(const List& list, const GoalName& goalName)
    {
        std::vector<const void*> order;
        order.reserve(std::size(list));
        for (const Task& task : list)
            order.push_back(&task);
        m_core.sync(order, &fieldsOf, goalName);
    }

    // Follows one task of the synced list that changed where it is, at `position` in the list's
    // order: its id, title, goal and state are read again, and the rest of the index is kept.
    void update(std::size_t position, const GoalName& goalName) { m_core.update(position, goalName); }

    // The tasks that match the query, ranked. An empty query matches nothing, and the query after
    // it is searched afresh.
    std::vector<Ranked<const Task*>> search(std::string_view query) { return best(query, m_core.size()).top; }

    // The first `limit` of what `search` gives among the tasks `keep` accepts (every task without
    // it), and how many of those match in all. Only the tasks shown are put in order, so a short
    // query that matches most of the list costs no sort of all its matches.
    struct Best {
        std::vector<Ranked<const Task*>> top;
        std::size_t count = 0;
    };
    using Keep = std::function<bool(const Task&)>;
    Best best(std::string_view query, std::size_t limit, const Keep& keep = {})
    {
        TaskIndexCore::Keep keepTask;
        if (keep)
            keepTask = [&keep](const void* task) { return keep(*static_cast<const Task*>(task)); };
        TaskIndexCore::Best found = m_core.best(query, limit, keepTask);
        Best typed{{}, found.count};
        typed.top.reserve(found.top.size());
        for (const auto& [task, score] : found.top)
            typed.top.push_back({static_cast<const Task*>(task), score});
        return typed;
    }

private:
    static TaskText fieldsOf(const void* task)
    {
        const Task& held = *static_cast<const Task*>(task);
        return {held.id, held.title, held.goal, held.state};
    }

    TaskIndexCore m_core;
};

using TaskIndex = BasicTaskIndex<Wire::Task>;

// The tasks that match the query, ranked, pointing into `tasks`; `goalName` gives the display name
// of a goal id and is asked once per goal. An empty query matches nothing.
std::vector<Ranked<const Wire::Task*>> tasks(std::string_view query, const std::vector<Wire::Task>& tasks, const GoalName& goalName);

// The goals whose name or prefix match the query, ranked, pointing into `goals`. An empty query
// matches nothing.
std::vector<Ranked<const Wire::Goal*>> goals(std::string_view query, const std::vector<Wire::Goal>& goals);

} // namespace SearchRank
