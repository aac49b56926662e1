#pragma once
// The Claude-only parts of transcript parsing.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace transcript {

// The turn's token counts from an assistant message's "usage"; nothing without one.
std::optional<wire::TurnUsage> claude_usage(const std::optional<boost::json::value>& usage,
                                            std::optional<std::uint64_t> duration);
// The tool call of a "tool_use" block; its path is made relative to `cwd` when it lies inside it.
wire::ToolCallInfo claude_tool_call(const boost::json::value& block, const std::optional<std::string>& cwd);
// The unified diff an Edit, MultiEdit or Write call will make to `path`, cut to 4000 characters.
std::optional<std::string> claude_diff(std::string_view tool, const boost::json::value& input, std::string_view path);

}  // namespace transcript
