#include "usage/Claude.h"

#include "agent_config/AgentConfig.h"
#include "agents/Agent.h"
#include "base/Text.h"
#include "config/Config.h"
#include "usage/CodexFiles.h"
#include "usage/Json.h"
#include "usage/Shell.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <chrono>
#include <fmt/format.h>
#include <limits>

namespace usage {

namespace {

constexpr std::size_t kAccountText = 200;
constexpr std::size_t kModelName = 40;
constexpr std::size_t kScopedLabel = 16;
constexpr auto kAccountLimit = std::chrono::seconds(15);
constexpr auto kUsageLimit = std::chrono::seconds(45);
constexpr std::string_view kUsageFlags =
    " -p /usage --model claude-haiku-5-5 --output-format stream-json --verbose --no-session-persistence "
    "--strict-mcp-config --setting-sources user";

std::optional<std::string> account_text(const boost::json::value& answer, std::string_view key) {
    const auto value = json::text(json::member(answer, key));
    if (!value) return std::nullopt;
    return json::first_chars(*value, kAccountText);
}

// "HH:MM", "HHMM" or "HH": the offset in minutes.
std::optional<std::int64_t> offset_minutes(std::string_view text) {
    const auto number = [](std::string_view digits) -> std::optional<std::int64_t> {
        if (digits.empty() || digits.size() > 2) return std::nullopt;
        std::int64_t value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    std::string_view hours = text;
    std::string_view minutes;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        hours = text.substr(0, colon);
        minutes = text.substr(colon + 1);
        if (minutes.empty()) return std::nullopt;
    } else if (text.size() == 4) {
        hours = text.substr(0, 2);
        minutes = text.substr(2);
    }
    const auto h = number(hours);
    const auto m = minutes.empty() ? std::optional<std::int64_t>(0) : number(minutes);
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return *h * 60 + *m;
}

std::optional<Window> report_window(const boost::json::value& limit) {
    const auto percent = json::finite(json::member(limit, "percent"));
    const auto* kind = json::member(limit, "kind");
    if (!percent || kind == nullptr || !kind->is_string()) return std::nullopt;
    Window window;
    window.usedPercent = *percent;
    window.windowMinutes = 10080;
    if (const auto* resets = json::member(limit, "resets_at"); resets != nullptr && resets->is_string())
        window.resetsAt = parse_reset(resets->get_string());
    if (*kind == "session") {
        window.label = "5h";
        window.windowMinutes = 300;
    } else if (*kind == "weekly_all") {
        window.label = "7d";
    } else if (*kind == "weekly_scoped") {
        const auto* model = json::at(limit, "/scope/model/display_name");
        if (model == nullptr || !model->is_string()) return std::nullopt;
        window.name = json::first_chars(model->get_string(), kModelName);
        window.label = json::first_chars(fmt::format("7d:{}", text::lower(*window.name)), kScopedLabel);
    } else {
        return std::nullopt;
    }
    return window;
}

std::optional<std::string> claude_command() {
    if (const auto agent = agent_config::find("claude")) return agent->command;
    return std::nullopt;
}

}  // namespace

std::optional<SignedIn> parse_claude_account(const boost::json::value& answer) {
    const auto* signed_in = json::member(answer, "loggedIn");
    if (signed_in != nullptr && signed_in->is_bool() && !signed_in->get_bool()) return std::nullopt;
    Account account{account_text(answer, "orgId"), account_text(answer, "email"), account_text(answer, "orgName")};
    if (!account.id && !account.email) return std::nullopt;
    return SignedIn{std::move(account), account_text(answer, "subscriptionType")};
}

std::optional<std::uint64_t> parse_reset(std::string_view text) {
    if (text.ends_with('Z')) return parse_utc(text);
    const std::size_t sign = text.find_last_of("+-");
    if (sign == std::string_view::npos || sign <= 10) return std::nullopt;
    const auto minutes = offset_minutes(text.substr(sign + 1));
    const auto local = parse_utc(std::string(text.substr(0, sign)) + "Z");
    if (!minutes || !local) return std::nullopt;
    const auto shift = static_cast<std::uint64_t>(*minutes) * 60'000;
    if (text[sign] == '+') {
        if (*local < shift) return std::nullopt;
        return *local - shift;
    }
    if (*local > std::numeric_limits<std::uint64_t>::max() - shift) return std::nullopt;
    return *local + shift;
}

std::optional<AgentUsage> parse_usage_report(const boost::json::value& report, std::uint64_t observed_at) {
    const auto* limits = json::at(report, "/rate_limits/limits");
    if (limits == nullptr || !limits->is_array()) return std::nullopt;
    std::vector<Window> windows;
    for (const auto& limit : limits->get_array())
        if (auto window = report_window(limit)) windows.push_back(std::move(*window));
    if (windows.empty()) return std::nullopt;
    const auto key = [](const Window& w) {
        return std::pair(w.name.has_value(), w.windowMinutes.value_or(std::numeric_limits<std::uint32_t>::max()));
    };
    std::stable_sort(windows.begin(), windows.end(), [&key](const Window& a, const Window& b) { return key(a) < key(b); });
    return AgentUsage{"claude", std::move(windows), std::nullopt, observed_at, "usage-command", std::nullopt, std::nullopt};
}

std::optional<AgentUsage> parse_usage_stream(std::string_view output, std::uint64_t observed_at) {
    for (const auto line : text::lines(output)) {
        boost::system::error_code ec;
        const auto event = boost::json::parse(line, ec);
        if (ec) continue;
        const auto* report = json::at(event, "/message/usage_report");
        if (report == nullptr) report = json::member(event, "usage_report");
        if (report == nullptr) continue;
        if (auto reading = parse_usage_report(*report, observed_at)) return reading;
    }
    return std::nullopt;
}

void observe_claude(Store& store, const boost::json::value& usage) {
    const auto* limits = json::member(usage, "rateLimits");
    auto windows = claude_windows(limits != nullptr ? *limits : boost::json::value());
    if (windows.empty()) return;
    const auto now = now_ms();
    store.keep_claude(AgentUsage{"claude", std::move(windows), std::nullopt, now, "statusline", std::nullopt, std::nullopt},
                      now);
    store.wake.raise();
}

boost::asio::awaitable<std::optional<SignedIn>> claude_account() {
    const auto command = claude_command();
    if (!command) co_return std::nullopt;
    const auto answer = co_await shell_output(fmt::format("exec {} auth status", *command), std::nullopt, kAccountLimit);
    if (!answer) co_return std::nullopt;
    boost::system::error_code ec;
    const auto parsed = boost::json::parse(*answer, ec);
    if (ec) co_return std::nullopt;
    co_return parse_claude_account(parsed);
}

boost::asio::awaitable<std::optional<AgentUsage>> claude_usage() {
    const auto command = claude_command();
    if (!command) co_return std::nullopt;
    std::optional<std::filesystem::path> folder;
    std::error_code ec;
    if (auto dir = config::dir(); dir && std::filesystem::is_directory(*dir, ec)) folder = *dir;
    const std::string line = fmt::format("exec {}{}", *command, kUsageFlags);
    const auto output = co_await shell_output(line, folder, kUsageLimit);
    if (!output) co_return std::nullopt;
    co_return parse_usage_stream(text::valid_utf8(*output), now_ms());
}

}  // namespace usage
