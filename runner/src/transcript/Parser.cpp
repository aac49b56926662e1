#include "transcript/Parser.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "transcript/QuickJson.h"
#include "usage/CodexFiles.h"


namespace transcript {

namespace json = boost::json;

namespace {

std::variant<ClaudeState, CodexState> state_for(std::string_view agent) {
    if (agent == "codex") return CodexState{};
    return ClaudeState{};
}

// Most lines' records fit in this without asking for more memory.
constexpr std::size_t kRecordBuffer = 64 * 1024;

json::parse_options json_options() {
    json::parse_options options;
    // Tool inputs nest deeper than the library's default allows.
    options.max_depth = 128;
    return options;
}

}  // namespace

Parser::Parser(std::string_view agent, const wire::Uuid& session)
    : m_session(session), m_session_text(session.text()), m_state(state_for(agent)),
      m_record_buffer(kRecordBuffer), m_json(json::storage_ptr(), json_options()) {}

std::optional<json::value> Parser::read_json(std::string_view text) {
    // One parser and one arena for every line keep their memory from line to line, and a record's tree
    // is dropped without freeing its parts one by one.
    m_json.reset();  // drops what a line that failed left, before its memory is reused
    m_tree.reset();
    m_record_memory.emplace(m_record_buffer.data(), m_record_buffer.size());
    m_tree.reset(json::storage_ptr(&*m_record_memory));
    if (auto record = quick_json::read_tree(text, m_tree, m_text_buffer)) return record;
    m_json.reset(json::storage_ptr(&*m_record_memory));
    boost::system::error_code ec;
    m_json.write(text.data(), text.size(), ec);
    if (ec) return std::nullopt;
    return m_json.release();
}

std::vector<wire::SessionEvent> Parser::parse(std::string_view raw) {
    ++m_line;
    const std::string_view agent = is_codex() ? "codex" : "claude";
    const std::string_view trimmed = text::trim_space(raw);
    if (trimmed.empty()) return {};
    Line line{m_session, m_session_text, m_line, m_at, agent};
    const auto record = read_json(trimmed);
    if (!record) return {invalid(line.fallback_id(), m_session, m_at, agent, text::valid_utf8(trimmed))};
    if (const auto* stamp = member(*record, "timestamp"); stamp != nullptr && stamp->is_string())
        if (const auto at = usage::parse_utc(stamp->get_string())) m_at = *at;
    line.at = m_at;
    return std::visit(
        [&](auto& state) {
            if constexpr (std::is_same_v<std::decay_t<decltype(state)>, CodexState>)
                return parse_codex(state, line, *record);
            else
                return parse_claude(state, line, *record);
        },
        m_state);
}

events::ParserFactory parsers() {
    return [](std::string_view agent, const wire::Uuid& session) -> std::unique_ptr<events::LineParser> {
        return std::make_unique<Parser>(agent, session);
    };
}

}  // namespace transcript
