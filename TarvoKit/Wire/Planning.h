#pragma once

// The factory's planning work around tasks and goals: AI drafts of a task, scouting runs over a
// goal, AI set-up runs of a repository, recurring or scheduled runs, and the member's explicit
// choice to follow a goal.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A goal an agent proposes when none of the existing ones fits an idea.
struct NewGoalIdea {
    std::string name;
    std::string summary;
    // Each "owner/name".
    std::vector<std::string> repos;
};
BOOST_DESCRIBE_STRUCT(NewGoalIdea, (), (name, summary, repos))

// One line of a drafting agent's transcript.
struct DraftLine {
    DraftLineKind kind = DraftLineKind::text;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(DraftLine, (), (kind, text))

struct Draft {
    // Chosen by the app when it asked for the draft.
    std::string id;
    std::string idea;
    std::string agent;
    DraftState state = DraftState::choosing;
    // The machine the agent runs on.
    std::optional<std::string> machine;
    std::optional<std::string> goal;
    // Further goals that fit the idea as well.
    std::vector<std::string> also;
    std::optional<NewGoalIdea> newGoal;
    std::optional<std::string> why;
    std::optional<std::string> title;
    std::optional<std::string> brief;
    std::vector<std::string> doneWhen;
    std::optional<std::string> progress;
    // A window of the transcript, oldest first: line i is line `logFrom` + i of the whole transcript.
    std::vector<DraftLine> log;
    std::uint64_t logFrom = 0;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(Draft, (),
    (id, idea, agent, state, machine, goal, also, newGoal, why, title, brief, doneWhen, progress, log, logFrom, error))

// What a set-up agent suggests for a repository, for an admin to review.
struct RepoSetupSuggestion {
    WorktreeScripts scripts;
    PromptAdditions prompts;
    std::vector<std::string> notes;
};
BOOST_DESCRIBE_STRUCT(RepoSetupSuggestion, (), (scripts, prompts, notes))

struct RepoSetupRun {
    std::string repo;
    // The member on whose machine the agent runs.
    std::string by;
    RepoSetupState state = RepoSetupState::running;
    // On the same clock as `updatedAt` of the repository's saved scripts.
    std::uint64_t startedAt = 0;
    std::optional<std::string> progress;
    std::optional<RepoSetupSuggestion> suggestion;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(RepoSetupRun, (), (repo, by, state, startedAt, progress, suggestion, error))

// A run looking through a goal for leftovers still worth doing.
struct ScoutRun {
    std::string goal;
    std::string by;
    ScoutState state = ScoutState::running;
    std::uint64_t startedAt = 0;
    // The tasks it drafted plans for.
    std::vector<std::string> tasks;
    std::optional<std::string> error;
};
BOOST_DESCRIBE_STRUCT(ScoutRun, (), (goal, by, state, startedAt, tasks, error))

// A recurring or one-off scheduled run that starts a new task in a goal.
struct Recurring {
    // Empty until first saved.
    std::string id;
    std::string goal;
    std::string title;
    std::string brief;
    std::optional<std::string> repo;
    std::string agent;
    // The interval in minutes; `unit` is only how it is shown and edited.
    std::uint32_t every = 0;
    RecurringUnit unit = RecurringUnit::weeks;
    std::uint64_t firstAt = 0;
    // Later runs keep the first run's time of day in this zone.
    std::string timeZone;
    std::uint64_t nextAt = 0;
    bool paused = false;
    std::optional<std::uint64_t> lastRunAt;
    std::optional<std::string> lastTask;
    std::string by;
    // True for a one-off; absent and false both mean a repeating run.
    std::optional<bool> once;
};
BOOST_DESCRIBE_STRUCT(Recurring, (),
    (id, goal, title, brief, repo, agent, every, unit, firstAt, timeZone, nextAt, paused, lastRunAt, lastTask, by, once))

// The member's explicit choice for one goal, which overrides the app's own judgement.
struct GoalFollow {
    std::string goal;
    bool following = false;
};
BOOST_DESCRIBE_STRUCT(GoalFollow, (), (goal, following))

} // namespace Wire

WIRE_DEFAULTS(Wire::NewGoalIdea, repos)
WIRE_DEFAULTS(Wire::Draft, also, doneWhen, log)
WIRE_DEFAULTS(Wire::RepoSetupSuggestion, notes)
WIRE_DEFAULTS(Wire::ScoutRun, tasks)

WIRE_CODING(Wire::NewGoalIdea)
WIRE_CODING(Wire::DraftLine)
WIRE_CODING(Wire::Draft)
WIRE_CODING(Wire::RepoSetupSuggestion)
WIRE_CODING(Wire::RepoSetupRun)
WIRE_CODING(Wire::ScoutRun)
WIRE_CODING(Wire::Recurring)
WIRE_CODING(Wire::GoalFollow)
