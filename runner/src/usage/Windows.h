#pragma once
// Rate-limit readings of the agents.
#include <TarvoKit/Wire/RunnerMessageRunnerReports.h>
#include <TarvoKit/Wire/Usage.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace usage {

// One window as the usage reports carry it; `resetsAt` is in milliseconds since the epoch.
using Window = Wire::UsageReading;
// The account an agent is signed in with, and one agent's reading, as the "usage" report carries them.
using Account = Wire::RunnerUsageAccount;
using AgentUsage = Wire::RunnerAgentUsage;

// The windows of a value shaped like the agent's "rate_limits" object: 5h, 7d and spend, in that order.
std::vector<Window> claude_windows(const boost::json::value& rate_limits);
// Wall-clock milliseconds since the epoch; 0 before 1970.
std::uint64_t now_ms();

}  // namespace usage
