// Codex transcripts: one record per line with a "type", usually a "payload" and a "timestamp".
#include "transcript/Codex.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "transcript/Parser.h"
#include "transcript/ToolOutput.h"

#include <array>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <limits>

namespace transcript {

namespace json = boost::json;

namespace {

// Record and event kinds that carry nothing the session view shows.
constexpr std::array<std::string_view, 29> kSkipped = {
    "turn_context", "world_state", "token_usage_record", "compacted", "thread_settings_applied", "item_started",
    "item_completed", "user_message", "agent_message", "agent_message_delta", "agent_reasoning",
    "agent_reasoning_delta", "agent_reasoning_raw_content", "agent_reasoning_section_break", "exec_command_begin",
    "exec_command_end", "exec_command_output_delta", "patch_apply_begin", "patch_apply_end", "mcp_tool_call_begin",
    "mcp_tool_call_end", "web_search_begin", "web_search_end", "turn_diff", "context_compacted", "rate_limits",
    "session_configured", "mcp_startup_update", "mcp_startup_complete"};
constexpr std::array<std::string_view, 5> kHarnessStarts = {
    "<environment_context>", "<user_instructions>", "<permissions instructions>", "# AGENTS.md", "<turn_aborted>"};
constexpr std::array<std::string_view, 3> kPatchFiles = {"*** Add File: ", "*** Update File: ", "*** Delete File: "};

bool skipped(std::string_view type) {
    for (const auto word : kSkipped)
        if (type == word) return true;
    return false;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::optional<std::uint64_t> sum_present(std::optional<std::uint64_t> held, std::uint64_t added) {
    const std::uint64_t sum = saturating_add(held.value_or(0), added);
    return sum != 0 ? std::optional(sum) : std::nullopt;
}

void response_item(std::vector<wire::SessionEvent>& out, const Line& line, const std::string& ptype,
                   const json::value& payload, std::string item_id, const json::value& record) {
    if (ptype == "message") {
        const auto* content = member(payload, "content");
        auto text = content_text(content != nullptr ? *content : json::value());
        const auto role = s(payload, "role");
        if (role == "user") {
            if (codex_harness_text(text) || text::is_blank(text)) return;
            auto event = make<wire::event::User>(line, std::move(item_id));
            event.text = std::move(text);
            out.push_back(std::move(event));
        } else if (role == "assistant") {
            if (text::is_blank(text)) return;
            auto event = make<wire::event::Assistant>(line, std::move(item_id));
            event.markdown = std::move(text);
            out.push_back(std::move(event));
        }
    } else if (ptype == "reasoning") {
        std::string text;
        if (const auto* summary = member(payload, "summary"); summary != nullptr && summary->is_array()) {
            bool first = true;
            for (const auto& part : summary->get_array()) {
                const auto* inner = member(part, "text");
                if (inner == nullptr || !inner->is_string()) continue;
                if (!first) text += "\n\n";
                text += inner->get_string();
                first = false;
            }
        }
        if (text::is_blank(text)) return;
        auto event = make<wire::event::Thinking>(line, std::move(item_id));
        event.text = std::move(text);
        out.push_back(std::move(event));
    } else if (ptype == "function_call" || ptype == "custom_tool_call" || ptype == "local_shell_call") {
        auto event = make<wire::event::ToolCall>(line, std::move(item_id));
        event.call = codex_tool_call(payload);
        out.push_back(std::move(event));
    } else if (ptype == "function_call_output" || ptype == "custom_tool_call_output") {
        const auto* output = member(payload, "output");
        auto [text, ok] = codex_output(output != nullptr ? *output : json::value());
        auto event = make<wire::event::ToolResult>(line, std::move(item_id));
        std::tie(event.text, event.truncated) = cut(std::move(text), kResultText);
        event.ok = ok;
        event.callId = s(payload, "call_id").value_or("");
        out.push_back(std::move(event));
    } else {
        out.push_back(other(std::move(item_id), line.session, line.at, line.agent, "response_item/" + ptype, record));
    }
}

void event_msg(std::vector<wire::SessionEvent>& out, CodexState& state, const Line& line, const std::string& ptype,
               const json::value& payload, std::string id, const json::value& record) {
    if (ptype == "token_count") {
        const auto* info = member(payload, "info");
        const auto* last = info != nullptr ? member(*info, "last_token_usage") : nullptr;
        if (last == nullptr) return;
        auto& usage = state.usage ? *state.usage : state.usage.emplace();
        usage.inputTokens = saturating_add(usage.inputTokens, u(*last, "input_tokens"));
        usage.outputTokens = saturating_add(usage.outputTokens, u(*last, "output_tokens"));
        usage.cacheReadTokens = sum_present(usage.cacheReadTokens, u(*last, "cached_input_tokens"));
        usage.cacheWriteTokens = sum_present(usage.cacheWriteTokens, u(*last, "cache_write_input_tokens"));
    } else if (ptype == "task_started") {
        state.usage.reset();
        out.push_back(turn(line, std::move(id), wire::TurnState::running));
    } else if (ptype == "turn_aborted") {
        state.usage.reset();
        out.push_back(turn(line, std::move(id), wire::TurnState::interrupted, std::nullopt, s(payload, "reason")));
    } else if (ptype == "task_complete") {
        auto usage = std::exchange(state.usage, std::nullopt);
        if (usage)
            if (const auto duration = whole(member(payload, "duration_ms"))) usage->durationMs = duration;
        out.push_back(turn(line, std::move(id), wire::TurnState::done, std::move(usage)));
    } else if (ptype == "error" || ptype == "stream_error") {
        out.push_back(turn(line, std::move(id), wire::TurnState::error, std::nullopt, s(payload, "message")));
    } else if (!skipped(ptype)) {
        out.push_back(other(std::move(id), line.session, line.at, line.agent, "event_msg/" + ptype, record));
    }
}

// The quoted value after "cmd" in arguments that are not JSON, with \n, \t and \<c> unescaped.
std::optional<std::string> raw_command(std::string_view args) {
    const std::size_t key = args.find("cmd");
    if (key == std::string_view::npos) return std::nullopt;
    std::size_t at = key + 3;
    while (at < args.size() && args[at] == '"') ++at;
    while (const std::size_t n = text::space_at(args, at)) at += n;
    if (at >= args.size() || args[at] != ':') return std::nullopt;
    ++at;
    while (const std::size_t n = text::space_at(args, at)) at += n;
    if (at + 1 >= args.size() || (args[at] != '"' && args[at] != '\'' && args[at] != '`')) return std::nullopt;
    const char quote = args[at++];
    std::string value;
    while (at < args.size()) {
        const char c = args[at++];
        if (c == quote) return value;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (at >= args.size()) return std::nullopt;
        const char escaped = args[at++];
        value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return std::nullopt;
}

// The command a parsed "cmd" or "command" member runs.
std::optional<std::string> parsed_command(const json::value& input) {
    const json::value* command = member(input, "cmd");
    if (command == nullptr) command = member(input, "command");
    if (command == nullptr) return std::nullopt;
    if (const auto* string = command->if_string()) return std::string(*string);
    const auto* array = command->if_array();
    if (array == nullptr) return std::nullopt;
    std::vector<std::string> words;
    for (const auto& element : *array)
        if (const auto* word = element.if_string()) words.emplace_back(*word);
    if (words.size() == 3 && words[1] == "-lc") return words[2];
    return text::join(words, " ");
}

// Read a line at a time up to the first file header: the header comes early, the body may be long.
std::optional<std::string> patch_path(std::string_view patch) {
    for (std::string_view rest = patch; !rest.empty();) {
        const std::string_view line = first_line(rest);
        for (const auto prefix : kPatchFiles)
            if (line.starts_with(prefix)) return std::string(text::trim_space(line.substr(prefix.size())));
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(text, at, found - at);
        out += to;
    }
    out.append(text, at);
    text = std::move(out);
}

}  // namespace

std::vector<wire::SessionEvent> parse_codex(CodexState& state, const Line& line, const json::value& record) {
    const auto type = s(record, "type").value_or("");
    static const json::value null;
    const json::value* found = member(record, "payload");
    const json::value& payload = found != nullptr ? *found : null;
    const auto ptype = s(payload, "type").value_or("");

    if (!state.thread) {
        if (type == "session_meta")
            state.thread = s(payload, "id");
        if (!state.thread && ptype == "thread_settings_applied") state.thread = s(payload, "thread_id");
    }
    if (type == "session_meta" || skipped(type)) return {};

    const std::string prefix = state.thread ? *state.thread : std::string(line.session_text);
    const auto ordinal = whole(member(record, "ordinal"));
    std::string id = ordinal ? prefix + ":" + std::to_string(*ordinal) : prefix + ":line:" + std::to_string(line.number);

    std::vector<wire::SessionEvent> out;
    if (type == "response_item") {
        auto item_id = s(payload, "id");
        response_item(out, line, ptype, payload, item_id ? std::move(*item_id) : std::move(id), record);
    } else if (type == "event_msg") {
        event_msg(out, state, line, ptype, payload, std::move(id), record);
    } else {
        out.push_back(other(std::move(id), line.session, line.at, line.agent, type.empty() ? "unknown" : type, record));
    }
    return out;
}

wire::ToolCallInfo codex_tool_call(const json::value& payload) {
    wire::ToolCallInfo call;
    call.name = s(payload, "name").value_or("tool");
    call.callId = s(payload, "call_id").value_or("");
    const auto arguments = s(payload, "arguments");
    const std::string args = s(payload, "input").value_or(arguments.value_or(""));

    // The arguments are JSON in a string; their tree lives only as long as this call.
    json::monotonic_resource arguments_memory;
    std::optional<json::value> parsed;
    if (arguments) {
        boost::system::error_code ec;
        json::value value = json::parse(*arguments, ec, &arguments_memory);
        if (!ec) parsed = std::move(value);
    }
    const json::value unparsed = parsed ? json::value() : json::value(json::string(args));
    const json::value& input = parsed ? *parsed : unparsed;

    auto patch = patch_of(args);
    if (!patch && parsed)
        if (const auto inner = s(*parsed, "input")) patch = patch_of(*inner);
    if (patch) call.path = patch_path(*patch);

    std::optional<std::string> source = parsed ? parsed_command(*parsed) : raw_command(args);
    if (!source) source = call.path;
    if (!source)
        for (const auto line : text::lines(args))
            if (!text::is_blank(line)) {
                source = std::string(text::trim_space(line));
                break;
            }
    if (!source) source = call.name;
    call.summary = cut(first_line(*source), kSummaryText).first;

    if (patch) call.diff = cut(std::move(*patch), kDiffText).first;
    call.input = Wire::JSONValue::fromJson(cut_input(input));
    return call;
}

std::pair<std::string, bool> codex_output(const json::value& output) {
    if (const auto* string = output.if_string()) {
        // The output is usually a JSON record in a string.
        if (auto fields = tool_output(*string)) return std::move(*fields);
        return {std::string(*string), true};
    }
    if (output.is_array()) return {content_text(output), true};
    if (output.is_object()) {
        const auto* content = member(output, "content");
        const auto* success = member(output, "success");
        return {content != nullptr ? content_text(*content) : std::string(),
                success == nullptr || !success->is_bool() || success->get_bool()};
    }
    return {std::string(), true};
}

std::optional<std::string> patch_of(std::string_view text) {
    constexpr std::string_view kBegin = "*** Begin Patch";
    constexpr std::string_view kEnd = "*** End Patch";
    const std::size_t begin = text.find(kBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    const std::size_t end = text.find(kEnd, begin);
    std::string patch(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end + kEnd.size() - begin));
    if (patch.find('\n') == std::string::npos && patch.find("\\n") != std::string::npos) {
        replace_all(patch, "\\n", "\n");
        replace_all(patch, "\\\"", "\"");
        replace_all(patch, "\\\\", "\\");
    }
    return patch;
}

bool codex_harness_text(std::string_view text) {
    text = text::trim_space_start(text);
    for (const auto start : kHarnessStarts)
        if (text.starts_with(start)) return true;
    return false;
}

}  // namespace transcript
