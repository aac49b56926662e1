#pragma once

// What a goal's memory list shows: the person's choice of scope, kind and status over the goal and
// its repositories, the memories that pass it (newest first), each status's count, and the line
// that says where a memory came from and how often it was used.

#include <TarvoKit/Wire/Memories.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MemoryFilter {
    enum class ScopeChoice { goal, repos, org };

    std::optional<Wire::MemoryKind> kind;
    ScopeChoice scope = ScopeChoice::goal;
    Wire::MemoryStatus status = Wire::MemoryStatus::active;
    // The goal's protocol id, for the goal scope.
    std::optional<std::string> goalId;
    // Repository keys, for the repos scope.
    std::vector<std::string> repos;

    friend bool operator==(const MemoryFilter&, const MemoryFilter&) = default;

    // "This goal", "Repos", "Org".
    static std::string_view label(ScopeChoice choice);
    static std::optional<ScopeChoice> choice(std::string_view label);

    std::vector<Wire::Memory> apply(const std::vector<Wire::Memory>& memories) const;
    // The memories `apply` gives, as pointers into `memories`, for a list that copies only those it
    // has not shown yet.
    std::vector<const Wire::Memory*> select(const std::vector<Wire::Memory>& memories) const;
    // Those passing the scope and kind with `status`, whatever this filter's own status.
    std::size_t count(const std::vector<Wire::Memory>& memories, const Wire::MemoryStatus& status) const;

    // "builder on mac-1 · for lead · used 3×, 2d ago"; "by lead · never used".
    static std::string provenance(const Wire::Memory& memory, std::chrono::system_clock::time_point now);
    // "now", "5m", "3h", "2d".
    static std::string ago(std::uint64_t stamp, std::chrono::system_clock::time_point now);

private:
    bool inScope(const Wire::Memory& memory) const;
};
