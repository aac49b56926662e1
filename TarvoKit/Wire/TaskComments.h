#pragma once

// What people and agents say about a task: comments, change requests made by steering it, and
// copies of what it asked a person.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Text.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// `author` is a member id, or "planner", "builder", "reviewer" for the task's agents, or "zezuzoz"
// for the factory itself.
// A task carries comments by the dozen: the texts are shared with the app's copy of the comment.
struct Comment {
    std::string id;
    std::string author;
    Text text;
    std::uint64_t at = 0;
    // What the comment is attached to, e.g. "src/a.cpp:L12" or a range; carried unchanged.
    std::optional<Text> anchor;
    // The place outside the app where the comment was written.
    std::optional<Text> via;
    // None and an empty list differ and both survive a round trip.
    std::optional<std::vector<std::string>> mentions;
    std::optional<Text> replyTo;
    // "github" for a comment taken from GitHub.
    std::optional<Text> source;
    std::optional<Text> url;
};
BOOST_DESCRIBE_STRUCT(Comment, (), (id, author, text, at, anchor, via, mentions, replyTo, source, url))

struct ChangeRequest {
    std::string id;
    std::string author;
    std::string text;
    std::uint64_t at = 0;
    std::optional<std::string> anchor;
    ChangeStatus status = ChangeStatus::queued;
    // When the change takes effect, as text shown to people.
    std::optional<std::string> timing;
};
BOOST_DESCRIBE_STRUCT(ChangeRequest, (), (id, author, text, at, anchor, status, timing))

struct AskSnapshotOption {
    std::string title;
    std::optional<std::string> detail;
    std::optional<bool> recommended;
};
BOOST_DESCRIBE_STRUCT(AskSnapshotOption, (), (title, detail, recommended))

// A copy of a question, raised hand or permission prompt kept in the task's history, with what was
// offered and what was picked.
struct AskSnapshot {
    AskKind kind = AskKind::question;
    std::string text;
    std::optional<HandReason> reason;
    std::vector<AskSnapshotOption> options;
    // For a permission prompt, the command it was about.
    std::optional<std::string> command;
    std::optional<std::string> picked;
    std::optional<std::string> note;
};
BOOST_DESCRIBE_STRUCT(AskSnapshot, (), (kind, text, reason, options, command, picked, note))

} // namespace Wire

WIRE_DEFAULTS(Wire::AskSnapshot, options)

WIRE_CODING(Wire::Comment)
WIRE_CODING(Wire::ChangeRequest)
WIRE_CODING(Wire::AskSnapshotOption)
WIRE_CODING(Wire::AskSnapshot)
