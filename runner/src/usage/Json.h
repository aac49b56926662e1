#pragma once
// Reading members of the agents' JSON answers: each reader gives nothing for a member of another type.
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace usage::json {

// The member at a JSON pointer ("/a/b"), or nothing.
const boost::json::value* at(const boost::json::value& value, std::string_view pointer);
const boost::json::value* member(const boost::json::value& value, std::string_view key);
// A finite number, integer or not.
std::optional<double> finite(const boost::json::value* value);
// A number written as a JSON integer that is not negative.
std::optional<std::uint64_t> whole(const boost::json::value* value);
// A string that is not empty.
std::optional<std::string> text(const boost::json::value* value);
// The first `count` characters (Unicode scalar values) of UTF-8 text.
std::string first_chars(std::string_view text, std::size_t count);
// Seconds since the epoch as milliseconds, fraction dropped, saturating; nothing unless above zero.
std::optional<std::uint64_t> seconds_to_ms(const boost::json::value* value);

}  // namespace usage::json
