#pragma once
// A task's attachments, saved on this machine for the agent that reads the task. The factory's answer to
// the agent's "get_task" gets, for each attachment the task links to, the local path of its saved copy or
// the reason there is none. Attachments are fetched side by side, all within one deadline.
#include "attachments/Links.h"
#include "proof/Origin.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace attachments {

inline constexpr std::uint64_t MAX_BYTES = 26'214'400;
// The whole set of fetches gets this long, however many there are.
inline constexpr std::chrono::seconds DEADLINE{60};

// home/.cache/tarvo-attachments/{task id}, or none when the id is not usable as a folder name.
std::optional<std::filesystem::path> folder(const std::filesystem::path& home, std::string_view task_id);
// The note added to the answer's "summary".
std::string saved_note(std::size_t saved, std::size_t failed);

// Edits the tool result in place; never fails, every failure becomes the entry of its link. The result
// must stay alive until this finishes.
boost::asio::awaitable<void> add_with(std::filesystem::path home, std::optional<proof::Origin> origin,
                                      boost::json::value& result,
                                      std::chrono::steady_clock::duration deadline = DEADLINE);
// add_with for this runner: its home folder and the control plane it connects to (none when unknown).
boost::asio::awaitable<void> add_to_task(std::optional<proof::Origin> origin, boost::json::value& result);

}  // namespace attachments
