#include "MemoryFilter.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 3> scopeLabels{"This goal", "Repos", "Org"};

std::string trimmedInline(std::string text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string_view MemoryFilter::label(ScopeChoice choice)
{
    return scopeLabels[static_cast<std::size_t>(choice)];
}

std::optional<MemoryFilter::ScopeChoice> MemoryFilter::choice(std::string_view label)
{
    for (std::size_t index = 0; index < scopeLabels.size(); ++index)
        if (scopeLabels[index] == label)
            return static_cast<ScopeChoice>(index);
    return std::nullopt;
}

bool MemoryFilter::inScope(const Wire::Memory& memory) const
{
    const Wire::MemoryScope& where = memory.scope;
    switch (scope) {
    case ScopeChoice::goal:
        return where.kind == Wire::MemoryScopeKind::goal && where.key && goalId && *where.key == *goalId;
    case ScopeChoice::repos:
        return where.kind == Wire::MemoryScopeKind::repo && where.key && std::ranges::find(repos, *where.key) != repos.end();
    case ScopeChoice::org:
        break;
    }
    return where.kind == Wire::MemoryScopeKind::org;
}

std::vector<Wire::Memory> MemoryFilter::apply(const std::vector<Wire::Memory>& memories) const
{
    std::vector<Wire::Memory> shown;
    for (const Wire::Memory* memory : select(memories))
        shown.push_back(*memory);
    return shown;
}

std::vector<const Wire::Memory*> MemoryFilter::select(const std::vector<Wire::Memory>& memories) const
{
    std::vector<const Wire::Memory*> shown;
    for (const Wire::Memory& memory : memories)
        if (inScope(memory) && memory.status == status && (!kind || memory.kind == *kind))
            shown.push_back(&memory);
    std::stable_sort(shown.begin(), shown.end(), [](const Wire::Memory* a, const Wire::Memory* b) { return a->updatedAt > b->updatedAt; });
    return shown;
}

std::size_t MemoryFilter::count(const std::vector<Wire::Memory>& memories, const Wire::MemoryStatus& wanted) const
{
    return std::size_t(std::ranges::count_if(memories, [&](const Wire::Memory& memory) {
        return inScope(memory) && memory.status == wanted && (!kind || memory.kind == *kind);
    }));
}

std::string MemoryFilter::ago(std::uint64_t stamp, std::chrono::system_clock::time_point now)
{
    const double age = std::chrono::duration<double>(now.time_since_epoch()).count() - double(stamp) / 1000.0;
    if (age < 60)
        return "now";
    if (age < 3600)
        return std::to_string(std::int64_t(age / 60)) + "m";
    if (age < 86400)
        return std::to_string(std::int64_t(age / 3600)) + "h";
    return std::to_string(std::int64_t(age / 86400)) + "d";
}

std::string MemoryFilter::provenance(const Wire::Memory& memory, std::chrono::system_clock::time_point now)
{
    const Wire::MemorySource& source = memory.source;
    std::vector<std::string> parts;
    if (source.agent) {
        std::string agent = *source.agent;
        if (source.task && agent.starts_with(*source.task))
            agent = trimmedInline(agent.substr(source.task->size()));
        if (source.machine)
            agent += " on " + *source.machine;
        parts.push_back(agent);
        parts.push_back("for " + source.by);
    } else {
        parts.push_back("by " + source.by);
    }
    if (memory.uses == 0 || !memory.lastUsedAt) {
        parts.push_back("never used");
    } else {
        // A use within the last minute reads "just now", never "now ago".
        const std::string age = ago(*memory.lastUsedAt, now);
        parts.push_back("used " + std::to_string(memory.uses) + "×, " + (age == "now" ? std::string("just now") : age + " ago"));
    }
    std::string line;
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " · ") + part;
    return line;
}
