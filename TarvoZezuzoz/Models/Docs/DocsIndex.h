#pragma once

// What the doc screens show of the factory's doc and goal lists: docs grouped under their goals, a
// goal's display name for its id and its id for a name, and when a doc was last edited. Signed out,
// the sample goals are named by their own ids.

#include <TarvoKit/Wire/Docs.h>
#include <TarvoKit/Wire/Goals.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace DocsIndex {

// The goals a lookup searches, and whether they are a signed-in factory's.
struct Goals {
    bool signedIn = false;
    const std::vector<Wire::Goal>* goals = nullptr;
};

struct Group {
    // None for the group of docs filed under no goal.
    std::optional<std::string> goal;
    std::string title;
    std::vector<Wire::Doc> docs;
};

// Goal groups ordered by title (scalar order of the composed text), then "No goal" last.
std::vector<Group> grouped(const std::vector<Wire::Doc>& docs, Goals goals);
std::optional<std::string> goalName(const std::optional<std::string>& goalId, Goals goals);
std::optional<std::string> goalId(const std::string& name, Goals goals);
// "5 minutes ago", "yesterday": the relative wording of the doc's last edit.
std::string edited(const Wire::Doc& doc, std::chrono::system_clock::time_point now);

} // namespace DocsIndex
