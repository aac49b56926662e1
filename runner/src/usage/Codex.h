#pragma once
// The codex command line's rate limits: asked of its app-server over JSON-RPC, or read from the
// token-count events of its session files; both give readings with the same windows.
#include "usage/Records.h"
#include "usage/Store.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace usage {

// The member names of one source's windows.
struct WindowKeys {
    std::string_view used;
    std::string_view length;
    std::string_view resets;
};
inline constexpr WindowKeys kAppServerKeys{"usedPercent", "windowDurationMins", "resetsAt"};
inline constexpr WindowKeys kSessionFileKeys{"used_percent", "window_minutes", "resets_at"};

// "7d", "5h", "90m", "0m" for a window of `minutes`.
std::string window_label(std::uint64_t minutes);
// The "primary" and "secondary" windows of a rate-limit snapshot, shortest first, lengthless last.
std::vector<Window> codex_windows(const boost::json::value& snapshot, const WindowKeys& keys);

// The answer to "account/rateLimits/read" as a reading observed at `observed_at` (no account).
std::optional<AgentUsage> parse_app_server(const boost::json::value& result, std::uint64_t observed_at);
// The answer to "account/read": its account id and e-mail.
std::optional<Account> codex_account(const boost::json::value& result);

// The four messages of the app-server conversation, one JSON line each.
std::string initialize_message(std::string_view version);
std::string initialized_message();
std::string rate_limits_message();
std::string account_message();

// Asks codex's app-server, started through the login shell with `command`, within 15 s; the account it
// names is remembered in `store`.
boost::asio::awaitable<std::optional<AgentUsage>> ask_codex(std::string command, Store& store);

}  // namespace usage
