#pragma once

// How a tool card presents its call: the symbol for the tool, the prompt sign before a shell
// command, what the header names, and whether the body shows the tool's output.

#include <TarvoKit/Wire/SessionEvents.h>

#include <optional>
#include <string>
#include <string_view>

namespace NativeToolCall {

// The symbol name of the tool, by its name as the agent reports it (letter case counts).
std::string_view symbolName(std::string_view tool);
// "$ " before the command of the shell tools that run one command line, else nothing.
std::string_view commandPrefix(std::string_view tool);
// The file the call worked on, else its summary.
const std::string& subject(const Wire::ToolCallInfo& call);
// The language the call's code is coloured in: shell for command tools, else the file's extension
// in lower case; none when neither tells.
std::optional<std::string> language(const Wire::ToolCallInfo& call);
// A successful edit shows only its diff; a failure and every other tool show the output too.
bool showsOutput(const Wire::ToolCallInfo& call, const std::optional<Wire::SessionEventToolResult>& result);

} // namespace NativeToolCall
