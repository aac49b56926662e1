#pragma once
// The short texts that say what an agent is doing: a tool call, a question, any text an agent sends cut to
// a size the factory can show.
#include <boost/json/value.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hooks {

// The text trimmed of white space; past `limit` characters (Unicode scalar values), its first `limit`
// characters and "…".
std::string truncate(std::string_view text, std::size_t limit);

// The member `key` of `value` when `value` is an object and the member a string.
std::optional<std::string_view> string_at(const boost::json::value& value, std::string_view key);

// The payload's `tool_name`.
std::optional<std::string> tool_name(const boost::json::value& payload);
// What the tool call does, in a few words ("Editing main.cpp").
std::optional<std::string> describe_tool(const boost::json::value& payload);
// The first question the agent asks, with how many more follow.
std::string describe_question(const boost::json::value& payload);

}  // namespace hooks
