#include "usage/Codex.h"

#include "agents/Agent.h"
#include "base/Version.h"
#include "child/Child.h"
#include "usage/Json.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <limits>

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace usage {

namespace {

constexpr auto kAskLimit = std::chrono::seconds(15);
constexpr std::uint64_t kMostCredits = 999;
constexpr std::size_t kAccountText = 200;

std::optional<Window> codex_window(const boost::json::value& snapshot, std::string_view key, const WindowKeys& keys) {
    const auto* window = json::member(snapshot, key);
    if (window == nullptr) return std::nullopt;
    const auto used = json::finite(json::member(*window, keys.used));
    if (!used) return std::nullopt;
    Window out;
    out.usedPercent = *used;
    const auto minutes = json::whole(json::member(*window, keys.length));
    if (minutes && *minutes <= std::numeric_limits<std::uint32_t>::max()) {
        out.windowMinutes = static_cast<std::uint32_t>(*minutes);
        out.label = window_label(*minutes);
    } else {
        out.label = std::string(key);
    }
    out.resetsAt = json::seconds_to_ms(json::member(*window, keys.resets));
    return out;
}

std::optional<std::string> account_text(const boost::json::value& result, std::string_view pointer) {
    const auto value = json::text(json::at(result, pointer));
    if (!value) return std::nullopt;
    return json::first_chars(*value, kAccountText);
}

// The conversation with a started app-server; its result, or nothing when it ends early.
asio::awaitable<std::optional<AgentUsage>> converse(child::Child& server, Store& store) {
    const auto send = [&server](std::string line) -> asio::awaitable<bool> {
        const auto [error, written] =
            co_await asio::async_write(server.input(), asio::buffer(line), asio::as_tuple(asio::use_awaitable));
        co_return !error;
    };
    if (!co_await send(initialize_message(version::number))) co_return std::nullopt;
    std::string buffer;
    std::optional<AgentUsage> held;
    for (;;) {
        const auto [error, size] = co_await asio::async_read_until(server.output(), asio::dynamic_buffer(buffer), '\n',
                                                                   asio::as_tuple(asio::use_awaitable));
        if (error) co_return std::nullopt;
        std::string line = buffer.substr(0, size - 1);
        buffer.erase(0, size);
        if (line.ends_with('\r')) line.pop_back();
        boost::system::error_code ec;
        const auto answer = boost::json::parse(line, ec);
        if (ec) continue;
        const auto id = json::whole(json::member(answer, "id"));
        const auto* result = json::member(answer, "result");
        if (id == 1u) {
            if (!co_await send(initialized_message()) || !co_await send(rate_limits_message())) co_return std::nullopt;
        } else if (id == 2u) {
            if (result == nullptr) co_return std::nullopt;
            held = parse_app_server(*result, now_ms());
            if (!held || !co_await send(account_message())) co_return std::nullopt;
        } else if (id == 3u && held) {
            const auto account = result != nullptr ? codex_account(*result) : std::nullopt;
            if (account) store.remember_codex(*account);
            held->account = account;
            co_return held;
        }
    }
}

}  // namespace

std::string window_label(std::uint64_t minutes) {
    if (minutes == 0) return "0m";
    if (minutes % 1440 == 0) return std::to_string(minutes / 1440) + "d";
    if (minutes % 60 != 0) return std::to_string(minutes) + "m";
    return std::to_string(minutes / 60) + "h";
}

std::vector<Window> codex_windows(const boost::json::value& snapshot, const WindowKeys& keys) {
    std::vector<Window> windows;
    for (const auto key : {"primary", "secondary"})
        if (auto window = codex_window(snapshot, key, keys)) windows.push_back(std::move(*window));
    const auto length = [](const Window& w) { return w.windowMinutes ? std::uint64_t{*w.windowMinutes} : ~std::uint64_t{0}; };
    std::stable_sort(windows.begin(), windows.end(), [&length](const Window& a, const Window& b) { return length(a) < length(b); });
    return windows;
}

std::optional<AgentUsage> parse_app_server(const boost::json::value& result, std::uint64_t observed_at) {
    const auto* snapshot = json::at(result, "/rateLimitsByLimitId/codex");
    if (snapshot == nullptr) snapshot = json::member(result, "rateLimits");
    if (snapshot == nullptr) return std::nullopt;
    auto windows = codex_windows(*snapshot, kAppServerKeys);
    if (windows.empty()) return std::nullopt;
    AgentUsage reading{"codex", std::move(windows), json::text(json::member(*snapshot, "planType")), observed_at,
                       "app-server", std::nullopt, std::nullopt};
    if (const auto credits = json::whole(json::at(result, "/rateLimitResetCredits/availableCount")))
        reading.resetCredits = static_cast<std::uint32_t>(std::min(*credits, kMostCredits));
    return reading;
}

std::optional<Account> codex_account(const boost::json::value& result) {
    Account account{account_text(result, "/workspaceRouting/chatgptAccountId"), account_text(result, "/account/email"),
                    std::nullopt};
    if (!account.id && !account.email) return std::nullopt;
    return account;
}

std::string initialize_message(std::string_view version) {
    std::string line = R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"tarvo-runner","title":"Tarvo Zezuzoz","version":)";
    line += boost::json::serialize(boost::json::string(version));
    line += "}}}\n";
    return line;
}

std::string initialized_message() { return "{\"method\":\"initialized\"}\n"; }
std::string rate_limits_message() { return R"({"id":2,"method":"account/rateLimits/read","params":{}})" "\n"; }
std::string account_message() { return R"({"id":3,"method":"account/read","params":{"refreshToken":false}})" "\n"; }

asio::awaitable<std::optional<AgentUsage>> ask_codex(std::string command, Store& store) {
    child::Spec spec;
    spec.argv = {agents::login_shell(), "-l", "-i", "-c", fmt::format("exec {} app-server", command)};
    spec.input = true;
    spec.errors = false;
    // The question must leave nothing behind: what the app-server starts (its tools, its helpers) ends with it.
    spec.descendants_end_with_it = true;
    const auto executor = co_await asio::this_coro::executor;
    auto started = child::Child::start(executor, spec);
    if (!started) co_return std::nullopt;
    asio::steady_timer limit(executor, kAskLimit);
    auto raced = co_await (converse(*started, store) || limit.async_wait(asio::as_tuple(asio::use_awaitable)));
    started->kill();
    (void)co_await started->wait();
    if (raced.index() != 0) co_return std::nullopt;
    co_return std::get<0>(std::move(raced));
}

}  // namespace usage
