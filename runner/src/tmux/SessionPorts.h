#pragma once
// The two spare ports a session keeps in its tmux option "@tarvo_ports" for its dev servers.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tmux {

// The "@tarvo_ports" option: two port numbers separated by one blank.
std::optional<std::pair<std::uint16_t, std::uint16_t>> parse_ports(std::string_view text);

}  // namespace tmux
