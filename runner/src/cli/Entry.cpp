#include "cli/Entry.h"

#include "service/Service.h"
#include "base/Style.h"
#include "base/Text.h"

#include <climits>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace runner {

bool launched_by_service(const char* xpc_service_name, const char* invocation_id, std::string_view cgroup) {
    if (xpc_service_name != nullptr && std::string_view(xpc_service_name) == service::launchd_label) return true;
    return invocation_id != nullptr && *invocation_id != '\0' && cgroup.find("tarvo-runner.service") != std::string_view::npos;
}

bool launched_by_service() {
    std::ifstream file("/proc/self/cgroup");
    const std::string cgroup{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return launched_by_service(std::getenv("XPC_SERVICE_NAME"), std::getenv("INVOCATION_ID"), cgroup);
}

namespace {

// One indented line under a refusal: a command to type, padded to 28 columns, and what it does.
std::string hint_line(std::string_view command, std::string_view explanation) {
    return fmt::format("\n  {}{}", style::accent(fmt::format("{:<28}", command)), style::dim(explanation));
}

}  // namespace

std::string second_runner_message(std::string_view runner_id, std::uint32_t pid) {
    struct Hint {
        std::string_view command;
        std::string_view explanation;
    };
    constexpr Hint hints[] = {
        {"tarvo-runner status", "what it's doing"},
        {"tarvo-runner restart", "restart it"},
        {"tarvo-runner run --force", "run here anyway (the service will stop)"},
    };
    std::string out = fmt::format("{} the service is already running as {} (pid {}).", style::warn("tarvo-runner:"),
                                  style::bold(runner_id), pid);
    for (const auto& hint : hints) out += hint_line(hint.command, hint.explanation);
    return out;
}

namespace {

std::string refusal(std::string_view where, std::optional<std::uint32_t> pid) {
    const std::string who = pid ? fmt::format("pid {}", *pid) : std::string("its pid unknown");
    std::string out = fmt::format("{} another runner is already running in this home {} ({}).",
                                  style::warn("tarvo-runner:"), where, who);
    // `status` shows nothing of a runner started by hand: what it runs as, and where, is in its process.
    if (!pid) return out;
    out += hint_line(fmt::format("ps -fp {}", *pid), "what it runs and since when");
    out += hint_line(fmt::format("kill {}", *pid), "stop it, to run this one instead");
    return out;
}

}  // namespace

std::string runner_here_message(std::string_view tmux_socket, std::optional<std::uint32_t> pid) {
    return refusal(fmt::format("on tmux socket {}", style::bold(tmux_socket)), pid);
}

std::string runner_id_here_message(std::string_view runner_id, std::optional<std::uint32_t> pid) {
    return refusal(fmt::format("as {}", style::bold(runner_id)), pid);
}

std::string hostname_from(std::string_view raw) {
    std::string name = text::valid_utf8(raw);
    constexpr std::string_view suffix = ".local";
    while (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return text::lower(name);
}

std::string hostname() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return "runner";
    return hostname_from(buffer);
}

}  // namespace runner
