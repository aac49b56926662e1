#pragma once

// The id index of the task list on screen, rebuilt only when the list's revision or its source
// (live or sample) changes, so that looking a task up does not walk the list on every read.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TaskCache {
public:
    // Rebuilds the index when the revision or the source differs from the one it was built for.
    void sync(const std::vector<ZezuzozTask>& tasks, std::uint64_t revision, bool live);
    // The position of the first task with exactly this id.
    std::optional<std::size_t> index(std::string_view id) const;

private:
    std::optional<std::pair<std::uint64_t, bool>> m_builtFor;
    std::unordered_map<std::string, std::size_t> m_index;
};
