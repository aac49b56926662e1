// The origin line's entries: how values are cut, which entries show, and what a name may open.

#include <TarvoZezuzoz/Models/TaskParts/TaskOriginRules.h>

#include <gtest/gtest.h>

namespace {

using TaskOriginRules::Target;

TEST(TaskOriginRules, ValuesAreCutAtTheFirstHashThatEndsAPiece)
{
    struct PieceCase {
        const char* value;
        std::vector<std::string> pieces;
    };
    const PieceCase cases[] = {
        {"ATL-1", {"ATL-1"}},
        {"ATL-1#f3", {"ATL-1", "f3"}},
        {"ATL-1#", {"ATL-1"}},
        {"ATL-1#f3#x", {"ATL-1", "f3#x"}},
        {"#ATL-1", {"ATL-1"}},
        {"#ATL-1#f3", {"ATL-1", "f3"}},
        {"ATL-1##", {"ATL-1", "#"}},
        {"", {}},
        {"##", {}},
    };
    for (const PieceCase& row : cases)
        EXPECT_EQ(TaskOriginRules::pieces(row.value), row.pieces) << row.value;
}

TEST(TaskOriginRules, EntriesInOrderWithNotesAndTargets)
{
    ZezuzozTask task;
    EXPECT_TRUE(TaskOriginRules::entries(task).empty());
    task.splitFrom = "ATL-1#keep";
    task.scoutedFrom = "ATL-2#finding-3";
    task.followUpOf = "ATL-3#";
    const std::vector<TaskOriginRules::Entry> expected{
        {"arrow.triangle.branch", "Split from", "ATL-1#keep", std::nullopt, Target::task},
        {"binoculars", "Scouted from", "ATL-2", "a review finding", Target::task},
        {"arrow.turn.down.right", "Follow-up of", "ATL-3", std::nullopt, Target::task},
    };
    EXPECT_EQ(TaskOriginRules::entries(task), expected);
    task.splitFrom.reset();
    task.scoutedFrom = "###";
    task.followUpOf.reset();
    EXPECT_TRUE(TaskOriginRules::entries(task).empty()) << "a value with no piece names nothing";
}

TEST(TaskOriginRules, OnlyTaskIdsAndWebPagesAreLinks)
{
    struct TargetCase {
        const char* id;
        Target target;
    };
    const TargetCase cases[] = {
        {"ATL-147", Target::task},
        {"https://tracker.example.com/t/1", Target::web},
        {"http://tracker.example.com/t/1", Target::web},
        {"file:///etc/passwd", Target::none},
        {"javascript:alert(1)", Target::none},
        {"tarvofactory://open?task=1", Target::none},
        {"../../etc", Target::none},
    };
    for (const TargetCase& row : cases)
        EXPECT_EQ(TaskOriginRules::target(row.id), row.target) << row.id;
}

} // namespace
