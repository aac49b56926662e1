#pragma once

// A task's history, the time it spent in each state, and what it waits for from a person: an open
// question or a raised hand.

#include <TarvoKit/Wire/Boxed.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/TaskComments.h>
#include <TarvoKit/Wire/Text.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// One history entry. The factory announces a coming automatic merge as an event by "zezuzoz" whose
// text begins with "will auto-merge".
struct TaskEvent {
    std::string who;
    // Shared with the app's line for the event.
    Text text;
    std::uint64_t at = 0;
    // Few events carry one, and inline it made every event 360 bytes.
    Boxed<AskSnapshot> ask;
};
BOOST_DESCRIBE_STRUCT(TaskEvent, (), (who, text, at, ask))

// One stretch of time in one state; a span without `to` is still open.
struct StageSpan {
    TaskState stage = TaskState::drafting;
    std::optional<StageWait> wait;
    std::uint64_t from = 0;
    std::optional<std::uint64_t> to;
    // Any inferred span makes the task's time account an estimate.
    std::optional<bool> inferred;
};
BOOST_DESCRIBE_STRUCT(StageSpan, (), (stage, wait, from, to, inferred))

struct Question {
    std::string text;
    // Suggested answers, in order.
    std::vector<std::string> options;
    Role role = Role::planner;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(Question, (), (text, options, role, at))

// Unlike an ask snapshot's option, every field is required on the wire.
struct HandOption {
    std::string title;
    std::string detail;
    bool recommended = false;
};
BOOST_DESCRIBE_STRUCT(HandOption, (), (title, detail, recommended))

// The task's agent has stopped and asks `assignee` to step in.
struct Hand {
    HandReason reason = HandReason::needsInput;
    std::string summary;
    std::uint64_t at = 0;
    std::string assignee;
    std::vector<HandOption> options;
};
BOOST_DESCRIBE_STRUCT(Hand, (), (reason, summary, at, assignee, options))

} // namespace Wire

WIRE_DEFAULTS(Wire::Question, options)
WIRE_DEFAULTS(Wire::Hand, options)

WIRE_CODING(Wire::TaskEvent)
WIRE_CODING(Wire::StageSpan)
WIRE_CODING(Wire::Question)
WIRE_CODING(Wire::HandOption)
WIRE_CODING(Wire::Hand)
