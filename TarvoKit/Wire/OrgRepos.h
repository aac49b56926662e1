#pragma once

// The organisation's repositories and what belongs to each: secrets (by name only; a secret's value
// never comes back from the factory), worktree scripts, merge holds; plus the factory's GitHub App
// and the notice of a newer server release.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Wire {

struct OrgRepo {
    // Owner and name joined by a slash: the key every other record uses for a repository.
    std::string name;
    std::optional<std::string> defaultBranch;
    bool isPrivate = false;
    RepoSource source = RepoSource::github;
    std::optional<std::string> description;
    std::optional<std::string> ownerAvatarUrl;
};
BOOST_DESCRIBE_STRUCT(OrgRepo, (), (name, defaultBranch, isPrivate, source, description, ownerAvatarUrl))

struct GitHubAppInfo {
    std::string slug;
    std::optional<std::string> ownerType;
    std::string settingsUrl;
    std::string installUrl;
};
BOOST_DESCRIBE_STRUCT(GitHubAppInfo, (), (slug, ownerType, settingsUrl, installUrl))

// A secret is known by `repo` and `name` together; `name` is also the environment variable that
// carries its value into the repository's task sessions.
struct RepoSecret {
    std::string repo;
    std::string name;
    std::string updatedBy;
    std::uint64_t updatedAt = 0;
};
BOOST_DESCRIBE_STRUCT(RepoSecret, (), (repo, name, updatedBy, updatedAt))

// A repository's shell scripts around a task's worktree. A missing script means the runner does that
// step itself; a missing or zero `timeoutSecs` means the runner's default.
struct WorktreeScripts {
    std::optional<std::string> create;
    std::optional<std::string> preflight;
    std::optional<std::string> preflightWatch;
    std::optional<std::string> setup;
    std::optional<std::string> checks;
    std::optional<std::string> teardown;
    std::optional<std::string> archive;
    std::optional<std::uint32_t> timeoutSecs;
    std::optional<std::string> requirePaths;
};
BOOST_DESCRIBE_STRUCT(WorktreeScripts, (),
    (create, preflight, preflightWatch, setup, checks, teardown, archive, timeoutSecs, requirePaths))

struct RepoWorktreeScripts {
    std::string repo;
    WorktreeScripts scripts;
    std::optional<PromptAdditions> prompts;
    std::string updatedBy;
    std::uint64_t updatedAt = 0;
};
BOOST_DESCRIBE_STRUCT(RepoWorktreeScripts, (), (repo, scripts, prompts, updatedBy, updatedAt))

// A hold on every merge into `repo`; a repository's hold is found by `repo`.
struct MergeHold {
    std::string repo;
    std::string reason;
    std::string by;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(MergeHold, (), (repo, reason, by, at))

struct ServerUpdate {
    std::string version;
    std::string how;
};
BOOST_DESCRIBE_STRUCT(ServerUpdate, (), (version, how))

} // namespace Wire

WIRE_CODING(Wire::OrgRepo)
WIRE_CODING(Wire::GitHubAppInfo)
WIRE_CODING(Wire::RepoSecret)
WIRE_CODING(Wire::WorktreeScripts)
WIRE_CODING(Wire::RepoWorktreeScripts)
WIRE_CODING(Wire::MergeHold)
WIRE_CODING(Wire::ServerUpdate)
