#pragma once

// The organisation's enrolled machines as the factory reports them, with the owner's settings, the
// runner's self-update and agent sign-ins; runner releases, GitHub's service status and the
// sessions that ended recently.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Sessions.h>
#include <TarvoKit/Wire/Usage.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire {

struct MachineSettings {
    // None lets the factory work the slot count out from the machine's cores.
    std::optional<std::uint32_t> capacity;
    // Slots that also run teammates' shareable tasks; 0 keeps the machine to its owner's tasks.
    std::uint32_t teamSlots = 0;
    bool lendIdle = false;
    // Load per core, 0 to 1, above which teammates' tasks do not start here.
    double loadCap = 0;
    bool paused = false;
    // None pauses until someone resumes.
    std::optional<std::uint64_t> pausedUntil;
    // True when the pause only stops new tasks; tasks already here keep going.
    std::optional<bool> pauseNew;
    std::optional<double> sessionCap;
    std::optional<double> weeklyCap;
    std::optional<std::vector<AgentCap>> agentCaps;
    // True when the usage limits stop only teammates' work.
    std::optional<bool> capsTeamOnly;
    std::optional<std::vector<std::string>> extraTags;
    // Detected tags the owner hides.
    std::optional<std::vector<std::string>> hiddenTags;
};
BOOST_DESCRIBE_STRUCT(MachineSettings, (),
    (capacity, teamSlots, lendIdle, loadCap, paused, pausedUntil, pauseNew, sessionCap, weeklyCap, agentCaps,
        capsTeamOnly, extraTags, hiddenTags))

struct MachineUpdate {
    RunnerUpdateState state = RunnerUpdateState::checking;
    std::optional<std::string> target;
    std::optional<std::string> from;
    std::optional<std::string> message;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(MachineUpdate, (), (state, target, from, message, at))

// Signing an agent in on a machine: an address and code to use elsewhere, and the outcome.
struct AgentLoginStatus {
    std::string agent;
    AgentLoginState state = AgentLoginState::starting;
    std::optional<std::string> url;
    std::optional<std::string> code;
    std::optional<std::uint64_t> expiresAt;
    std::optional<std::string> message;
};
BOOST_DESCRIBE_STRUCT(AgentLoginStatus, (), (agent, state, url, code, expiresAt, message))

struct Machine {
    std::string id;
    std::string name;
    // Login of the member who owns the machine.
    std::string owner;
    // True while the machine's runner is connected.
    bool online = false;
    std::optional<std::uint64_t> lastSeen;
    // The runner's version.
    std::optional<std::string> version;
    std::optional<std::string> os;
    std::optional<Health> health;
    std::vector<LiveSession> sessions;
    // None when the owner never saved any.
    std::optional<MachineSettings> settings;
    // Sessions at once as the factory counts them.
    std::optional<std::uint32_t> capacity;
    std::vector<AgentUsage> usage;
    std::optional<MachineUpdate> update;
    // Tags the runner detects on the machine.
    std::optional<std::vector<std::string>> capabilities;
    std::optional<std::vector<std::string>> tags;
    // The name of the runner's tmux server socket (`tarvo-runner run --tmux-socket`); none from a
    // runner that does not say, which leaves nobody able to attach to its sessions from a shell.
    std::optional<std::string> tmuxSocket;

    // The latest activity of session `session` on the first machine whose id is `machine`; none
    // when there is no such machine or session, or the session reported no activity.
    static std::optional<Activity> activity(std::string_view machine, std::string_view session,
                                            const std::vector<Machine>& machines);
};
BOOST_DESCRIBE_STRUCT(Machine, (),
    (id, name, owner, online, lastSeen, version, os, health, sessions, settings, capacity, usage, update,
        capabilities, tags, tmuxSocket))

struct RunnerRelease {
    std::string version;
    // ISO 8601 text, carried as given.
    std::optional<std::string> publishedAt;
    std::optional<std::string> notes;
};
BOOST_DESCRIBE_STRUCT(RunnerRelease, (), (version, publishedAt, notes))

struct GitHubIncident {
    std::string name;
    std::string status;
    std::optional<std::string> url;
};
BOOST_DESCRIBE_STRUCT(GitHubIncident, (), (name, status, url))

// Indicator "none" with both lists empty means all is well.
struct GitHubStatus {
    GitHubIndicator indicator = GitHubIndicator::none;
    std::string description;
    std::vector<GitHubIncident> incidents;
    // The GitHub components in trouble.
    std::vector<std::string> components;
    std::uint64_t checkedAt = 0;
};
BOOST_DESCRIBE_STRUCT(GitHubStatus, (), (indicator, description, incidents, components, checkedAt))

struct EndedSession {
    // The id of the machine the session ran on.
    std::string machine;
    SessionEnd end;
};
BOOST_DESCRIBE_STRUCT(EndedSession, (), (machine, end))

} // namespace Wire

WIRE_DEFAULTS(Wire::Machine, sessions, usage)
WIRE_DEFAULTS(Wire::GitHubStatus, incidents, components)

WIRE_CODING(Wire::MachineSettings)
WIRE_CODING(Wire::MachineUpdate)
WIRE_CODING(Wire::AgentLoginStatus)
WIRE_CODING(Wire::Machine)
WIRE_CODING(Wire::RunnerRelease)
WIRE_CODING(Wire::GitHubIncident)
WIRE_CODING(Wire::GitHubStatus)
WIRE_CODING(Wire::EndedSession)
