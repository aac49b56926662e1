#pragma once
// Rate-limit readings of the agents.
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace usage {

struct Window {
    std::string label;
    double usedPercent = 0;
    std::optional<std::uint32_t> windowMinutes;
    std::optional<std::uint64_t> resetsAt;  // ms since the epoch
    std::optional<std::string> name;
};

// The windows of a value shaped like the agent's "rate_limits" object: 5h, 7d and spend, in that order.
std::vector<Window> claude_windows(const boost::json::value& rate_limits);
// Wall-clock milliseconds since the epoch; 0 before 1970.
std::uint64_t now_ms();

}  // namespace usage
