#pragma once
// The listening TCP sockets of the machine as `ss` and `lsof` list them, the ones worth reporting, and the
// report built from them: which session each belongs to and how the tailnet reaches it.
#include "ports/Ancestry.h"
#include "ports/Tailscale.h"
#include "ports/Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ports {

struct Listener {
    std::uint16_t port = 0;
    std::string bind;
    std::uint32_t pid = 0;
    std::string process;
    bool operator==(const Listener&) const = default;
};

// How far a bind address reaches, narrow to wide.
enum class Scope { loopback, single, every };

// The most ports one report lists.
inline constexpr std::size_t report_limit = 500;

// "host:port" with the brackets and zone taken off the host; none when it is not one.
std::optional<std::pair<std::string, std::uint16_t>> split_addr(std::string_view text);
Scope scope(std::string_view bind);

std::vector<Listener> parse_ss(std::string_view text);
std::vector<Listener> parse_lsof(std::string_view text);
std::map<std::uint32_t, std::string> parse_lsof_cwd(std::string_view text);

// The listeners worth reporting, one per (port, process) with its widest bind, by port then pid. `self`
// is the runner's own process, whose sockets are never reported.
std::vector<Listener> dedupe(const std::vector<Listener>& listeners, std::uint32_t self);

Report build(const std::vector<Listener>& listeners, const Parents& parents,
             const std::map<std::uint32_t, std::string>& cwds, const SessionPids& sessions,
             const std::optional<Tailscale>& tailscale);

}  // namespace ports
