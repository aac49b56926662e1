#pragma once

// The structured conversation of a live agent session: the events the runner streams out of it
// (`SessionEvent`) and the inputs a person sends into it (`SessionInput`). Both travel as one flat
// JSON object whose "type" names the kind. Each event payload opens with the same header: `id`
// (unique within the session's stream), `session`, `seq` (the stream's order), `at` and `agent`.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Union.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A position in one session's event stream.
struct SessionEventCursor {
    std::uint64_t seq = 0;
    // Opaque; carried unchanged.
    std::optional<std::string> token;
};
BOOST_DESCRIBE_STRUCT(SessionEventCursor, (), (seq, token))

struct ToolCallInfo {
    // What the matching tool result and a prompt's `callId` name the call by.
    std::string callId;
    std::string name;
    std::string summary;
    std::optional<std::string> path;
    std::optional<std::string> diff;
    std::optional<JSONValue> input;
};
BOOST_DESCRIBE_STRUCT(ToolCallInfo, (), (callId, name, summary, path, diff, input))

// One answer an agent offers in its terminal menu.
struct PromptOption {
    // The option's number as text, or "Escape" for the menu's way out.
    std::string key;
    std::string label;
    std::optional<PromptChoice> choice;
};
BOOST_DESCRIBE_STRUCT(PromptOption, (), (key, label, choice))

struct TurnUsage {
    std::uint64_t inputTokens = 0;
    std::uint64_t outputTokens = 0;
    std::optional<std::uint64_t> cacheReadTokens;
    std::optional<std::uint64_t> cacheWriteTokens;
    std::optional<double> costUsd;
    std::optional<std::uint64_t> durationMs;
};
BOOST_DESCRIBE_STRUCT(TurnUsage, (), (inputTokens, outputTokens, cacheReadTokens, cacheWriteTokens, costUsd, durationMs))

struct SessionEventUser {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    // A slash command keeps its leading "/".
    std::string text;
};
BOOST_DESCRIBE_STRUCT(SessionEventUser, (), (id, session, seq, at, agent, text))

struct SessionEventAssistant {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    std::string markdown;
    std::optional<std::string> model;
};
BOOST_DESCRIBE_STRUCT(SessionEventAssistant, (), (id, session, seq, at, agent, markdown, model))

struct SessionEventThinking {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(SessionEventThinking, (), (id, session, seq, at, agent, text))

struct SessionEventToolCall {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    ToolCallInfo call;
};
BOOST_DESCRIBE_STRUCT(SessionEventToolCall, (), (id, session, seq, at, agent, call))

struct SessionEventToolResult {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    std::string callId;
    bool ok = false;
    std::string text;
    // True when `text` was cut short.
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(SessionEventToolResult, (), (id, session, seq, at, agent, callId, ok, text, truncated))

struct SessionEventPrompt {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    PromptKind kind = PromptKind::permission;
    std::string text;
    // In the order the agent shows them.
    std::vector<PromptOption> options;
    std::optional<std::string> callId;
};
BOOST_DESCRIBE_STRUCT(SessionEventPrompt, (), (id, session, seq, at, agent, kind, text, options, callId))

struct SessionEventPromptResolved {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    // The `id` of the prompt event now answered.
    std::string promptId;
    std::optional<std::string> key;
};
BOOST_DESCRIBE_STRUCT(SessionEventPromptResolved, (), (id, session, seq, at, agent, promptId, key))

struct SessionEventTurn {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    TurnState state = TurnState::running;
    std::optional<TurnUsage> usage;
    std::optional<std::string> message;
};
BOOST_DESCRIBE_STRUCT(SessionEventTurn, (), (id, session, seq, at, agent, state, usage, message))

// Anything else the producer reports, under its own name.
struct SessionEventOther {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
    std::string kind;
    std::string summary;
};
BOOST_DESCRIBE_STRUCT(SessionEventOther, (), (id, session, seq, at, agent, kind, summary))

// Consumers skip events of kinds they do not know, so an unknown kind keeps only its name.
struct SessionEvent : TaggedUnion<SessionEvent,
                          Kind<"user", SessionEventUser>,
                          Kind<"assistant", SessionEventAssistant>,
                          Kind<"thinking", SessionEventThinking>,
                          Kind<"tool.call", SessionEventToolCall>,
                          Kind<"tool.result", SessionEventToolResult>,
                          Kind<"prompt", SessionEventPrompt>,
                          Kind<"prompt.resolved", SessionEventPromptResolved>,
                          Kind<"turn", SessionEventTurn>,
                          Kind<"other", SessionEventOther>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
};

struct SessionInputText {
    std::string text;
};
BOOST_DESCRIBE_STRUCT(SessionInputText, (), (text))

struct SessionInputSlash {
    // The command line, beginning with "/".
    std::string command;
};
BOOST_DESCRIBE_STRUCT(SessionInputSlash, (), (command))

// The answer to a pending prompt: the prompt event's `id` and the chosen option's key.
struct SessionInputKey {
    std::string promptId;
    std::string key;
};
BOOST_DESCRIBE_STRUCT(SessionInputKey, (), (promptId, key))

struct SessionInput : TaggedUnion<SessionInput,
                          Kind<"text", SessionInputText>,
                          Kind<"slash", SessionInputSlash>,
                          Kind<"key", SessionInputKey>> {
    using TaggedUnion::TaggedUnion;
    static constexpr bool keepsUnknownFields = false;
};

} // namespace Wire

WIRE_DEFAULTS(Wire::SessionEventPrompt, options)

WIRE_STRICT_UUID(Wire::SessionEventUser, session)
WIRE_STRICT_UUID(Wire::SessionEventAssistant, session)
WIRE_STRICT_UUID(Wire::SessionEventThinking, session)
WIRE_STRICT_UUID(Wire::SessionEventToolCall, session)
WIRE_STRICT_UUID(Wire::SessionEventToolResult, session)
WIRE_STRICT_UUID(Wire::SessionEventPrompt, session)
WIRE_STRICT_UUID(Wire::SessionEventPromptResolved, session)
WIRE_STRICT_UUID(Wire::SessionEventTurn, session)
WIRE_STRICT_UUID(Wire::SessionEventOther, session)

WIRE_CODING(Wire::SessionEventCursor)
WIRE_CODING(Wire::ToolCallInfo)
WIRE_CODING(Wire::PromptOption)
WIRE_CODING(Wire::TurnUsage)
WIRE_CODING(Wire::SessionEventUser)
WIRE_CODING(Wire::SessionEventAssistant)
WIRE_CODING(Wire::SessionEventThinking)
WIRE_CODING(Wire::SessionEventToolCall)
WIRE_CODING(Wire::SessionEventToolResult)
WIRE_CODING(Wire::SessionEventPrompt)
WIRE_CODING(Wire::SessionEventPromptResolved)
WIRE_CODING(Wire::SessionEventTurn)
WIRE_CODING(Wire::SessionEventOther)
WIRE_CODING(Wire::SessionEvent)
WIRE_CODING(Wire::SessionInputText)
WIRE_CODING(Wire::SessionInputSlash)
WIRE_CODING(Wire::SessionInputKey)
WIRE_CODING(Wire::SessionInput)
