#pragma once
// transcript::Parser: turns each line of an agent's JSON-lines transcript into session events. Pure: it
// reads only the line and its own state, and every line, however odd, gives defined events or none.
#include "events/EventStream.h"
#include "transcript/Text.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parser.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_stack.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace transcript {

// What a Claude transcript carries from line to line.
struct ClaudeState {
    // The "usage" of the latest assistant message, not yet attached to a turn.
    std::optional<boost::json::value> usage;
};

// What a Codex transcript carries from line to line.
struct CodexState {
    // Tokens counted since the last turn started, was aborted or completed.
    std::optional<wire::TurnUsage> usage;
    // The conversation id once a record names it; never replaced.
    std::optional<std::string> thread;
};

std::vector<wire::SessionEvent> parse_claude(ClaudeState& state, const Line& line, const boost::json::value& record);
std::vector<wire::SessionEvent> parse_codex(CodexState& state, const Line& line, const boost::json::value& record);

class Parser : public events::LineParser {
public:
    // The Codex form for the agent named exactly "codex", the Claude form for every other name.
    Parser(std::string_view agent, const wire::Uuid& session);

    std::vector<wire::SessionEvent> parse(std::string_view line) override;

    bool is_codex() const { return std::holds_alternative<CodexState>(m_state); }
    std::uint64_t lines() const { return m_line; }
    std::uint64_t at() const { return m_at; }
    const std::variant<ClaudeState, CodexState>& state() const { return m_state; }

private:
    // The line's record, in memory that the next line reuses: nothing of it may be kept past `parse`.
    std::optional<boost::json::value> read_json(std::string_view text);

    wire::Uuid m_session;
    std::string m_session_text;
    std::uint64_t m_line = 0;
    std::uint64_t m_at = 0;
    std::variant<ClaudeState, CodexState> m_state;
    // The arena is made afresh for each line over one kept buffer (its release() keeps growing the size of
    // the blocks it asks for next, so a long transcript would end in ever larger requests).
    std::vector<unsigned char> m_record_buffer;
    std::optional<boost::json::monotonic_resource> m_record_memory;
    // Records are read the quick way into this first, by the general parser when that gives up.
    boost::json::value_stack m_tree;
    std::vector<char> m_text_buffer;
    boost::json::parser m_json;
};

// The factory the session registry makes each stream's parser with.
events::ParserFactory parsers();

}  // namespace transcript
