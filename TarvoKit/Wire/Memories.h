#pragma once

// What the factory remembers (facts, conventions, gotchas, preferences), where each memory applies
// and where it came from.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct MemoryScope {
    MemoryScopeKind kind = MemoryScopeKind::org;
    // The goal's id for "goal", the repository for "repo", none for "org".
    std::optional<std::string> key;
};
BOOST_DESCRIBE_STRUCT(MemoryScope, (), (kind, key))

struct MemorySource {
    // The member credited: the author, or the member an agent worked for.
    std::string by;
    std::optional<std::string> task;
    std::optional<std::string> role;
    std::optional<std::string> agent;
    std::optional<std::string> machine;
    std::optional<std::string> decision;
};
BOOST_DESCRIBE_STRUCT(MemorySource, (), (by, task, role, agent, machine, decision))

struct Memory {
    std::string id;
    MemoryScope scope;
    MemoryKind kind = MemoryKind::fact;
    std::string text;
    std::vector<std::string> tags;
    MemoryStatus status = MemoryStatus::active;
    MemorySource source;
    std::optional<std::string> supersedes;
    std::uint64_t createdAt = 0;
    std::uint64_t updatedAt = 0;
    // None while it was never used.
    std::optional<std::uint64_t> lastUsedAt;
    std::uint32_t uses = 0;
};
BOOST_DESCRIBE_STRUCT(Memory, (),
    (id, scope, kind, text, tags, status, source, supersedes, createdAt, updatedAt, lastUsedAt, uses))

} // namespace Wire

WIRE_DEFAULTS(Wire::Memory, tags)

WIRE_CODING(Wire::MemoryScope)
WIRE_CODING(Wire::MemorySource)
WIRE_CODING(Wire::Memory)
