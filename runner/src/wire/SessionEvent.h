#pragma once
// One structured event of an agent session's stream, the records nested in events, and the cursor
// sent with each batch.
#include "wire/Record.h"

#include <TarvoKit/Wire/SessionEvents.h>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace wire {

enum class PromptKind { permission, question, other };
BOOST_DESCRIBE_ENUM(PromptKind, permission, question, other)

enum class PromptChoice { yes, no, other };
BOOST_DESCRIBE_ENUM(PromptChoice, yes, no, other)

enum class TurnState { running, waiting, done, interrupted, error, other };
BOOST_DESCRIBE_ENUM(TurnState, running, waiting, done, interrupted, error, other)

struct PromptOption {
    std::string key;
    std::string label;
    std::optional<PromptChoice> choice;
};
BOOST_DESCRIBE_STRUCT(PromptOption, (), (key, label, choice))

struct ToolCallInfo {
    std::string callId;
    std::string name;
    std::string summary;
    std::optional<std::string> path;
    std::optional<std::string> diff;
    std::optional<boost::json::value> input;
};
BOOST_DESCRIBE_STRUCT(ToolCallInfo, (), (callId, name, summary, path, diff, input))

using TurnUsage = Wire::TurnUsage;

// Written first in every kind of event, after "type".
struct EventCommon {
    std::string id;
    Uuid session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
};
BOOST_DESCRIBE_STRUCT(EventCommon, (), (id, session, seq, at, agent))

namespace event {

struct User : EventCommon {
    static constexpr std::string_view type = "user";
    std::string text;
};
BOOST_DESCRIBE_STRUCT(User, (EventCommon), (text))

struct Assistant : EventCommon {
    static constexpr std::string_view type = "assistant";
    std::string markdown;
    std::optional<std::string> model;
};
BOOST_DESCRIBE_STRUCT(Assistant, (EventCommon), (markdown, model))

struct Thinking : EventCommon {
    static constexpr std::string_view type = "thinking";
    std::string text;
};
BOOST_DESCRIBE_STRUCT(Thinking, (EventCommon), (text))

struct ToolCall : EventCommon {
    static constexpr std::string_view type = "tool.call";
    ToolCallInfo call;
};
BOOST_DESCRIBE_STRUCT(ToolCall, (EventCommon), (call))

struct ToolResult : EventCommon {
    static constexpr std::string_view type = "tool.result";
    std::string callId;
    bool ok = true;
    std::string text;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(ToolResult, (EventCommon), (callId, ok, text, truncated))

struct Prompt : EventCommon {
    static constexpr std::string_view type = "prompt";
    PromptKind kind = PromptKind::permission;
    std::string text;
    std::vector<PromptOption> options;
    std::optional<std::string> callId;
};
BOOST_DESCRIBE_STRUCT(Prompt, (EventCommon), (kind, text, options, callId))

struct PromptResolved : EventCommon {
    static constexpr std::string_view type = "prompt.resolved";
    std::string promptId;
    std::optional<std::string> key;
};
BOOST_DESCRIBE_STRUCT(PromptResolved, (EventCommon), (promptId, key))

struct Turn : EventCommon {
    static constexpr std::string_view type = "turn";
    TurnState state = TurnState::running;
    std::optional<TurnUsage> usage;
    std::optional<std::string> message;
};
BOOST_DESCRIBE_STRUCT(Turn, (EventCommon), (state, usage, message))

struct Other : EventCommon {
    static constexpr std::string_view type = "other";
    std::string kind;
    std::string summary;
};
BOOST_DESCRIBE_STRUCT(Other, (EventCommon), (kind, summary))

}  // namespace event

using SessionEvent = std::variant<event::User, event::Assistant, event::Thinking, event::ToolCall,
                                  event::ToolResult, event::Prompt, event::PromptResolved, event::Turn,
                                  event::Other>;

// The fields every event shares.
inline EventCommon& common(SessionEvent& event) {
    return std::visit([](auto& e) -> EventCommon& { return e; }, event);
}
inline const EventCommon& common(const SessionEvent& event) {
    return std::visit([](const auto& e) -> const EventCommon& { return e; }, event);
}

using SessionEventCursor = Wire::SessionEventCursor;

}  // namespace wire
