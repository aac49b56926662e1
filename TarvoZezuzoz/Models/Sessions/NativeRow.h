#pragma once

// One row of a live session's transcript, and the grouping of the session's events into rows: a
// tool call carries its result, turns show only when they failed or were interrupted, prompts and
// results have no row of their own, and miscellaneous events show only when they say something.

#include <TarvoKit/Wire/SessionEvents.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct NativeRow {
    struct User {
        std::string id;
        std::string text;
        friend bool operator==(const User&, const User&) = default;
    };
    struct Assistant {
        std::string id;
        std::string markdown;
        friend bool operator==(const Assistant&, const Assistant&) = default;
    };
    struct Thinking {
        std::string id;
        std::string text;
        friend bool operator==(const Thinking&, const Thinking&) = default;
    };
    struct Tool {
        std::string id;
        Wire::ToolCallInfo call;
        // None while the call runs.
        std::optional<Wire::SessionEventToolResult> result;
        friend bool operator==(const Tool&, const Tool&) = default;
    };
    struct TurnNote {
        std::string id;
        Wire::TurnState state = Wire::TurnState::error;
        std::optional<std::string> message;
        friend bool operator==(const TurnNote&, const TurnNote&) = default;
    };
    struct Other {
        std::string id;
        std::string kind;
        std::string summary;
        friend bool operator==(const Other&, const Other&) = default;
    };
    using Value = std::variant<User, Assistant, Thinking, Tool, TurnNote, Other>;

    Value value;

    // The event's id, unique within a session.
    const std::string& id() const;
    template <class Case>
    const Case* get() const { return std::get_if<Case>(&value); }

    // The rows of a session's events, kept in sequence order.
    static std::vector<NativeRow> rows(const std::vector<Wire::SessionEvent>& events);
    // What a miscellaneous event shows: its summary, or the "content" of a JSON summary; none for
    // blank summaries, invalid lines and snapshots.
    static std::optional<std::string> shownText(const Wire::SessionEventOther& event);

    friend bool operator==(const NativeRow&, const NativeRow&) = default;
};
