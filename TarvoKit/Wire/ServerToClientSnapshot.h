#pragma once

// The whole organisation as the factory shows it to one member, sent first on every live
// connection. Lists that the factory may leave out read as empty; optional lists stay absent,
// which is not the same as empty.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Intake.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Memories.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RiskPolicy.h>
#include <TarvoKit/Wire/Statistics.h>
#include <TarvoKit/Wire/Task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ServerToClientSnapshot {
    std::string org;
    // The member whose connection this is.
    Member me;
    std::vector<Member> members;
    std::vector<Machine> machines;
    std::vector<EndedSession> ended;
    std::vector<Goal> goals;
    std::vector<Task> tasks;
    // Absent: no older tasks are derived for any goal.
    std::optional<std::vector<GoalTally>> tallies;
    std::optional<std::uint32_t> olderTasks;
    RiskPolicy policy;
    std::vector<RiskAcceptance> acceptances;
    std::optional<PromptAdditions> prompts;
    std::optional<std::vector<McpConnector>> connectors;
    std::optional<std::vector<Integration>> integrations;
    std::vector<Presence> online;
    std::vector<Note> notes;
    std::optional<std::vector<Doc>> docs;
    std::optional<std::vector<Decision>> decisions;
    std::optional<std::vector<Memory>> memories;
    std::vector<GoalFollow> follows;
    std::optional<QuietHours> quietHours;
    std::vector<IntakeRequest> intake;
    std::vector<OrgRepo> repos;
    std::optional<std::vector<std::string>> repoOwners;
    std::optional<std::vector<MergeHold>> mergeHolds;
    std::optional<GitHubAppInfo> githubApp;
    std::vector<RepoSecret> secrets;
    std::optional<std::vector<RepoWorktreeScripts>> scripts;
    std::optional<std::vector<RepoSetupRun>> setupRuns;
    std::optional<std::vector<ScoutRun>> scoutRuns;
    std::optional<std::vector<Recurring>> recurring;
    std::optional<std::string> runnerLatest;
    std::optional<std::vector<RunnerRelease>> runnerReleases;
    std::optional<std::string> serverVersion;
    std::optional<ServerUpdate> serverUpdate;
    std::optional<GitHubStatus> githubStatus;
    std::optional<std::string> icon;
    std::optional<std::string> name;
    // The protocol the factory speaks; see readServerFrame for the comparison with ours.
    std::uint32_t protocolVersion = 0;
    // True from a factory that echoes the request ids of saves (ClientMessageGoalSave); absent from
    // one that does not, whose answers are then recognised by what they hold.
    std::optional<bool> echoesRequestIds;
};
BOOST_DESCRIBE_STRUCT(ServerToClientSnapshot, (),
    (org, me, members, machines, ended, goals, tasks, tallies, olderTasks, policy, acceptances, prompts, connectors,
        integrations, online, notes, docs, decisions, memories, follows, quietHours, intake, repos, repoOwners,
        mergeHolds, githubApp, secrets, scripts, setupRuns, scoutRuns, recurring, runnerLatest, runnerReleases,
        serverVersion, serverUpdate, githubStatus, icon, name, protocolVersion, echoesRequestIds))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToClientSnapshot, members, machines, ended, goals, tasks, acceptances, online, notes, follows,
    intake, repos, secrets)

WIRE_CODING(Wire::ServerToClientSnapshot)
