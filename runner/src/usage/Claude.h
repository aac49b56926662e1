#pragma once
// Claude Code's plan usage: the signed-in account from `auth status`, the usage report of its `/usage`
// command, and the rate limits it hands to its status line.
#include "usage/Records.h"
#include "usage/Store.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

namespace usage {

// The account of an `auth status` answer; nothing when it says it is signed out or names neither an
// organisation id nor an e-mail.
std::optional<SignedIn> parse_claude_account(const boost::json::value& answer);
// The windows of a usage report, plan-wide ones first (shortest first), then the model-scoped ones.
std::optional<AgentUsage> parse_usage_report(const boost::json::value& report, std::uint64_t observed_at);
// A reset time written as RFC 3339 text with "Z" or an offset ("+02:00", "+0200", "+02").
std::optional<std::uint64_t> parse_reset(std::string_view text);
// The first usage report in the lines of the `/usage` event stream.
std::optional<AgentUsage> parse_usage_stream(std::string_view output, std::uint64_t observed_at);

// A status-line "usage" payload: its rate limits, merged into the store, which wakes the reporter.
void observe_claude(Store& store, const boost::json::value& usage);

// The probes, through the user's login shell with claude's command from the agent definitions; nothing
// on any failure.
boost::asio::awaitable<std::optional<SignedIn>> claude_account();
boost::asio::awaitable<std::optional<AgentUsage>> claude_usage();

}  // namespace usage
