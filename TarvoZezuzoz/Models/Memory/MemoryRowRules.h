#pragma once

// What a memory row shows and sends: its kind's chip, whether it has gone stale, its actions, and the
// tags an editor's text stands for.

#include <TarvoKit/Wire/Memories.h>

#include <chrono>
#include <string>
#include <vector>

namespace MemoryRowRules {

enum class Action { accept, edit, restore, archive };
enum class Tint { blue, green, orange, purple, grey };

// "Fact", "Gotcha"; an unknown kind capitalised the same way.
std::string capitalised(std::string_view raw);
Tint kindTint(const Wire::MemoryKind& kind);
// Active and unused for more than 90 days (from its last use, else its creation).
bool isStale(const Wire::Memory& memory, std::chrono::system_clock::time_point now);
std::vector<Action> actions(const Wire::MemoryStatus& status);
// The pieces between commas, trimmed of spaces and tabs, empty ones dropped, order and doubles kept.
std::vector<std::string> parseTags(const std::string& text);
std::string joinTags(const std::vector<std::string>& tags);

} // namespace MemoryRowRules
