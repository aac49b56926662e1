#pragma once
// What the machine's Tailscale tool says: whether the machine is on a tailnet, under which name and
// addresses, whether the tailnet issues HTTPS certificates, and which local ports `tailscale serve`
// already publishes. Nothing here changes a Tailscale setting.
#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ports {

// One `tailscale serve` handler that forwards to a port on this machine.
struct Served {
    std::string path;
    std::string url;
    std::uint16_t target_port = 0;
    std::uint16_t listen_port = 0;
    bool https = false;
    bool operator==(const Served&) const = default;
};

struct Tailscale {
    std::string dns_name;
    std::vector<std::string> addresses;
    std::vector<Served> served;
    bool connected = false;
    bool https = false;
    bool operator==(const Tailscale&) const = default;

    // The state now; none when the tool is missing, fails or prints something unusable.
    static boost::asio::awaitable<std::optional<Tailscale>> read();
};

// The Tailscale tool: the first "tailscale" on PATH, else one of its usual places; none without it.
std::optional<std::filesystem::path> tailscale_cli();

std::optional<Tailscale> parse_status(std::string_view text);
std::vector<Served> parse_serve(std::string_view text);
void collect_served(const boost::json::object& config, std::vector<Served>& list);

}  // namespace ports
