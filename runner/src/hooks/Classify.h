#pragma once
// What one hook event means: the activity it reports for the session, and what it changes in the
// session's event stream.
#include "hooks/Activity.h"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hooks {

namespace native {
// The session's turn, or one of its tool calls, is running.
struct Running {
    std::optional<std::string> call_id;
};
// The agent shows a permission prompt on its screen.
struct Prompt {
    std::string message;
};
// An open prompt is settled.
struct Resolved {};
}  // namespace native

using NativeHook = std::variant<native::Running, native::Prompt, native::Resolved>;

std::optional<Activity> classify(std::string_view agent, const boost::json::value& payload);
std::vector<NativeHook> native_hooks(std::string_view agent, const boost::json::value& payload,
                                     const std::optional<Activity>& activity);

}  // namespace hooks
