#pragma once
// One structured event of an agent session's stream, the records nested in events, and the cursor
// sent with each batch: the kit's records, named as the runner's modules use them.
#include <TarvoKit/Wire/SessionEvents.h>
#include <TarvoKit/Wire/Strict/Write.h>

#include <cstdint>
#include <string>

namespace wire {

using PromptKind = Wire::PromptKind;
using PromptChoice = Wire::PromptChoice;
using TurnState = Wire::TurnState;
using PromptOption = Wire::PromptOption;
using ToolCallInfo = Wire::ToolCallInfo;
using TurnUsage = Wire::TurnUsage;
using SessionEventCursor = Wire::SessionEventCursor;

namespace event {

using User = Wire::SessionEventUser;
using Assistant = Wire::SessionEventAssistant;
using Thinking = Wire::SessionEventThinking;
using ToolCall = Wire::SessionEventToolCall;
using ToolResult = Wire::SessionEventToolResult;
using Prompt = Wire::SessionEventPrompt;
using PromptResolved = Wire::SessionEventPromptResolved;
using Turn = Wire::SessionEventTurn;
using Other = Wire::SessionEventOther;

}  // namespace event

using SessionEvent = Wire::SessionEvent;

// The fields every kind of event opens with. An event of a kind the runner does not know has none of
// them, and reads as an empty header.
struct EventHeader {
    std::string id;
    std::string session;
    std::uint64_t seq = 0;
    std::uint64_t at = 0;
    std::string agent;
};

template <class Event>
concept HasEventHeader = requires(Event event) {
    event.id;
    event.session;
    event.seq;
    event.at;
    event.agent;
};

inline EventHeader header_of(const SessionEvent& event) {
    return std::visit(
        []<class Event>(const Event& e) -> EventHeader {
            if constexpr (HasEventHeader<Event>)
                return EventHeader{e.id, e.session, e.seq, e.at, e.agent};
            else
                return EventHeader{};
        },
        event.value());
}

// The event's place in its stream; 0 for an event without a header.
inline std::uint64_t seq_of(const SessionEvent& event) {
    return std::visit(
        []<class Event>(const Event& e) -> std::uint64_t {
            if constexpr (HasEventHeader<Event>)
                return e.seq;
            else
                return 0;
        },
        event.value());
}

inline void set_seq(SessionEvent& event, std::uint64_t seq) {
    std::visit(
        [seq]<class Event>(Event& e) {
            if constexpr (HasEventHeader<Event>) e.seq = seq;
        },
        event.value());
}

}  // namespace wire
