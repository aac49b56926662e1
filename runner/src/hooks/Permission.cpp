#include "hooks/Permission.h"

#include "base/TextSpace.h"
#include "hooks/Describe.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

namespace json = boost::json;

namespace hooks {

namespace {

// Which member of a tool's input names what the call acts on.
struct DetailField {
    std::string_view tool;
    std::string_view field;
};
constexpr DetailField kDetailFields[] = {
    {"Bash", "command"},      {"Grep", "pattern"},         {"Glob", "pattern"},    {"WebFetch", "url"},
    {"WebSearch", "query"},   {"Edit", "file_path"},       {"Read", "file_path"},  {"Write", "file_path"},
    {"MultiEdit", "file_path"}, {"NotebookEdit", "file_path"},
};

std::optional<std::string> filled(const json::value& input, std::string_view field) {
    const auto value = string_at(input, field);
    if (!value || text::is_blank(*value)) return std::nullopt;
    return std::string(*value);
}

std::optional<std::string> detail_of(std::string_view tool, const json::value& input) {
    for (const auto& row : kDetailFields) {
        if (row.tool != tool) continue;
        if (auto found = filled(input, row.field)) return found;
        if (row.field == "file_path")
            if (auto notebook = filled(input, "notebook_path")) return notebook;
    }
    if (const auto* object = input.if_object(); object != nullptr && !object->empty()) return wire::tree_text(input);
    return std::nullopt;
}

std::optional<std::string> warning_of(const json::value& payload) {
    auto given = string_at(payload, "warning");
    if (!given) given = string_at(payload, "reason");
    if (!given) return std::nullopt;
    std::string cut = truncate(*given, 280);
    if (cut.empty()) return std::nullopt;
    return cut;
}

json::value text_or_null(const std::optional<std::string>& text) {
    return text ? json::value(*text) : json::value(nullptr);
}

// A text cut to `limit`, or none when nothing is left.
std::optional<std::string> cut_text(const json::value& value, std::string_view key, std::size_t limit) {
    const auto found = string_at(value, key);
    if (!found) return std::nullopt;
    std::string cut = truncate(*found, limit);
    if (cut.empty()) return std::nullopt;
    return cut;
}

std::optional<json::object> option_of(const json::value& element) {
    const auto label = cut_text(element, "label", 80);
    if (!label) return std::nullopt;
    return json::object{{"description", text_or_null(cut_text(element, "description", 160))}, {"label", *label}};
}

std::optional<json::object> question_of(const json::value& element) {
    const auto* object = element.if_object();
    const auto* given = object ? object->if_contains("options") : nullptr;
    if (given == nullptr || !given->is_array()) return std::nullopt;
    json::array options;
    const auto& list = given->get_array();
    for (std::size_t i = 0; i < list.size() && i < 8; ++i)
        if (auto option = option_of(list[i])) options.emplace_back(std::move(*option));
    if (options.empty()) return std::nullopt;
    const auto question = cut_text(element, "question", 300);
    if (!question) return std::nullopt;
    const auto* multi = object->if_contains("multiSelect");
    return json::object{{"header", text_or_null(cut_text(element, "header", 40))},
                        {"multiSelect", multi != nullptr && multi->is_bool() && multi->get_bool()},
                        {"options", std::move(options)},
                        {"question", *question}};
}

// The number and label of a menu line such as "❯ 1. Yes", or none.
std::optional<std::pair<std::string, std::string>> menu_line(std::string_view line) {
    std::string_view rest = text::trim_space(line);
    for (;;) {
        if (rest.starts_with(' ') || rest.starts_with('>')) rest.remove_prefix(1);
        else if (rest.starts_with("\u203a") || rest.starts_with("\u276f") || rest.starts_with("\u2502")) rest.remove_prefix(3);
        else break;
    }
    rest = text::trim_space(rest);
    const auto dot = rest.find(". ");
    if (dot == std::string_view::npos || dot == 0 || dot > 2) return std::nullopt;
    const std::string_view number = rest.substr(0, dot);
    for (const char c : number)
        if (c < '0' || c > '9') return std::nullopt;
    return std::pair{std::string(number), std::string(text::trim_space(rest.substr(dot + 2)))};
}

wire::PromptOption refusal() { return wire::PromptOption{"Escape", "No", wire::PromptChoice::no}; }

wire::PromptOption option_from(const std::string& number, std::string label) {
    for (;;) {
        const std::string_view trimmed = text::trim_space(label);
        if (!trimmed.ends_with("(esc)")) break;
        label = std::string(trimmed.substr(0, trimmed.size() - 5));
    }
    label = std::string(text::trim_space(label));
    if (label == "No" || label.starts_with("No,") || label.starts_with("No ")) return refusal();
    wire::PromptOption option{number, label, std::nullopt};
    if (number == "1" && label.starts_with("Yes")) option.choice = wire::PromptChoice::yes;
    return option;
}

}  // namespace

std::optional<json::value> permission(const json::value& payload) {
    const auto tool = tool_name(payload);
    if (!tool || *tool == "ExitPlanMode" || *tool == "AskUserQuestion") return std::nullopt;
    const auto* object = payload.if_object();
    const auto* found = object->if_contains("tool_input");
    const json::value input = found ? *found : json::value(nullptr);
    const auto detail = detail_of(*tool, input);
    return json::object{{"detail", detail ? json::value(truncate(*detail, 1200)) : json::value(nullptr)},
                        {"summary", describe_tool(payload).value_or(*tool)},
                        {"tool", *tool},
                        {"warning", text_or_null(warning_of(payload))}};
}

std::optional<json::value> pending_question(const json::value& payload) {
    if (string_at(payload, "hook_event_name") != "PreToolUse" || tool_name(payload) != "AskUserQuestion")
        return std::nullopt;
    const auto* input = payload.as_object().if_contains("tool_input");
    const auto* input_object = input ? input->if_object() : nullptr;
    const auto* given = input_object ? input_object->if_contains("questions") : nullptr;
    if (given == nullptr || !given->is_array()) return std::nullopt;
    json::array questions;
    const auto& list = given->get_array();
    for (std::size_t i = 0; i < list.size() && i < 4; ++i)
        if (auto question = question_of(list[i])) questions.emplace_back(std::move(*question));
    if (questions.empty()) return std::nullopt;
    return json::object{{"questions", std::move(questions)}};
}

std::vector<wire::PromptOption> menu_options(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, std::string>> collected;
    for (const auto& line : lines) {
        auto found = menu_line(line);
        if (!found) continue;
        if (found->first == "1") collected.clear();
        collected.push_back(std::move(*found));
    }
    std::vector<wire::PromptOption> options;
    bool refuses = false;
    for (auto& [number, label] : collected) {
        options.push_back(option_from(number, std::move(label)));
        refuses = refuses || options.back().choice == wire::PromptChoice::no;
    }
    if (!refuses) options.push_back(refusal());
    return options;
}

bool shows_menu(const std::vector<std::string>& lines) {
    const auto options = menu_options(lines);
    return std::any_of(options.begin(), options.end(), [](const auto& option) { return option.key != "Escape"; });
}

bool shows_input_prompt(std::string_view agent, const std::vector<std::string>& lines) {
    std::vector<std::string_view> marks;
    if (agent == "claude") marks = {">"};
    if (agent == "codex") marks = {"\u203a", "\u258c"};
    const auto is_prompt_line = [&](std::string_view line) {
        std::string_view rest = text::trim_space(line);
        if (rest.starts_with("\u2502")) rest = text::trim_space_start(rest.substr(3));
        return std::any_of(marks.begin(), marks.end(), [rest](std::string_view mark) {
            return rest.starts_with(mark) && (rest.size() == mark.size() || rest[mark.size()] == ' ');
        });
    };
    return std::any_of(lines.begin(), lines.end(), is_prompt_line) && !shows_menu(lines);
}

}  // namespace hooks
