#pragma once

// How an agent session is started on a runner machine: the session it resumes, the worktree it runs
// in, the task it works on and how it runs with nobody at its terminal.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ResumeFrom {
    std::string session;
    std::string prompt;
};
BOOST_DESCRIBE_STRUCT(ResumeFrom, (), (session, prompt))

struct WorktreeSpec {
    std::string name;
    std::optional<std::string> base;
    // False when the worktree is still to be made.
    bool existing = false;
};
BOOST_DESCRIBE_STRUCT(WorktreeSpec, (), (name, base, existing))

// A project's task settings as the factory holds them; each means what the same setting of the
// repository's own settings file means. Every one may be absent.
struct ProjectSettings {
    std::optional<std::string> setup;
    std::optional<std::string> test;
    std::optional<std::string> lint;
    std::optional<std::string> dev;
    std::optional<std::vector<std::string>> proofKinds;
    std::optional<std::string> screens;
    std::optional<std::vector<std::string>> highRiskPaths;
    std::optional<std::uint64_t> maxDiffLines;
    std::optional<bool> autoMerge;
    std::optional<std::vector<std::string>> areas;
    std::optional<std::string> definitionOfDone;
};
BOOST_DESCRIBE_STRUCT(ProjectSettings, (), (setup, test, lint, dev, proofKinds, screens, highRiskPaths, maxDiffLines,
                                            autoMerge, areas, definitionOfDone))

// One project of a task's repositories, with its settings.
struct TaskProject {
    std::string repo;
    std::string name;
    ProjectSettings settings;
};
BOOST_DESCRIBE_STRUCT(TaskProject, (), (repo, name, settings))

struct TaskStart {
    std::string id;
    std::optional<std::string> repo;
    std::vector<TaskProject> projects;
    std::optional<WorktreeScripts> scripts;
};
BOOST_DESCRIBE_STRUCT(TaskStart, (), (id, repo, projects, scripts))

// How an unwatched agent deals with permission prompts. Any other word is carried unchanged.
WIRE_STRING_ENUM(UnattendedMode, ask, project, skip)

struct Unattended {
    UnattendedMode mode = UnattendedMode::ask;
    std::vector<std::string> commands;
};
BOOST_DESCRIBE_STRUCT(Unattended, (), (mode, commands))

} // namespace Wire

WIRE_DEFAULTS(Wire::TaskProject, settings)
WIRE_DEFAULTS(Wire::TaskStart, projects)
WIRE_OMIT_EMPTY(Wire::TaskStart, projects)
WIRE_DEFAULTS(Wire::Unattended, commands)

// A missing "existing" reads as false, as the runner reads it.
WIRE_DEFAULTS(Wire::WorktreeSpec, existing)
// The runner reads the earlier session of a resume point as a UUID.
WIRE_STRICT_UUID(Wire::ResumeFrom, session)

WIRE_CODING(Wire::ResumeFrom)
WIRE_CODING(Wire::WorktreeSpec)
WIRE_CODING(Wire::ProjectSettings)
WIRE_CODING(Wire::TaskProject)
WIRE_CODING(Wire::TaskStart)
WIRE_CODING(Wire::Unattended)
