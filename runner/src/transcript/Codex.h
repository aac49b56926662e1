#pragma once
// The Codex-only parts of transcript parsing.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace transcript {

// The tool call of a "function_call", "custom_tool_call" or "local_shell_call" payload.
wire::ToolCallInfo codex_tool_call(const boost::json::value& payload);
// The text of a tool's output and whether the tool succeeded.
std::pair<std::string, bool> codex_output(const boost::json::value& output);
// The apply-patch block inside a tool call's arguments, unescaped when it arrived as one escaped line.
std::optional<std::string> patch_of(std::string_view text);
// Whether a user message is context the Codex harness injected rather than something the user typed.
bool codex_harness_text(std::string_view text);

}  // namespace transcript
