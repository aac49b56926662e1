#pragma once

// Payloads of the server messages that report the organisation's settings and the signed-in
// member's, each carrying the complete current value: follows, push devices, quiet hours, presence,
// risk policy, prompt additions, members, icon and name, repositories, merge holds, secrets,
// runner releases, GitHub's status, connectors and integrations.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/Planning.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ServerToClientFollowsUpdated {
    std::vector<GoalFollow> follows;
};
BOOST_DESCRIBE_STRUCT(ServerToClientFollowsUpdated, (), (follows))

struct ServerToClientPushDevices {
    std::vector<PushDevice> devices;
};
BOOST_DESCRIBE_STRUCT(ServerToClientPushDevices, (), (devices))

// Absent: quiet hours are off.
struct ServerToClientQuietHoursUpdated {
    std::optional<QuietHours> quietHours;
};
BOOST_DESCRIBE_STRUCT(ServerToClientQuietHoursUpdated, (), (quietHours))

struct ServerToClientPresence {
    std::vector<Presence> online;
};
BOOST_DESCRIBE_STRUCT(ServerToClientPresence, (), (online))

struct ServerToClientPolicyUpdated {
    RiskPolicy policy;
    std::vector<RiskAcceptance> acceptances;
};
BOOST_DESCRIBE_STRUCT(ServerToClientPolicyUpdated, (), (policy, acceptances))

struct ServerToClientPromptsUpdated {
    PromptAdditions prompts;
};
BOOST_DESCRIBE_STRUCT(ServerToClientPromptsUpdated, (), (prompts))

struct ServerToClientMembersUpdated {
    std::vector<Member> members;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMembersUpdated, (), (members))

// Absolute or relative to the factory's address; absent: the organisation has no icon.
struct ServerToClientIconUpdated {
    std::optional<std::string> icon;
};
BOOST_DESCRIBE_STRUCT(ServerToClientIconUpdated, (), (icon))

struct ServerToClientNameUpdated {
    std::optional<std::string> name;
};
BOOST_DESCRIBE_STRUCT(ServerToClientNameUpdated, (), (name))

// An absent `scripts` or `repoOwners` is not reported by this message: the receiver keeps its own.
struct ServerToClientReposUpdated {
    std::vector<OrgRepo> repos;
    std::optional<std::vector<RepoWorktreeScripts>> scripts;
    std::optional<std::vector<std::string>> repoOwners;
};
BOOST_DESCRIBE_STRUCT(ServerToClientReposUpdated, (), (repos, scripts, repoOwners))

struct ServerToClientMergeHoldsUpdated {
    std::vector<MergeHold> holds;
};
BOOST_DESCRIBE_STRUCT(ServerToClientMergeHoldsUpdated, (), (holds))

struct ServerToClientSecretsUpdated {
    std::vector<RepoSecret> secrets;
};
BOOST_DESCRIBE_STRUCT(ServerToClientSecretsUpdated, (), (secrets))

struct ServerToClientRunnerReleased {
    std::optional<std::string> runnerLatest;
    std::vector<RunnerRelease> runnerReleases;
};
BOOST_DESCRIBE_STRUCT(ServerToClientRunnerReleased, (), (runnerLatest, runnerReleases))

struct ServerToClientGithubStatus {
    std::optional<GitHubStatus> status;
};
BOOST_DESCRIBE_STRUCT(ServerToClientGithubStatus, (), (status))

struct ServerToClientConnectorsUpdated {
    std::vector<McpConnector> connectors;
};
BOOST_DESCRIBE_STRUCT(ServerToClientConnectorsUpdated, (), (connectors))

struct ServerToClientIntegrationsUpdated {
    std::vector<Integration> integrations;
};
BOOST_DESCRIBE_STRUCT(ServerToClientIntegrationsUpdated, (), (integrations))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToClientFollowsUpdated, follows)
WIRE_DEFAULTS(Wire::ServerToClientPushDevices, devices)
WIRE_DEFAULTS(Wire::ServerToClientPresence, online)
WIRE_DEFAULTS(Wire::ServerToClientPolicyUpdated, acceptances)
WIRE_DEFAULTS(Wire::ServerToClientMembersUpdated, members)
WIRE_DEFAULTS(Wire::ServerToClientReposUpdated, repos)
WIRE_DEFAULTS(Wire::ServerToClientMergeHoldsUpdated, holds)
WIRE_DEFAULTS(Wire::ServerToClientSecretsUpdated, secrets)
WIRE_DEFAULTS(Wire::ServerToClientRunnerReleased, runnerReleases)
WIRE_DEFAULTS(Wire::ServerToClientConnectorsUpdated, connectors)
WIRE_DEFAULTS(Wire::ServerToClientIntegrationsUpdated, integrations)

WIRE_CODING(Wire::ServerToClientFollowsUpdated)
WIRE_CODING(Wire::ServerToClientPushDevices)
WIRE_CODING(Wire::ServerToClientQuietHoursUpdated)
WIRE_CODING(Wire::ServerToClientPresence)
WIRE_CODING(Wire::ServerToClientPolicyUpdated)
WIRE_CODING(Wire::ServerToClientPromptsUpdated)
WIRE_CODING(Wire::ServerToClientMembersUpdated)
WIRE_CODING(Wire::ServerToClientIconUpdated)
WIRE_CODING(Wire::ServerToClientNameUpdated)
WIRE_CODING(Wire::ServerToClientReposUpdated)
WIRE_CODING(Wire::ServerToClientMergeHoldsUpdated)
WIRE_CODING(Wire::ServerToClientSecretsUpdated)
WIRE_CODING(Wire::ServerToClientRunnerReleased)
WIRE_CODING(Wire::ServerToClientGithubStatus)
WIRE_CODING(Wire::ServerToClientConnectorsUpdated)
WIRE_CODING(Wire::ServerToClientIntegrationsUpdated)
