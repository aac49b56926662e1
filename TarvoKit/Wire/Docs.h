#pragma once

// The organisation's docs (their catalogue entries; the text itself lives in the doc editor) and
// the comment threads held on them, with anchors, suggested replacements and agent runs. The doc
// editor page reads threads as the JSON these records write.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct Doc {
    std::string id;
    std::string title;
    // None for a doc filed under no goal.
    std::optional<std::string> goal;
    std::string createdBy;
    std::uint64_t createdAt = 0;
    std::uint64_t updatedAt = 0;
    std::optional<bool> archived;
    std::optional<std::string> icon;
    std::optional<std::uint32_t> openThreads;
    std::optional<std::uint32_t> openDecisions;
};
BOOST_DESCRIBE_STRUCT(Doc, (), (id, title, goal, createdBy, createdAt, updatedAt, archived, icon, openThreads, openDecisions))

// A range of a doc's text. The positions are the doc editor's own strings, carried unchanged and
// never parsed here.
struct DocAnchor {
    std::string from;
    std::string to;
    std::string quote;
};
BOOST_DESCRIBE_STRUCT(DocAnchor, (), (from, to, quote))

struct DocComment {
    std::string id;
    std::string author;
    std::string text;
    std::uint64_t at = 0;
    // Absent and empty differ.
    std::optional<std::vector<std::string>> mentions;
    // The agent behind the comment, when an agent wrote it.
    std::optional<std::string> agent;
};
BOOST_DESCRIBE_STRUCT(DocComment, (), (id, author, text, at, mentions, agent))

// A replacement proposed for the thread's anchored range.
struct DocSuggestion {
    std::string replacement;
    DocSuggestionStatus status = DocSuggestionStatus::open;
    std::optional<std::string> decidedBy;
    std::optional<std::uint64_t> decidedAt;
};
BOOST_DESCRIBE_STRUCT(DocSuggestion, (), (replacement, status, decidedBy, decidedAt))

// An agent asked to answer in a thread.
struct DocAgentRun {
    std::string session;
    std::string role;
    std::string machine;
    // Who asked the agent.
    std::string by;
    DocAgentStatus status = DocAgentStatus::starting;
    std::optional<std::string> message;
    std::uint64_t startedAt = 0;
    // None while the run goes on.
    std::optional<std::uint64_t> endedAt;
};
BOOST_DESCRIBE_STRUCT(DocAgentRun, (), (session, role, machine, by, status, message, startedAt, endedAt))

struct DocThread {
    // Identifies the thread among its doc's threads.
    std::string id;
    std::string doc;
    std::optional<DocAnchor> anchor;
    std::vector<DocComment> comments;
    std::optional<bool> resolved;
    std::optional<std::string> resolvedBy;
    std::optional<std::uint64_t> resolvedAt;
    std::string createdBy;
    std::uint64_t createdAt = 0;
    std::optional<DocSuggestion> suggestion;
    std::optional<DocAgentRun> agent;
};
BOOST_DESCRIBE_STRUCT(DocThread, (),
    (id, doc, anchor, comments, resolved, resolvedBy, resolvedAt, createdBy, createdAt, suggestion, agent))

} // namespace Wire

WIRE_DEFAULTS(Wire::DocThread, comments)

WIRE_CODING(Wire::Doc)
WIRE_CODING(Wire::DocAnchor)
WIRE_CODING(Wire::DocComment)
WIRE_CODING(Wire::DocSuggestion)
WIRE_CODING(Wire::DocAgentRun)
WIRE_CODING(Wire::DocThread)
