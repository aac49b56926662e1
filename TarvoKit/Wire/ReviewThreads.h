#pragma once

// Line comments on a task's change: the notes a person sends with a review, and the review threads
// of the task's pull request on GitHub.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// A comment on lines `start` to `end` of one changed file; nothing checks that start <= end.
struct ReviewNote {
    std::string path;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    DiffSide side = DiffSide::new_;
    // The commented lines as they appear in the diff.
    std::string snippet;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(ReviewNote, (), (path, start, end, side, snippet, text))

struct ReviewThreadComment {
    std::string author;
    // Markdown.
    std::string body;
    std::uint64_t at = 0;
};
BOOST_DESCRIBE_STRUCT(ReviewThreadComment, (), (author, body, at))

// `line` and `startLine` count in the old file when `side` is "old", otherwise in the new one;
// a thread without `line` is not anchored to a line.
struct ReviewThread {
    std::string id;
    std::string path;
    std::optional<std::uint32_t> line;
    std::optional<std::uint32_t> startLine;
    DiffSide side = DiffSide::new_;
    bool resolved = false;
    bool outdated = false;
    std::vector<ReviewThreadComment> comments;
};
BOOST_DESCRIBE_STRUCT(ReviewThread, (), (id, path, line, startLine, side, resolved, outdated, comments))

} // namespace Wire

WIRE_DEFAULTS(Wire::ReviewThread, comments)

WIRE_CODING(Wire::ReviewNote)
WIRE_CODING(Wire::ReviewThreadComment)
WIRE_CODING(Wire::ReviewThread)
// The task-threads fetch answers with a JSON array of threads.
WIRE_CODING(std::vector<Wire::ReviewThread>)
