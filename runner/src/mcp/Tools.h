#pragma once
// The working half of the tool server: one tools/call becomes a call on a backend, and the backend's
// answer becomes the tool result the agent reads. `wait_for` is the one tool driven here, by polling.
// Everything runs on plain threads; a call blocks its thread until it has an answer.
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mcp {

// A backend's answer: the factory's answer, or a sentence for the agent.
struct CallFailed {
    std::string message;
};
using Answer = std::variant<boost::json::value, CallFailed>;

// Where a tool server's calls go. Shared by every worker thread, so it keeps no mutable state.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Answer call(std::string_view tool, const boost::json::value& args) const = 0;
    // All of `wait_for`'s waiting goes through here.
    virtual void sleep(std::chrono::seconds duration) const = 0;
};

// What the agent reads for a call: one text, and whether the tool failed. A structured value is added
// below the text after a blank line: a JSON string as its characters, anything else pretty-printed.
boost::json::object tool_result(std::string_view text, const std::optional<boost::json::value>& structured,
                                bool is_error);

// The session's state in a word or two: "waiting for input", "done", "exited", "unknown".
std::string describe(const boost::json::value& data);

// Never fails: every failure is a tool result marked as an error.
boost::json::object call_tool(const Backend& backend, std::string_view name, const boost::json::value& args);
// The session's tools, as the factory lists them; empty when they cannot be had.
boost::json::array list_tools(const Backend& backend);

}  // namespace mcp
