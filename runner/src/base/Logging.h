#pragma once
// The runner's log line: UTC time with microseconds, the level in five characters, the message with every
// known secret value masked.
#include <chrono>
#include <memory>
#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>
#include <string>
#include <string_view>

namespace logging {

std::string line(std::chrono::system_clock::time_point time, spdlog::level::level_enum level,
                 std::string_view message, bool colour);

// Installs the process-wide logger: standard output at INFO and above, plus the given extra sink.
void install(std::shared_ptr<spdlog::sinks::sink> reporting);

}  // namespace logging
