#pragma once
// A turn's summary: the agent's last answer, from its hook payload or from the end of its transcript.
#include <boost/json/value.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hooks {

// How much of a transcript's end is searched for the last answer.
inline constexpr std::uintmax_t kSummaryWindow = 512 * 1024;

std::optional<std::string> summary(std::string_view agent, const boost::json::value& payload);
// The text of the last assistant line with text in the transcript's last 512 KiB.
std::optional<std::string> last_answer(const std::filesystem::path& transcript);

}  // namespace hooks
