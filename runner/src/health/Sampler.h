#pragma once
// health::Sampler: the reporter's own view of the machine between its readings. Processor use is the
// share of busy time since the previous reading, so the sampler lives as long as the reporter; the agents'
// versions and sign-in cost four login-shell starts and are renewed every ten minutes, or at the next
// reading after `recheck_agents`.
#include "base/Errors.h"
#include "health/Readings.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace health {

inline constexpr std::chrono::seconds kAgentRecheck{600};
// A probe is one short answer of the agent's own: one still running at this is ended.
inline constexpr std::chrono::seconds kProbeLimit{5};

struct AgentState {
    std::optional<std::string> version;
    // Undetermined when the agent gave no answer to read it from.
    std::optional<bool> signed_in;
    // Its `--version` did not end within the limit: it was ended with everything it had started.
    bool hung = false;
};
// The agents the probe found, and those whose probe hung (with no version).
using Agents = std::map<std::string, AgentState>;

// The agents found on this machine through the user's login shell, "claude" and "codex". Each probe runs
// in a private empty folder, removed after it, with standard input on the null device, in a process group
// of its own that the limit ends whole: an agent that does more than answer can neither touch the
// runner's folder nor wait on it.
boost::asio::awaitable<Agents> agents();
// The same probe on an event loop of its own, for the command line; what health reports is what this finds.
Agents agents_now();
// The agent map as the factory reads it, in name order: the agents with a version; an undetermined
// sign-in is sent as false.
std::vector<Wire::AgentInstall> installs(const Agents& agents);

class Sampler {
public:
    static errors::Result<Sampler> create();
    boost::asio::awaitable<Wire::Health> sample();
    void recheck_agents() { m_checked.reset(); }

private:
    explicit Sampler(CpuTimes cpu) : m_cpu(cpu) {}
    double cpu_since_last();

    CpuTimes m_cpu;
    std::optional<std::chrono::steady_clock::time_point> m_checked;
    Agents m_agents;
};

}  // namespace health
