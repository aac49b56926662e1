#include "tmux/SessionPorts.h"

#include "base/Text.h"

namespace tmux {

std::optional<std::pair<std::uint16_t, std::uint16_t>> parse_ports(std::string_view text) {
    const auto trimmed = text::trim(text);
    const auto blank = trimmed.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto read = [](std::string_view half) -> std::optional<std::uint16_t> {
        unsigned value = 0;
        if (!text::parse_u32(half, value) || value > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(value);
    };
    const auto first = read(trimmed.substr(0, blank));
    const auto second = read(trimmed.substr(blank + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

}  // namespace tmux
