// The timeline's memories card as tables: the header's count, a memory's first line, and the goal
// a click opens for each scope.

#include <TarvoZezuzoz/Models/Memory/MemoryCardRules.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace memorycardtest {
namespace {

TEST(MemoryCardRules, HeaderCountsThings)
{
    const std::vector<std::pair<std::size_t, std::string>> cases{
        {0, "Remembered 0 things"}, {1, "Remembered 1 thing"}, {3, "Remembered 3 things"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(MemoryCardRules::header(count), text) << count;
}

TEST(MemoryCardRules, TheFirstLineThatIsNotEmpty)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"One line", "One line"},
        {"First\nSecond", "First"},
        {"\n\nAfter blanks\nmore", "After blanks"},
        {"", ""},
        {"\n\n", "\n\n"},
        {"Ends in a break\n", "Ends in a break"},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(MemoryCardRules::firstLine(text), line) << text;
}

struct GoalCase {
    const char* name;
    Wire::MemoryScopeKind kind;
    std::optional<std::string> key;
    std::string opens;
};

TEST(MemoryCardRules, AGoalScopedMemoryOpensItsOwnGoalWhenKnown)
{
    const std::vector<Wire::Goal> goals = [] {
        std::vector<Wire::Goal> list(2);
        list[0].id = "g1";
        list[0].name = "Launch";
        list[1].id = "g2";
        list[1].name = "Polish";
        return list;
    }();
    const auto goalWithID = [&](std::string_view id) -> const Wire::Goal* {
        for (const Wire::Goal& goal : goals)
            if (goal.id == id)
                return &goal;
        return nullptr;
    };
    const std::vector<GoalCase> cases{
        {"its own goal", Wire::MemoryScopeKind::goal, "g2", "Polish"},
        {"the task's goal by id", Wire::MemoryScopeKind::goal, "g1", "Launch"},
        {"an unknown goal", Wire::MemoryScopeKind::goal, "g9", "Task goal"},
        {"no key", Wire::MemoryScopeKind::goal, std::nullopt, "Task goal"},
        {"a repository", Wire::MemoryScopeKind::repo, "g2", "Task goal"},
        {"the organisation", Wire::MemoryScopeKind::org, std::nullopt, "Task goal"},
    };
    for (const GoalCase& row : cases) {
        Wire::Memory memory;
        memory.scope.kind = row.kind;
        memory.scope.key = row.key;
        EXPECT_EQ(MemoryCardRules::goalName(memory, goalWithID, "Task goal"), row.opens) << row.name;
    }
}

} // namespace
} // namespace memorycardtest
