#pragma once

// How an agent session is started on a runner machine: the session it resumes, the worktree it runs
// in, the task it works on and how it runs with nobody at its terminal.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/OrgRepos.h>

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

struct TaskStart {
    std::string id;
    std::optional<std::string> repo;
    std::optional<WorktreeScripts> scripts;
};
BOOST_DESCRIBE_STRUCT(TaskStart, (), (id, repo, scripts))

// `mode` is plain text ("ask", "project", "skip" are the runner's), carried unchanged.
struct Unattended {
    std::string mode;
    std::vector<std::string> commands;
};
BOOST_DESCRIBE_STRUCT(Unattended, (), (mode, commands))

} // namespace Wire

WIRE_DEFAULTS(Wire::Unattended, commands)

WIRE_CODING(Wire::ResumeFrom)
WIRE_CODING(Wire::WorktreeSpec)
WIRE_CODING(Wire::TaskStart)
WIRE_CODING(Wire::Unattended)
