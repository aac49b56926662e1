#pragma once

// Work asked for from outside the app (a chat channel, a ticket system or the factory's intake
// interface) before it becomes a task, and the notes on a member's scratchpad.

#include <TarvoKit/Wire/IntakeStatus.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/PullRequests.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// One message of the conversation about an intake request.
struct IntakeMessage {
    std::string author;
    std::string text;
    std::uint64_t at = 0;
    // True when the factory's own bot wrote it.
    bool bot = false;
    std::optional<std::string> relayedFrom;
};
BOOST_DESCRIBE_STRUCT(IntakeMessage, (), (author, text, at, bot, relayedFrom))

struct IntakeRequest {
    std::string id;
    // The values the app tells apart are "slack", "linear" and "jira".
    std::string source;
    // The chat channel, for chat sources.
    std::optional<std::string> channel;
    std::string requester;
    std::string title;
    std::uint64_t at = 0;
    std::vector<IntakeMessage> thread;
    std::vector<TicketLink> tickets;
    // "clarifying", "accepted", "declined", or any other value for a new request.
    std::string status;
    // The task the request became or joined.
    std::optional<std::string> taskId;
    std::optional<std::string> suggestedGoal;
    std::optional<std::string> relatedTask;
    // What the request still lacks before it can be planned, each a question for its thread.
    std::vector<std::string> gaps;

    IntakeStatus intakeStatus() const { return IntakeStatus(status, taskId); }
};
BOOST_DESCRIBE_STRUCT(IntakeRequest, (),
    (id, source, channel, requester, title, at, thread, tickets, status, taskId, suggestedGoal, relatedTask, gaps))

static_assert(IntakeTriageable<IntakeRequest>);

struct Note {
    std::string id;
    std::string owner;
    std::string title;
    std::string body;
    std::uint64_t updatedAt = 0;
    // The task the note was turned into.
    std::optional<std::string> taskId;
};
BOOST_DESCRIBE_STRUCT(Note, (), (id, owner, title, body, updatedAt, taskId))

} // namespace Wire

WIRE_DEFAULTS(Wire::IntakeRequest, thread, tickets, gaps)

WIRE_CODING(Wire::IntakeMessage)
WIRE_CODING(Wire::IntakeRequest)
WIRE_CODING(Wire::Note)
