#pragma once

// Places in the queue and in a goal's drafts column. Both orders are floating-point ranks, smaller
// first; a move computes one new rank from the moved task's new neighbours, so the others keep
// theirs. Halving a gap again and again runs out of precision, so when the neighbours are too close
// to hold a rank between them every other rank is spread out again first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TaskRanks {

// One task of an order, by id and rank.
struct Ranked {
    std::string id;
    double rank = 0;

    friend bool operator==(const Ranked&, const Ranked&) = default;
};

struct Placement {
    // The moved task's new rank.
    double rank = 0;
    // The other tasks' new ranks, in their order, when they had to be spread out; empty otherwise.
    std::vector<Ranked> renumbered;
};

// Names the head of an order in a place.
inline constexpr std::string_view top = "top";
// The room a move to the head leaves before the first task, and the spacing of spread-out ranks.
inline constexpr double headRoom = 1000;

// The rank that puts a task at `before` among `others` (in order, without the task itself): before
// the task with that id, at the head for "top", at the end for none or an id not among them.
Placement place(const std::vector<Ranked>& others, const std::optional<std::string>& before);

} // namespace TaskRanks
