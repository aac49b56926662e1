#include "ports/Listeners.h"

#include "base/Text.h"
#include "base/AsciiWords.h"

#include <algorithm>
#include <fmt/format.h>

namespace ports {

namespace {

// The well-known first port of the ranges systems hand out for outgoing and temporary sockets.
constexpr std::uint16_t ephemeral_ports = 49152;

std::uint32_t pid_or_zero(std::string_view text) {
    unsigned pid = 0;
    return text::parse_u32(text, pid) ? pid : 0;
}

// Processes that are the system's or the runner's own, not something a session started.
bool ignored_process(std::string_view name) {
    return name == "tarvo-runner" || text::starts_with(name, "tmux") || name == "ControlCenter" || name == "rapportd" ||
           name == "sharingd";
}

// The processes of one `ss` line's users:((...)) list.
void add_users(std::string_view users, const std::string& bind, std::uint16_t port, std::vector<Listener>& out) {
    constexpr std::string_view opening = "(\"";
    std::size_t at = users.find(opening);
    while (at != std::string_view::npos) {
        const auto next = users.find(opening, at + opening.size());
        const auto piece = users.substr(at + opening.size(), next == std::string_view::npos ? std::string_view::npos
                                                                                            : next - at - opening.size());
        at = next;
        const auto quote = piece.find('"');
        if (quote == std::string_view::npos) continue;
        const auto pid_at = piece.find("pid=", quote + 1);
        if (pid_at == std::string_view::npos) continue;
        auto digits = piece.substr(pid_at + 4);
        digits = digits.substr(0, std::find_if(digits.begin(), digits.end(), [](char c) { return c < '0' || c > '9'; }) -
                                      digits.begin());
        unsigned pid = 0;
        if (digits.empty() || !text::parse_u32(digits, pid)) continue;
        out.push_back(Listener{port, bind, pid, std::string(piece.substr(0, quote))});
    }
}

}  // namespace

std::optional<std::pair<std::string, std::uint16_t>> split_addr(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    unsigned port = 0;
    if (!text::parse_u32(text.substr(colon + 1), port) || port > 65535) return std::nullopt;
    auto host = text.substr(0, colon);
    // The zone goes first: `ss` writes it after the closing bracket ("[fe80::1]%lo"), lsof inside it.
    host = host.substr(0, host.find('%'));
    while (!host.empty() && host.front() == '[') host.remove_prefix(1);
    while (!host.empty() && host.back() == ']') host.remove_suffix(1);
    if (host.empty()) return std::nullopt;
    return std::pair{std::string(host), static_cast<std::uint16_t>(port)};
}

Scope scope(std::string_view bind) {
    if (bind == "::1" || bind == "localhost" || bind == "::ffff:127.0.0.1" || text::starts_with(bind, "127."))
        return Scope::loopback;
    if (bind == "*" || bind == "::" || bind == "0.0.0.0") return Scope::every;
    return Scope::single;
}

std::vector<Listener> parse_ss(std::string_view text) {
    std::vector<Listener> out;
    for (const auto line : text::lines(text)) {
        std::optional<std::pair<std::string, std::uint16_t>> address;
        for (const auto word : text::ascii_words(line))
            if ((address = split_addr(word))) break;
        if (!address) continue;
        const auto users = line.find("users:((");
        if (users == std::string_view::npos) continue;
        add_users(line.substr(users), address->first, address->second, out);
    }
    return out;
}

std::vector<Listener> parse_lsof(std::string_view text) {
    std::vector<Listener> out;
    std::uint32_t pid = 0;
    std::string process;
    for (const auto line : text::lines(text)) {
        if (line.empty()) continue;
        const auto rest = line.substr(1);
        if (line.front() == 'p') {
            pid = pid_or_zero(rest);
            process.clear();
        } else if (line.front() == 'c') {
            process = rest;
        } else if (line.front() == 'n') {
            if (const auto address = split_addr(rest)) out.push_back(Listener{address->second, address->first, pid, process});
        }
    }
    return out;
}

std::map<std::uint32_t, std::string> parse_lsof_cwd(std::string_view text) {
    std::map<std::uint32_t, std::string> cwds;
    std::uint32_t pid = 0;
    for (const auto line : text::lines(text)) {
        if (line.empty()) continue;
        if (line.front() == 'p') pid = pid_or_zero(line.substr(1));
        else if (line.front() == 'n') cwds[pid] = line.substr(1);
    }
    return cwds;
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
