#pragma once
// Text helpers shared by the Claude and Codex transcript rules.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace transcript {

// The most characters an event keeps of a tool's result, of a tool call's summary and of a diff.
inline constexpr std::size_t kResultText = 4000;
inline constexpr std::size_t kSummaryText = 200;
inline constexpr std::size_t kDiffText = 4000;

// The member `key` of an object when it is a string.
std::optional<std::string> s(const boost::json::value& value, std::string_view key);
// The member `key` of an object when it is a non-negative integer, else 0.
std::uint64_t u(const boost::json::value& value, std::string_view key);
// The member `key` of an object, or null when there is none.
const boost::json::value* member(const boost::json::value& value, std::string_view key);
// The value as a non-negative integer.
std::optional<std::uint64_t> whole(const boost::json::value* value);

// The text cut to at most `max` characters by keeping its two ends around "\n…\n"; true when it cut.
std::pair<std::string, bool> cut(std::string_view text, std::size_t max);
std::pair<std::string, bool> cut(std::string&& text, std::size_t max);
// The words of the text joined by single spaces, cut to 200 characters and "…".
std::string summarize(std::string_view text);
// A string, or the strings and "text" members of an array's elements run together; else empty.
std::string content_text(const boost::json::value& value);
// The text without pasted-content marker tags when it holds any.
std::string unpaste(std::string_view text);
// "/name args" from the command-name and command-args tags a slash command is logged with.
std::optional<std::string> slash_command(std::string_view text);
// A copy with every string, at any depth, cut to 2000 characters.
boost::json::value cut_input(const boost::json::value& value);
// The text up to its first line feed, a carriage return before it dropped.
std::string_view first_line(std::string_view text);

// What every event of one transcript line shares.
struct Line {
    const wire::Uuid& session;
    std::string_view session_text;  // the session id, hyphenated lower case
    std::uint64_t number = 0;       // 1 for the first line handed to the parser
    std::uint64_t at = 0;           // the latest transcript time, ms since the epoch
    std::string_view agent;

    // "<session>:line:<number>", the id of a record that names none.
    std::string fallback_id() const;
};

template <class Event>
Event make(const Line& line, std::string id) {
    Event event;
    event.id = std::move(id);
    event.session = std::string(line.session_text);
    event.at = line.at;
    event.agent = std::string(line.agent);
    return event;
}

// A turn event of the line in `state`.
wire::SessionEvent turn(const Line& line, std::string id, wire::TurnState state,
                        std::optional<wire::TurnUsage> usage = std::nullopt,
                        std::optional<std::string> message = std::nullopt);

// An "other" event of `kind` summarizing the record written as compact JSON with sorted keys.
wire::SessionEvent other(std::string id, const wire::Uuid& session, std::uint64_t at, std::string_view agent,
                         std::string kind, const boost::json::value& record);
// The "other" event of a line that is not JSON.
wire::SessionEvent invalid(std::string id, const wire::Uuid& session, std::uint64_t at, std::string_view agent,
                           std::string_view line);

}  // namespace transcript
