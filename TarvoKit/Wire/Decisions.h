#pragma once

// Questions settled (or to be settled) in a doc, with their options and the log of every change.
// The doc editor page reads decisions as the JSON these records write.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct DecisionOption {
    // Unique within its decision; a decision's `chosen` names it.
    std::string id;
    std::string label;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(DecisionOption, (), (id, label, note))

struct Decision {
    std::string id;
    std::string doc;
    std::optional<std::string> goal;
    std::string question;
    std::vector<DecisionOption> options;
    // The chosen option's id; never checked against `options`.
    std::optional<std::string> chosen;
    std::string rationale;
    DecisionStatus status = DecisionStatus::proposed;
    std::string proposedBy;
    std::optional<std::string> agent;
    std::uint64_t proposedAt = 0;
    std::optional<std::string> decidedBy;
    std::optional<std::uint64_t> decidedAt;
    // The reason given when it was accepted or rejected.
    std::optional<std::string> why;
    std::optional<std::string> supersedes;
    std::optional<std::string> supersededBy;
};
BOOST_DESCRIBE_STRUCT(Decision, (),
    (id, doc, goal, question, options, chosen, rationale, status, proposedBy, agent, proposedAt, decidedBy, decidedAt,
        why, supersedes, supersededBy))

// One entry of a decision's log: who changed it, how, and the whole decision on both sides.
struct DecisionEvent {
    std::uint64_t seq = 0;
    std::string decision;
    std::uint64_t at = 0;
    std::string by;
    std::optional<std::string> agent;
    DecisionAction action = DecisionAction::proposed;
    std::optional<std::string> why;
    std::optional<Decision> before;
    std::optional<Decision> after;
};
BOOST_DESCRIBE_STRUCT(DecisionEvent, (), (seq, decision, at, by, agent, action, why, before, after))

} // namespace Wire

WIRE_DEFAULTS(Wire::Decision, options)

WIRE_CODING(Wire::DecisionOption)
WIRE_CODING(Wire::Decision)
WIRE_CODING(Wire::DecisionEvent)
