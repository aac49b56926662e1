#include "ports/Tailscale.h"

#include "base/Text.h"
#include "ports/Run.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <cstdlib>
#include <fmt/format.h>

namespace json = boost::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ports {

namespace {

constexpr auto tool_limit = 10s;

bool regular_file(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::optional<std::uint16_t> port_number(std::string_view text) {
    unsigned value = 0;
    if (!text::parse_u32(text, value) || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<json::value> read_json(std::string_view text) {
    boost::system::error_code error;
    auto value = json::parse(text, error);
    if (error) return std::nullopt;
    return value;
}

// The local port a handler's "Proxy" forwards to; none when it forwards to another machine.
std::optional<std::uint16_t> local_target(std::string_view proxy) {
    const auto scheme = proxy.find("://");
    if (scheme != std::string_view::npos) proxy.remove_prefix(scheme + 3);
    proxy = proxy.substr(0, proxy.find('/'));
    const auto colon = proxy.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto host = proxy.substr(0, colon);
    while (!host.empty() && host.front() == '[') host.remove_prefix(1);
    while (!host.empty() && host.back() == ']') host.remove_suffix(1);
    if (host != "127.0.0.1" && host != "localhost" && host != "0.0.0.0" && host != "::1") return std::nullopt;
    return port_number(proxy.substr(colon + 1));
}

// An object's members in ascending key order.
std::vector<std::pair<std::string_view, const json::value*>> sorted(const json::object& object) {
    std::vector<std::pair<std::string_view, const json::value*>> members;
    for (const auto& [key, value] : object) members.emplace_back(key, &value);
    std::sort(members.begin(), members.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    return members;
}

std::vector<std::string_view> path_folders(std::string_view path) {
    std::vector<std::string_view> folders;
    std::size_t start = 0;
    for (;;) {
        const auto colon = path.find(':', start);
        folders.push_back(path.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return folders;
        start = colon + 1;
    }
}

// The configuration's "/TCP/{port}/HTTPS" is true.
bool served_over_https(const json::object& config, std::uint16_t listen_port) {
    const auto* tcp = config.if_contains("TCP");
    if (!tcp || !tcp->is_object()) return false;
    const auto* site = tcp->get_object().if_contains(fmt::format("{}", listen_port));
    if (!site || !site->is_object()) return false;
    const auto* flag = site->get_object().if_contains("HTTPS");
    return flag && flag->is_bool() && flag->get_bool();
}

}  // namespace

std::optional<fs::path> tailscale_cli() {
    if (const char* path = std::getenv("PATH")) {
        for (const auto folder : path_folders(path)) {
            const auto candidate = fs::path(std::string(folder)) / "tailscale";
            if (regular_file(candidate)) return candidate;
        }
    }
    for (const char* usual : {"/usr/local/bin/tailscale", "/opt/homebrew/bin/tailscale", "/usr/bin/tailscale",
                              "/Applications/Tailscale.app/Contents/MacOS/Tailscale"})
        if (regular_file(usual)) return fs::path(usual);
    return std::nullopt;
}

std::optional<Tailscale> parse_status(std::string_view text) {
    const auto value = read_json(text);
    if (!value || !value->is_object()) return std::nullopt;
    const auto& status = value->get_object();
    const auto* self = status.if_contains("Self");
    if (!self) return std::nullopt;
    Tailscale state;
    if (self->is_object()) {
        const auto& machine = self->get_object();
        if (const auto* name = machine.if_contains("DNSName"); name && name->is_string()) state.dns_name = name->get_string();
        while (!state.dns_name.empty() && state.dns_name.back() == '.') state.dns_name.pop_back();
        if (const auto* ips = machine.if_contains("TailscaleIPs"); ips && ips->is_array())
            for (const auto& ip : ips->get_array())
                if (ip.is_string()) state.addresses.emplace_back(ip.get_string());
    }
    const auto* backend = status.if_contains("BackendState");
    state.connected = backend && backend->is_string() && backend->get_string() == "Running" && !state.dns_name.empty();
    const auto* certs = status.if_contains("CertDomains");
    state.https = certs && certs->is_array() && !certs->get_array().empty();
    return state;
}

void collect_served(const json::object& config, std::vector<Served>& list) {
    const auto* web = config.if_contains("Web");
    if (!web || !web->is_object()) return;
    for (const auto& [name, site_value] : sorted(web->get_object())) {
        const auto& site = *site_value;
        const auto colon = name.rfind(':');
        if (colon == std::string_view::npos) continue;
        const auto listen_port = port_number(name.substr(colon + 1));
        if (!listen_port) continue;
        const auto host = name.substr(0, colon);
        const bool https = served_over_https(config, *listen_port);
        const auto usual = https ? 443 : 80;
        const auto suffix = *listen_port == usual ? std::string() : fmt::format(":{}", *listen_port);
        const auto* handlers = site.is_object() ? site.get_object().if_contains("Handlers") : nullptr;
        if (!handlers || !handlers->is_object()) continue;
        for (const auto& [path, handler_value] : sorted(handlers->get_object())) {
            const auto& handler = *handler_value;
            const auto* proxy = handler.is_object() ? handler.get_object().if_contains("Proxy") : nullptr;
            if (!proxy || !proxy->is_string()) continue;
            const auto target = local_target(proxy->get_string());
            if (!target) continue;
            list.push_back(Served{std::string(path), fmt::format("{}://{}{}{}", https ? "https" : "http", host, suffix, path),
                                  *target, *listen_port, https});
        }
    }
}

std::vector<Served> parse_serve(std::string_view text) {
    std::vector<Served> list;
    const auto value = read_json(text);
    if (!value || !value->is_object()) return list;
    const auto& config = value->get_object();
    collect_served(config, list);
    if (const auto* foreground = config.if_contains("Foreground"); foreground && foreground->is_object()) {
        for (const auto& [key, session] : sorted(foreground->get_object()))
            if (session->is_object()) collect_served(session->get_object(), list);
    }
    return list;
}

boost::asio::awaitable<std::optional<Tailscale>> Tailscale::read() {
    const auto tool = tailscale_cli();
    if (!tool) co_return std::nullopt;
    std::vector<std::string> status_query{"status", "--json"};
    const auto status = co_await run(tool->string(), std::move(status_query), tool_limit);
    if (!status) co_return std::nullopt;
    auto state = parse_status(*status);
    if (!state || !state->connected) co_return state;
    std::vector<std::string> serve_query{"serve", "status", "--json"};
    const auto serve = co_await run(tool->string(), std::move(serve_query), tool_limit);
    if (serve) state->served = parse_serve(*serve);
    co_return state;
}

}  // namespace ports
