#include "ends/Ends.h"

#include "base/Text.h"

#include <cctype>

#include <array>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ends {

namespace {

constexpr std::array<std::string_view, 7> kSignIn = {
    "please run /login",     "invalid api key",    "oauth token has expired",
    "authentication_error", "not logged in",      "run `codex login`",
    "your access token could not be refreshed"};
constexpr std::array<std::string_view, 6> kUsage = {"usage limit",         "you've hit your limit",
                                                     "5-hour limit reached", "weekly limit reached",
                                                     "rate_limit_error",    "limit will reset"};

template <std::size_t N>
std::optional<std::string_view> find(const std::vector<std::string>& lowered,
                                     const std::array<std::string_view, N>& patterns) {
    for (const auto pattern : patterns)
        for (const auto& line : lowered)
            if (line.find(pattern) != std::string::npos) return pattern;
    return std::nullopt;
}

Clock::Duration since_start(clockid_t id) {
    timespec now{};
    ::clock_gettime(id, &now);
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::seconds(now.tv_sec) +
                                                       std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

std::pair<Wire::EndCause, std::optional<std::string>> classify(const Facts& facts) {
    return classify(facts, &memory_pressure);
}

std::pair<Wire::EndCause, std::optional<std::string>> classify(const Facts& facts, bool (*pressure)()) {
    using Wire::EndCause;
    if (facts.unopened) return {EndCause::unknown, "failed to open: " + *facts.unopened};
    if (facts.killed) return {EndCause::killed, std::nullopt};
    if (facts.server_gone) return {EndCause::tmuxLost, "the runner's tmux server is no longer running"};
    std::vector<std::string> lowered;
    const std::size_t take = std::min<std::size_t>(facts.lines.size(), 40);
    for (std::size_t i = 0; i < take; ++i) lowered.push_back(text::lower(facts.lines[facts.lines.size() - 1 - i]));
    const auto printed = [](std::string_view pattern) { return "the agent printed \"" + std::string(pattern) + "\""; };
    if (const auto found = find(lowered, kSignIn)) return {EndCause::authExpired, printed(*found)};
    if (const auto found = find(lowered, kUsage)) return {EndCause::usageLimit, printed(*found)};
    if (facts.signal && *facts.signal != 0) {
        const auto name = signal_name(*facts.signal);
        if (*facts.signal == 9 && pressure()) return {EndCause::outOfMemory, name + " while the machine was short of memory"};
        return {EndCause::signaled, name};
    }
    if (facts.slept) {
        if (facts.vanished || (facts.status && *facts.status != 0))
            return {EndCause::machineSlept,
                    "the machine slept for " + minutes(static_cast<std::uint64_t>(facts.slept->count())) + " just before"};
        if (facts.status) return {EndCause::exited, "exit status 0"};
        return {EndCause::unknown, std::nullopt};
    }
    if (facts.vanished) return {EndCause::unknown, "its tmux session disappeared while the server kept running"};
    if (facts.status) return {EndCause::exited, "exit status " + std::to_string(*facts.status)};
    return {EndCause::unknown, std::nullopt};
}

std::string log_name(const Wire::EndCause& cause) {
    std::string name(cause.rawValue());
    if (!name.empty()) name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    return name;
}

std::string signal_name(std::uint32_t number) {
    switch (number) {
    case 1: return "SIGHUP";
    case 2: return "SIGINT";
    case 3: return "SIGQUIT";
    case 6: return "SIGABRT";
    case 9: return "SIGKILL";
    case 11: return "SIGSEGV";
    case 13: return "SIGPIPE";
    case 15: return "SIGTERM";
    default: return "signal " + std::to_string(number);
    }
}

bool memory_pressure_from(const std::string& text) {
    // "some avg10=12.34 avg60=... total=..." then "full avg10=...": short of memory when every task was
    // stalled on memory at least 10% of the last ten seconds.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!text::starts_with(line, "full ")) continue;
        const auto at = line.find("avg10=");
        if (at == std::string::npos) return false;
        try {
            return std::stod(line.substr(at + 6)) >= 10.0;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

bool memory_pressure() {
    std::ifstream file("/proc/pressure/memory");
    if (!file) return false;
    return memory_pressure_from(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

std::string minutes(std::uint64_t seconds) {
    if (seconds < 60) return std::to_string(seconds) + "s";
    return std::to_string(seconds / 60) + " min";
}

Clock::Reading Clock::read() { return {since_start(CLOCK_BOOTTIME), since_start(CLOCK_MONOTONIC)}; }

Clock::Clock() : m_previous(read()) {}
Clock::Clock(Reading start) : m_previous(start) {}

std::optional<Clock::Duration> Clock::tick() { return tick(read()); }

std::optional<Clock::Duration> Clock::tick(Reading now) {
    const auto boot_step = std::max(now.boot - m_previous.boot, Duration(0));
    const auto mono_step = std::max(now.mono - m_previous.mono, Duration(0));
    m_previous = now;
    if (boot_step < mono_step) return std::nullopt;
    const auto gap = boot_step - mono_step;
    if (std::chrono::duration_cast<std::chrono::seconds>(gap).count() < 20) return std::nullopt;
    last_sleep = std::pair{now.mono, gap};
    return gap;
}

}  // namespace ends
