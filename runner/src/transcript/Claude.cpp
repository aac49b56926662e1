// Claude transcripts: one record per line, its "type" saying whose turn it is.
#include "transcript/Claude.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "transcript/Parser.h"

#include <array>

namespace transcript {

namespace json = boost::json;

namespace {

constexpr std::array<std::string_view, 11> kSkipped = {
    "mode", "attachment", "cost-state", "permission-mode", "queue-operation", "file-history-snapshot",
    "summary", "ai-title", "progress", "last-prompt", "custom-title"};
constexpr std::string_view kInterrupted = "[Request interrupted";

bool skipped(std::string_view type) {
    for (const auto word : kSkipped)
        if (type == word) return true;
    return type.starts_with("api-request");
}

wire::SessionEvent user(const Line& line, std::string id, std::string text) {
    auto event = make<wire::event::User>(line, std::move(id));
    event.text = std::move(text);
    return event;
}

void assistant(std::vector<wire::SessionEvent>& out, ClaudeState& state, const Line& line, const std::string& id,
               const json::value& record, const std::optional<std::string>& cwd) {
    const json::value* message = member(record, "message");
    if (message == nullptr) return;
    // A copy of its own: the record's memory is reused for the next line.
    if (const auto* usage = member(*message, "usage")) state.usage.emplace(*usage, json::storage_ptr());
    auto model = s(*message, "model");
    if (model == "<synthetic>") model.reset();
    const auto* content = member(*message, "content");
    if (content == nullptr || !content->is_array()) return;
    const auto& blocks = content->get_array();
    const bool multi = blocks.size() > 1;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        const auto type = s(block, "type").value_or("");
        const std::string block_id = multi ? id + ":" + std::to_string(i) : id;
        if (type == "text") {
            auto text = s(block, "text").value_or("");
            if (text::is_blank(text)) continue;
            auto event = make<wire::event::Assistant>(line, block_id);
            event.markdown = std::move(text);
            event.model = model;
            out.push_back(std::move(event));
        } else if (type == "thinking") {
            auto text = s(block, "thinking").value_or("");
            if (text::is_blank(text)) continue;
            auto event = make<wire::event::Thinking>(line, block_id);
            event.text = std::move(text);
            out.push_back(std::move(event));
        } else if (type == "tool_use") {
            auto event = make<wire::event::ToolCall>(line, block_id);
            event.call = claude_tool_call(block, cwd);
            out.push_back(std::move(event));
        }
    }
}

void user_record(std::vector<wire::SessionEvent>& out, const Line& line, const std::string& id,
                 const json::value& record, bool is_meta) {
    const json::value* message = member(record, "message");
    const json::value* content = message != nullptr ? member(*message, "content") : nullptr;
    if (content == nullptr) return;
    if (const auto* string = content->if_string()) {
        if (is_meta) return;
        if (auto command = slash_command(*string)) {
            out.push_back(user(line, id, std::move(*command)));
        } else if (string->starts_with(kInterrupted)) {
            out.push_back(turn(line, id, wire::TurnState::interrupted));
        } else if (!string->starts_with("<local-command-") && !string->starts_with("<command-message>")) {
            out.push_back(user(line, id, unpaste(*string)));
        }
        return;
    }
    const auto* elements = content->if_array();
    if (elements == nullptr) return;
    std::string joined;
    bool found = false;
    for (const auto& element : *elements) {
        if (s(element, "type") != "text") continue;
        const auto text = s(element, "text");
        if (!text) continue;
        if (found) joined += '\n';
        joined += *text;
        found = true;
    }
    if (found && !is_meta) {
        auto text = unpaste(joined);
        if (text.starts_with(kInterrupted))
            out.push_back(turn(line, id, wire::TurnState::interrupted));
        else
            out.push_back(user(line, id, std::move(text)));
    }
    for (const auto& element : *elements) {
        if (s(element, "type") != "tool_result") continue;
        auto event = make<wire::event::ToolResult>(line, "");
        event.callId = s(element, "tool_use_id").value_or("");
        event.id = id + ":" + event.callId;
        const auto* result = member(element, "content");
        std::tie(event.text, event.truncated) = cut(content_text(result != nullptr ? *result : json::value()), kResultText);
        const auto* is_error = member(element, "is_error");
        event.ok = is_error == nullptr || !is_error->is_bool() || !is_error->get_bool();
        out.push_back(std::move(event));
    }
}

void system_record(std::vector<wire::SessionEvent>& out, ClaudeState& state, const Line& line, const std::string& id,
                   const json::value& record) {
    const auto subtype = s(record, "subtype").value_or("");
    if (subtype == "api_error") {
        std::optional<std::string> message = s(record, "content");
        if (!message)
            if (const auto* error = member(record, "error")) message = summarize(wire::tree_text(*error));
        out.push_back(turn(line, id, wire::TurnState::error, std::nullopt, std::move(message)));
    } else if (subtype == "away_summary" || subtype == "stop_hook_summary" || subtype == "compact_boundary" ||
               subtype == "informational") {
        return;
    } else if (subtype == "turn_duration") {
        auto usage = std::exchange(state.usage, std::nullopt);
        out.push_back(turn(line, id, wire::TurnState::done, claude_usage(usage, whole(member(record, "durationMs")))));
    } else if (subtype == "local_command") {
        if (const auto content = s(record, "content"))
            if (auto command = slash_command(*content)) out.push_back(user(line, id, std::move(*command)));
    } else {
        out.push_back(other(id, line.session, line.at, line.agent, "system/" + subtype, record));
    }
}

// The first string among the input's members `keys`.
std::optional<std::string> first_string(const json::value& input, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys)
        if (auto found = s(input, key)) return found;
    return std::nullopt;
}

