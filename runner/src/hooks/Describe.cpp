#include "hooks/Describe.h"

#include "base/TextSpace.h"

#include <boost/json/object.hpp>
#include <fmt/format.h>

namespace json = boost::json;

namespace hooks {

namespace {

// The byte length of the first `count` characters, or npos when the text has no more than that.
std::size_t prefix_of_chars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (seen == count) return at;
        ++seen;
    }
    return std::string_view::npos;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string file_name(const json::value& input) {
    auto path = string_at(input, "file_path");
    if (!path) path = string_at(input, "notebook_path");
    if (!path) return {};
    const auto slash = path->rfind('/');
    return std::string(slash == std::string_view::npos ? *path : path->substr(slash + 1));
}

bool has_path(const json::value& input) {
    return string_at(input, "file_path") || string_at(input, "notebook_path");
}

std::optional<std::string> prefixed(std::string_view prefix, std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    return fmt::format("{}{}", prefix, *value);
}

std::optional<std::string> raw_description(const std::string& tool, const json::value& input) {
    if (tool == "Bash") {
        if (auto description = string_at(input, "description")) return std::string(*description);
        return fmt::format("Running {}", string_at(input, "command").value_or(""));
    }
    if (tool == "Edit" || tool == "MultiEdit" || tool == "NotebookEdit")
        return has_path(input) ? std::optional(fmt::format("Editing {}", file_name(input))) : std::nullopt;
    if (tool == "Read") return has_path(input) ? std::optional(fmt::format("Reading {}", file_name(input))) : std::nullopt;
    if (tool == "Write") return has_path(input) ? std::optional(fmt::format("Writing {}", file_name(input))) : std::nullopt;
    if (tool == "Grep") return prefixed("Searching for ", string_at(input, "pattern"));
    if (tool == "Glob") return prefixed("Finding ", string_at(input, "pattern"));
    if (tool == "Task" || tool == "Agent")
        return fmt::format("Running a subagent: {}", string_at(input, "description").value_or(""));
    if (tool == "WebFetch") return prefixed("Reading ", string_at(input, "url"));
    if (tool == "WebSearch") return prefixed("Searching the web for ", string_at(input, "query"));
    if (tool == "TodoWrite") return "Updating its todo list";
    return replace_all(replace_all(tool, "mcp__", ""), "__", " \u00b7 ");
}

std::string finish(std::string text) {
    while (text.ends_with(": ")) text.resize(text.size() - 2);
    return truncate(text::trim_space(text), 120);
}

}  // namespace

std::string truncate(std::string_view text, std::size_t limit) {
    const std::string_view trimmed = text::trim_space(text);
    const std::size_t cut = prefix_of_chars(trimmed, limit);
    if (cut == std::string_view::npos) return std::string(trimmed);
    return std::string(trimmed.substr(0, cut)) + "\u2026";
}

std::optional<std::string_view> string_at(const json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    if (object == nullptr) return std::nullopt;
    const auto* member = object->if_contains(key);
    if (member == nullptr || !member->is_string()) return std::nullopt;
    return std::string_view(member->get_string());
}

std::optional<std::string> tool_name(const json::value& payload) {
    if (auto name = string_at(payload, "tool_name")) return std::string(*name);
    return std::nullopt;
}

std::optional<std::string> describe_tool(const json::value& payload) {
    const auto tool = tool_name(payload);
    if (!tool) return std::nullopt;
    const auto* object = payload.if_object();
    const auto* found = object ? object->if_contains("tool_input") : nullptr;
    const json::value input = found ? *found : json::value(nullptr);
    auto description = raw_description(*tool, input);
    if (!description) return std::nullopt;
    return finish(std::move(*description));
}

std::string describe_question(const json::value& payload) {
    const auto* object = payload.if_object();
    const auto* input = object ? object->if_contains("tool_input") : nullptr;
    const auto* input_object = input ? input->if_object() : nullptr;
    const auto* questions = input_object ? input_object->if_contains("questions") : nullptr;
    const auto* list = questions ? questions->if_array() : nullptr;
    if (list == nullptr || list->empty()) return "Has a question for you";
    const auto first = string_at(list->front(), "question");
    if (!first) return "Has a question for you";
    if (list->size() == 1) return truncate(*first, 160);
    return truncate(fmt::format("{} (+{} more)", *first, list->size() - 1), 160);
}

}  // namespace hooks
