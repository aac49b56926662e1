#pragma once
// The checks of an agent's tool arguments before a call leaves the tool server. Each known tool reads its
// arguments in a fixed order and stops at the first fault with one sentence for the agent; otherwise the
// call goes on with a new object that holds only the tool's own arguments, cleaned up (ids canonical,
// text trimmed where it should be, blank optional text left out, defaults filled in, whole numbers as
// integers). No state, no side effects: several calls may be checked at once.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mcp {

// What an agent is told about arguments that fail a check.
struct Fault {
    std::string message;
    bool operator==(const Fault&) const = default;
};

// The cleaned-up arguments, or the fault.
using Checked = std::variant<boost::json::object, Fault>;

Checked validate(std::string_view name, const boost::json::value& arguments);

// Whether a call of the tool is checked before it is forwarded: every tool `validate` knows but `prove`,
// whose file the runner checks itself.
bool is_checked_tool(std::string_view name);

// The card id `id` of a card tool in canonical form; the message when it is not one.
std::variant<std::string, Fault> card_id(const boost::json::object& arguments);
// A note's `version`: none, the whole number, or the message when it is not one.
std::variant<std::optional<std::uint64_t>, Fault> version(const boost::json::object& arguments);

}  // namespace mcp