// The member of `input` a tool's summary is taken from.
std::string_view summary_key(std::string_view tool) {
    if (tool == "Bash") return "command";
    if (tool == "Grep" || tool == "Glob") return "pattern";
    if (tool == "Task" || tool == "Agent") return "description";
    if (tool == "WebFetch") return "url";
    if (tool == "WebSearch") return "query";
    return {};
}

void marked_lines(std::string& out, char marker, std::string_view text) {
    for (const auto line : text::lines(text)) {
        out += marker;
        out += line;
        out += '\n';
    }
}

}  // namespace

std::vector<wire::SessionEvent> parse_claude(ClaudeState& state, const Line& line, const json::value& record) {
    const auto type = s(record, "type").value_or("");
    if (skipped(type)) return {};
    auto uuid = s(record, "uuid");
    const std::string id = uuid ? std::move(*uuid) : line.fallback_id();
    const auto cwd = s(record, "cwd");
    const auto* is_meta = member(record, "isMeta");
    std::vector<wire::SessionEvent> out;
    if (type == "assistant")
        assistant(out, state, line, id, record, cwd);
    else if (type == "user")
        user_record(out, line, id, record, is_meta != nullptr && is_meta->is_bool() && is_meta->get_bool());
    else if (type == "system")
        system_record(out, state, line, id, record);
    else
        out.push_back(other(id, line.session, line.at, line.agent, type.empty() ? "unknown" : type, record));
    return out;
}

std::optional<wire::TurnUsage> claude_usage(const std::optional<json::value>& usage,
                                            std::optional<std::uint64_t> duration) {
    if (!usage) return std::nullopt;
    wire::TurnUsage out;
    out.inputTokens = u(*usage, "input_tokens");
    out.outputTokens = u(*usage, "output_tokens");
    if (const auto read = u(*usage, "cache_read_input_tokens"); read > 0) out.cacheReadTokens = read;
    if (const auto write = u(*usage, "cache_creation_input_tokens"); write > 0) out.cacheWriteTokens = write;
    out.durationMs = duration;
    return out;
}

wire::ToolCallInfo claude_tool_call(const json::value& block, const std::optional<std::string>& cwd) {
    wire::ToolCallInfo call;
    call.callId = s(block, "id").value_or("");
    call.name = s(block, "name").value_or("tool");
    static const json::value null;
    const json::value* found = member(block, "input");
    const json::value& input = found != nullptr ? *found : null;

    call.path = first_string(input, {"file_path", "notebook_path", "path"});
    if (call.path && cwd) {
        std::string_view base = *cwd;
        while (base.ends_with('/')) base.remove_suffix(1);
        const std::string_view path = *call.path;
        if (!base.empty() && path.size() > base.size() && path.starts_with(base) && path[base.size()] == '/')
            call.path = std::string(path.substr(base.size() + 1));
    }

    std::optional<std::string> source;
    if (const auto key = summary_key(call.name); !key.empty()) source = s(input, key);
    if (!source) source = call.path ? call.path : s(input, "description");
    if (!source) source = call.name;
    call.summary = cut(first_line(*source), kSummaryText).first;

    if (call.path) call.diff = claude_diff(call.name, input, *call.path);
    if (!input.is_null()) call.input = Wire::JSONValue::fromJson(cut_input(input));
    return call;
}

std::optional<std::string> claude_diff(std::string_view tool, const json::value& input, std::string_view path) {
    std::string diff;
    const auto headers = [&](std::string_view from) {
        diff += from;
        diff += '\n';
        diff += "+++ b/";
        diff += path;
        diff += '\n';
    };
    const std::string old_from = "--- a/" + std::string(path);
    if (tool == "Edit") {
        const auto before = s(input, "old_string");
        const auto after = s(input, "new_string");
        if (!before || !after) return std::nullopt;
        headers(old_from);
        marked_lines(diff, '-', *before);
        marked_lines(diff, '+', *after);
    } else if (tool == "MultiEdit") {
        const auto* edits = member(input, "edits");
        if (edits == nullptr || !edits->is_array()) return std::nullopt;
        headers(old_from);
        for (const auto& edit : edits->get_array()) {
            marked_lines(diff, '-', s(edit, "old_string").value_or(""));
            marked_lines(diff, '+', s(edit, "new_string").value_or(""));
        }
    } else if (tool == "Write") {
        const auto content = s(input, "content");
        if (!content) return std::nullopt;
        headers("--- /dev/null");
        marked_lines(diff, '+', *content);
    } else {
        return std::nullopt;
    }
    return cut(diff, kDiffText).first;
}

}  // namespace transcript
