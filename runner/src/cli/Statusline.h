#pragma once
// `tarvo-runner statusline`: the status line an agent session draws, with the rate-limit windows, the user's own
// status-line command kept, and the readings handed to the runner.
#include "usage/Windows.h"

#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace statusline {

struct ClockReading {
    std::int64_t day = 0;
    int weekday = 0;  // 0 = Sunday
    int hour = 0;
    int minute = 0;
};
using Clock = std::function<ClockReading(std::uint64_t)>;

// How long the user's command may take, from start to exit.
inline constexpr std::chrono::milliseconds their_deadline{1500};

[[noreturn]] void run();
std::optional<std::string> their_command(const boost::json::value& input);
std::optional<std::string> run_theirs(const boost::json::value& input, const std::string& raw, const std::string& command);
void forward(const boost::json::value& input);
// The one line written to the hook socket.
std::string observation(const boost::json::value& input, const char* session_id);
std::vector<usage::Window> windows(const boost::json::value& input);
std::string usage_text(const std::vector<usage::Window>& windows, std::uint64_t now);
std::string usage_text(const std::vector<usage::Window>& windows, std::uint64_t now, const Clock& clock);
std::string reset_hint(std::uint64_t at, std::uint64_t now, const Clock& clock);
ClockReading local_clock(std::uint64_t ms);
std::string line(const boost::json::value& input, std::uint64_t now);
std::string append(const std::string& theirs, const std::string& usage);

}  // namespace statusline
