#include "ports/Listeners.h"

#include "base/Text.h"
#include "base/AsciiWords.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <charconv>
#include <cstring>
#include <fmt/format.h>
#include <unordered_map>

namespace ports {

namespace {

// The well-known first port of the ranges systems hand out for outgoing and temporary sockets.
constexpr std::uint16_t ephemeral_ports = 49152;

// Processes that are the system's or the runner's own, not something a session started.
bool ignored_process(std::string_view name) {
    return name == "tarvo-runner" || text::starts_with(name, "tmux") || name == "ControlCenter" || name == "rapportd" ||
           name == "sharingd";
}

// The kernel's state number for a listening socket.
constexpr std::string_view listen_state = "0A";

template <class Number>
std::optional<Number> hex_number(std::string_view digits) {
    Number number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

// The address of a table row's hex words: each 32-bit word is printed as this machine holds it in memory.
std::optional<std::string> table_address(std::string_view hex) {
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t word = 0; word * 8 < hex.size(); ++word) {
        const auto value = hex_number<std::uint32_t>(hex.substr(word * 8, 8));
        if (!value) return std::nullopt;
        std::memcpy(bytes.data() + word * 4, &*value, 4);
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    const int family = hex.size() == 8 ? AF_INET : AF_INET6;
    if (!::inet_ntop(family, bytes.data(), text.data(), text.size())) return std::nullopt;
    return std::string(text.data());
}

std::optional<Socket> table_row(std::string_view line) {
    // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ..."
    const auto words = text::ascii_words(line);
    if (words.size() < 10 || words[3] != listen_state) return std::nullopt;
    const auto colon = words[1].find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto bind = table_address(words[1].substr(0, colon));
    const auto port = words[1].size() - colon - 1 == 4 ? hex_number<std::uint16_t>(words[1].substr(colon + 1)) : std::nullopt;
    std::uint64_t inode = 0;
    const auto [end, error] = std::from_chars(words[9].data(), words[9].data() + words[9].size(), inode);
    if (!bind || !port || error != std::errc() || end != words[9].data() + words[9].size()) return std::nullopt;
    return Socket{std::move(*bind), *port, inode};
}

}  // namespace

Scope scope(std::string_view bind) {
    if (bind == "::1" || bind == "localhost" || bind == "::ffff:127.0.0.1" || text::starts_with(bind, "127."))
        return Scope::loopback;
    if (bind == "*" || bind == "::" || bind == "0.0.0.0") return Scope::every;
    return Scope::single;
}

std::vector<Socket> parse_tcp_table(std::string_view text) {
    std::vector<Socket> sockets;
    for (const auto line : text::lines(text))
        if (auto row = table_row(line)) sockets.push_back(std::move(*row));
    return sockets;
}

bool past_listening(std::string_view text) {
    const auto whole = text.substr(0, text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n'));
    for (const auto line : text::lines(whole)) {
        const auto words = text::ascii_words(line);
        // The heading's first word is "sl"; a row's is its number and a colon.
        if (words.size() > 3 && words[0].ends_with(':') && words[3] != listen_state) return true;
    }
    return false;
}

std::optional<std::uint64_t> socket_inode(std::string_view link) {
    constexpr std::string_view opening = "socket:[";
    if (!text::starts_with(link, opening) || !link.ends_with(']')) return std::nullopt;
    const auto digits = link.substr(opening.size(), link.size() - opening.size() - 1);
    std::uint64_t inode = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), inode);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return inode;
}

std::vector<Listener> held_by(const std::vector<Socket>& sockets, const std::vector<Holder>& holders) {
    std::unordered_multimap<std::uint64_t, const Holder*> by_inode;
    for (const auto& holder : holders)
        for (const auto inode : holder.inodes) by_inode.emplace(inode, &holder);
    std::vector<Listener> listeners;
    for (const auto& socket : sockets) {
        const auto [first, last] = by_inode.equal_range(socket.inode);
        std::vector<const Holder*> holding;
        for (auto at = first; at != last; ++at) holding.push_back(at->second);
        // One process holding the socket twice (a duplicated descriptor) is one listener.
        std::sort(holding.begin(), holding.end(), [](const Holder* a, const Holder* b) { return a->pid < b->pid; });
        holding.erase(std::unique(holding.begin(), holding.end(), [](const Holder* a, const Holder* b) { return a->pid == b->pid; }),
                      holding.end());
        for (const auto* holder : holding) listeners.push_back(Listener{socket.port, socket.bind, holder->pid, holder->process});
    }
    return listeners;
}

std::vector<Listener> dedupe(const std::vector<Listener>& listeners, std::uint32_t self) {
    std::map<std::pair<std::uint16_t, std::uint32_t>, Listener> kept;
    for (const auto& listener : listeners) {
        if (listener.port < 1024 || listener.pid == self || ignored_process(listener.process)) continue;
        const auto [at, added] = kept.emplace(std::pair{listener.port, listener.pid}, listener);
        if (!added && scope(listener.bind) > scope(at->second.bind)) at->second = listener;
    }
    std::vector<Listener> out;
    for (auto& [key, listener] : kept) out.push_back(std::move(listener));
    return out;
}

Report build(const std::vector<Listener>& listeners, const Parents& parents,
             const std::map<std::uint32_t, std::string>& cwds, const SessionPids& sessions,
             const std::optional<Tailscale>& tailscale) {
    Report report;
    const bool on_tailnet = tailscale && tailscale->connected;
    if (on_tailnet) report.tailnet = Tailnet{tailscale->dns_name, tailscale->addresses};
    for (const auto& listener : listeners) {
        if (report.ports.size() >= report_limit) break;
        Port port{listener.port, listener.bind, listener.pid, listener.process, std::nullopt, std::nullopt, false, std::nullopt};
        if (const auto cwd = cwds.find(listener.pid); cwd != cwds.end()) port.cwd = cwd->second;
        if (const auto session = session_for(listener.pid, parents, sessions)) port.sessionId = session->text();
        const Served* served = nullptr;
        if (on_tailnet) {
            for (const auto& entry : tailscale->served) {
                if (entry.target_port != listener.port) continue;
                if (!served) served = &entry;
                if (entry.path == "/") {
                    served = &entry;
                    break;
                }
            }
        }
        if (served) {
            port.url = served->url;
            port.shared = true;
        } else if (on_tailnet && (scope(listener.bind) == Scope::every ||
                                  std::count(tailscale->addresses.begin(), tailscale->addresses.end(), listener.bind))) {
            port.url = fmt::format("http://{}:{}", tailscale->dns_name, listener.port);
        }
        if (port.shared || port.sessionId || listener.port < ephemeral_ports) report.ports.push_back(std::move(port));
    }
    return report;
}

}  // namespace ports
