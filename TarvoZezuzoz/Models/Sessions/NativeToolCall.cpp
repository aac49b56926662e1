#include <TarvoZezuzoz/Models/Sessions/NativeToolCall.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace NativeToolCall {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> symbolsByTool{{
    {"Bash", "terminal"},
    {"exec_command", "terminal"},
    {"shell", "terminal"},
    {"Edit", "pencil.line"},
    {"MultiEdit", "pencil.line"},
    {"apply_patch", "pencil.line"},
    {"Write", "doc.badge.plus"},
    {"Read", "doc.text"},
    {"Grep", "magnifyingglass"},
    {"Glob", "magnifyingglass"},
}};

} // namespace

std::string_view symbolName(std::string_view tool)
{
    for (const auto& [name, symbol] : symbolsByTool)
        if (name == tool)
            return symbol;
    if (tool.starts_with("mcp__"))
        return "puzzlepiece.extension";
    return "wrench.and.screwdriver";
}

std::string_view commandPrefix(std::string_view tool)
{
    return tool == "Bash" || tool == "exec_command" ? "$ " : "";
}

const std::string& subject(const Wire::ToolCallInfo& call)
{
    return call.path ? *call.path : call.summary;
}

std::optional<std::string> language(const Wire::ToolCallInfo& call)
{
    if (symbolName(call.name) == "terminal")
        return "sh";
    if (!call.path)
        return std::nullopt;
    const std::string& path = *call.path;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || dot + 1 == path.size() || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool showsOutput(const Wire::ToolCallInfo& call, const std::optional<Wire::SessionEventToolResult>& result)
{
    return result && !result->text.empty() && (!call.diff || !result->ok);
}

} // namespace NativeToolCall
