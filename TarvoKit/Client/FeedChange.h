#pragma once

// What one message changed in a FeedState, so that an observer updates only the rows and panels
// concerned instead of rebuilding everything.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The parts of a FeedState an observer can watch, one flag each.
enum class FeedCollection : std::uint32_t {
    org = 1u << 0,          // org and name
    me = 1u << 1,
    members = 1u << 2,
    machines = 1u << 3,
    goals = 1u << 4,
    repos = 1u << 5,
    secrets = 1u << 6,
    mergeHolds = 1u << 7,
    tasks = 1u << 8,
    intake = 1u << 9,
    follows = 1u << 10,
    online = 1u << 11,
    versions = 1u << 12,    // runnerLatest and serverVersion
    githubStatus = 1u << 13,
    policy = 1u << 14,      // policy and acceptances
    recurring = 1u << 15,
    docs = 1u << 16,
    docThreads = 1u << 17,
    decisions = 1u << 18,
    paging = 1u << 19,      // older, loadingOlder, olderCursor and fetching
};

// The ids of one keyed collection that a message added, removed or changed. An id that was
// updated to an equal value is not listed.
struct FeedIdChanges {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> updated;

    bool empty() const { return added.empty() && removed.empty() && updated.empty(); }
    friend bool operator==(const FeedIdChanges&, const FeedIdChanges&) = default;
};

// What the person should be told about a message.
struct FeedToast {
    std::string text;
    std::optional<std::string> taskId;
    friend bool operator==(const FeedToast&, const FeedToast&) = default;
};
struct FeedError {
    std::string message;
    friend bool operator==(const FeedError&, const FeedError&) = default;
};
using FeedNotice = std::variant<FeedToast, FeedError>;

struct FeedChange {
    // The whole organisation was replaced (a snapshot): every view starts over, and the id lists
    // below are empty.
    bool reset = false;
    std::uint32_t collections = 0;
    FeedIdChanges tasks;
    FeedIdChanges machines;
    FeedIdChanges goals;
    FeedIdChanges intake;
    FeedIdChanges docs;
    FeedIdChanges decisions;
    FeedIdChanges recurring;
    // Docs whose thread list changed.
    std::vector<std::string> threadsOf;
    std::optional<FeedNotice> notice;

    bool touches(FeedCollection collection) const { return reset || (collections & static_cast<std::uint32_t>(collection)); }
    // Nothing changed and nothing is to be told.
    bool empty() const { return !reset && collections == 0 && !notice; }
    void mark(FeedCollection collection) { collections |= static_cast<std::uint32_t>(collection); }
    friend bool operator==(const FeedChange&, const FeedChange&) = default;
};
