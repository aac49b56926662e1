#pragma once

// Payloads of the client messages that change the organisation's settings: machines and their
// runners, risk policy, prompt additions, admins and members, connectors and integrations,
// repositories, secrets, merge holds, worktree scripts and risk acceptances.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Connectors.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Machines.h>
#include <TarvoKit/Wire/OrgRepos.h>
#include <TarvoKit/Wire/RiskPolicy.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct ClientMessageMachineSettings {
    std::string machine;
    MachineSettings settings;
    // True hands off teammates' tasks already running when their work is paused.
    std::optional<bool> handOff;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMachineSettings, (), (machine, settings, handOff))

struct ClientMessageMachineRename {
    std::string machine;
    // The nickname; empty returns to the machine's host name.
    std::string name;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMachineRename, (), (machine, name))

struct ClientMessageMachineUpdate {
    std::string machine;
    std::optional<std::string> version;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMachineUpdate, (), (machine, version))

struct ClientMessageMachineAgentLogin {
    std::string machine;
    // The agent by the name the machine reports it under.
    std::string agent;
    // True cancels a sign-in under way.
    std::optional<bool> cancel;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMachineAgentLogin, (), (machine, agent, cancel))

struct ClientMessageRunnerCheck {
    std::string machine;
};
BOOST_DESCRIBE_STRUCT(ClientMessageRunnerCheck, (), (machine))

struct ClientMessagePolicySave {
    RiskPolicy policy;
};
BOOST_DESCRIBE_STRUCT(ClientMessagePolicySave, (), (policy))

struct ClientMessagePromptsSave {
    PromptAdditions prompts;
};
BOOST_DESCRIBE_STRUCT(ClientMessagePromptsSave, (), (prompts))

struct ClientMessageAdminsGrant {
    std::string login;
};
BOOST_DESCRIBE_STRUCT(ClientMessageAdminsGrant, (), (login))

struct ClientMessageAdminsRevoke {
    std::string login;
};
BOOST_DESCRIBE_STRUCT(ClientMessageAdminsRevoke, (), (login))

struct ClientMessageMembersRevoke {
    std::string login;
};
BOOST_DESCRIBE_STRUCT(ClientMessageMembersRevoke, (), (login))

// The organisation's whole connector list, in the order the settings show it.
struct ClientMessageConnectorsSave {
    std::vector<McpConnector> connectors;
};
BOOST_DESCRIBE_STRUCT(ClientMessageConnectorsSave, (), (connectors))

struct ClientMessageIntegrationsSave {
    IntegrationKind kind = IntegrationKind::slack;
    bool enabled = false;
    // Field values by field key.
    std::map<std::string, std::string> values;
};
BOOST_DESCRIBE_STRUCT(ClientMessageIntegrationsSave, (), (kind, enabled, values))

struct ClientMessageIntegrationsTest {
    IntegrationKind kind = IntegrationKind::slack;
};
BOOST_DESCRIBE_STRUCT(ClientMessageIntegrationsTest, (), (kind))

struct ClientMessageReposAdd {
    // "owner/name" or the repository's GitHub address, as typed.
    std::string name;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposAdd, (), (name))

struct ClientMessageReposRemove {
    std::string name;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposRemove, (), (name))

// The whole list of approved further GitHub accounts, in the order they were approved.
struct ClientMessageReposOwnersSet {
    std::vector<std::string> owners;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposOwnersSet, (), (owners))

// The only message that carries a secret's value; nothing else keeps or shows it.
struct ClientMessageSecretsSet {
    std::string repo;
    std::string name;
    std::string value;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSecretsSet, (), (repo, name, value))

struct ClientMessageSecretsDelete {
    std::string repo;
    std::string name;
};
BOOST_DESCRIBE_STRUCT(ClientMessageSecretsDelete, (), (repo, name))

struct ClientMessageReposHoldMerges {
    std::string repo;
    std::string reason;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposHoldMerges, (), (repo, reason))

struct ClientMessageReposReleaseMerges {
    std::string repo;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposReleaseMerges, (), (repo))

struct ClientMessageReposScriptsSet {
    std::string repo;
    WorktreeScripts scripts;
    std::optional<PromptAdditions> prompts;
};
BOOST_DESCRIBE_STRUCT(ClientMessageReposScriptsSet, (), (repo, scripts, prompts))

// Without `upTo` the goal's acceptance is withdrawn.
struct ClientMessageGoalAcceptRisk {
    std::string goal;
    std::optional<RiskLevel> upTo;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(ClientMessageGoalAcceptRisk, (), (goal, upTo, note))

} // namespace Wire

WIRE_DEFAULTS(Wire::ClientMessageConnectorsSave, connectors)
WIRE_DEFAULTS(Wire::ClientMessageIntegrationsSave, values)
WIRE_DEFAULTS(Wire::ClientMessageReposOwnersSet, owners)

WIRE_CODING(Wire::ClientMessageMachineSettings)
WIRE_CODING(Wire::ClientMessageMachineRename)
WIRE_CODING(Wire::ClientMessageMachineUpdate)
WIRE_CODING(Wire::ClientMessageMachineAgentLogin)
WIRE_CODING(Wire::ClientMessageRunnerCheck)
WIRE_CODING(Wire::ClientMessagePolicySave)
WIRE_CODING(Wire::ClientMessagePromptsSave)
WIRE_CODING(Wire::ClientMessageAdminsGrant)
WIRE_CODING(Wire::ClientMessageAdminsRevoke)
WIRE_CODING(Wire::ClientMessageMembersRevoke)
WIRE_CODING(Wire::ClientMessageConnectorsSave)
WIRE_CODING(Wire::ClientMessageIntegrationsSave)
WIRE_CODING(Wire::ClientMessageIntegrationsTest)
WIRE_CODING(Wire::ClientMessageReposAdd)
WIRE_CODING(Wire::ClientMessageReposRemove)
WIRE_CODING(Wire::ClientMessageReposOwnersSet)
WIRE_CODING(Wire::ClientMessageSecretsSet)
WIRE_CODING(Wire::ClientMessageSecretsDelete)
WIRE_CODING(Wire::ClientMessageReposHoldMerges)
WIRE_CODING(Wire::ClientMessageReposReleaseMerges)
WIRE_CODING(Wire::ClientMessageReposScriptsSet)
WIRE_CODING(Wire::ClientMessageGoalAcceptRisk)
