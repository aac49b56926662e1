// A task row holds its effort chip in the form's width cap: a short name at its own width, a long
// one cut at the cap (160 wide, 110 compact), and never past the room the row leaves it.

#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>
#include <TarvoZezuzoz/Views/TaskList/TaskRowPainter.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace taskrowefforttest {
namespace {

const std::string shortEffort = "Login";
const std::string longEffort = "Checkout and payments overhaul for the spring release";

double chipNaturalWidth(const std::string& effort)
{
    return EffortChip(QString::fromStdString(effort)).sizeThatFits({}).width();
}

TEST(TaskRowEffortChip, TheRowCapsTheChipAtItsFormsWidth)
{
    const int wide = TaskListRules::columns(false, true).effortCap;
    const int compact = TaskListRules::columns(true, true).effortCap;
    ASSERT_EQ(wide, 160);
    ASSERT_EQ(compact, 110);
    const QRect rect(0, 100, 900, TaskRowPainter::rowHeight);
    struct Row {
        const char* label;
        const std::string& effort;
        int cap;
        std::optional<int> room;
        double width;
    };
    for (const Row& row : {Row{"short, wide form", shortEffort, wide, std::nullopt, chipNaturalWidth(shortEffort)},
             Row{"long, wide form", longEffort, wide, std::nullopt, 160}, Row{"long, compact form", longEffort, compact, std::nullopt, 110},
             Row{"long, little room", longEffort, wide, 90, 90}, Row{"no room", longEffort, wide, 0, 0}}) {
        const QRectF frame = TaskRowPainter::effortFrame(row.effort, row.cap, row.room, rect, 30);
        EXPECT_DOUBLE_EQ(frame.width(), row.width) << row.label;
        EXPECT_DOUBLE_EQ(frame.left(), 30) << row.label;
        EXPECT_NEAR(frame.center().y(), rect.top() + rect.height() / 2.0, 1) << row.label;
        EXPECT_DOUBLE_EQ(frame.height(), EffortChip::height) << row.label;
    }
}

} // namespace
} // namespace taskrowefforttest
