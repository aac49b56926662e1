// The shareable chip on the person's own and a teammate's tasks: what it says, its hover help, the
// owner's click and key switching it through the app state, a teammate's click changing nothing,
// hiding for a task that is gone, and its place in the task page's details.

#include "LocalQueueFixture.h"

#include <TarvoZezuzoz/Views/TaskPage/TaskDetailsGrid.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace localqueuetest {
namespace {

class LocalQueueChip : public LocalQueueFixture {
protected:
    ShareableChip& chip(const std::string& taskID) { return show<ShareableChip>(160, taskID); }
};

TEST_F(LocalQueueChip, SaysWhoseMachinesTheTaskMayUse)
{
    struct LocalQueueChipCase {
        const char* taskID;
        bool shareable;
        bool mine;
        const char* text;
        const char* tooltip;
    };
    const LocalQueueChipCase cases[] = {
        {"ATL-144", true, true, "Shareable", "Can run in teammates' team slots. Click to keep it on your machines."},
        {"ATL-161", false, true, "Your machines", "Only runs on your machines. Click to let it use team slots."},
        {"BIL-95", true, false, "Shareable", "Oskar lets this run in team slots."},
        {"PRF-15", false, false, "Oskar's machines", "Oskar keeps this on their own machines."},
    };
    for (const LocalQueueChipCase& row : cases) {
        SCOPED_TRACE(row.taskID);
        ShareableChip& shown = chip(row.taskID);
        EXPECT_FALSE(shown.isHidden());
        EXPECT_EQ(shown.facts().shareable, row.shareable);
        EXPECT_EQ(shown.facts().mine, row.mine);
        EXPECT_EQ(shown.text(), QString::fromUtf8(row.text));
        EXPECT_EQ(shown.toolTip(), QString::fromUtf8(row.tooltip));
    }
}

TEST_F(LocalQueueChip, TheOwnerSwitchesItByClickAndByKey)
{
    ShareableChip& shown = chip("ATL-144");
    click(&shown);
    EXPECT_FALSE(state().taskSource().task("ATL-144")->shareable);
    EXPECT_FALSE(shown.facts().shareable);
    EXPECT_EQ(shown.text(), QStringLiteral("Your machines"));
    EXPECT_EQ(shown.toolTip(), QStringLiteral("Only runs on your machines. Click to let it use team slots."));

    shown.setFocus();
    QTest::keyClick(&shown, Qt::Key_Space);
    settle();
    EXPECT_SOON(state().taskSource().task("ATL-144")->shareable);
    EXPECT_EQ_SOON(shown.text(), QStringLiteral("Shareable"));
}

TEST_F(LocalQueueChip, ATeammatesTaskStaysAsItIs)
{
    for (const std::string id : {"BIL-95", "PRF-15"}) {
        SCOPED_TRACE(id);
        const bool before = state().taskSource().task(id)->shareable;
        ShareableChip& shown = chip(id);
        const QString text = shown.text();
        click(&shown);
        QTest::keyClick(&shown, Qt::Key_Space);
        settle();
        EXPECT_EQ_SOON(state().taskSource().task(id)->shareable, before);
        EXPECT_EQ_SOON(shown.text(), text);
        EXPECT_EQ_SOON(shown.focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(LocalQueueChip, HiddenWhileNoTaskHasItsID)
{
    EXPECT_TRUE(chip("GONE-404").isHidden());

    ShareableChip& shown = chip("ATL-161");
    EXPECT_FALSE(shown.isHidden());
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    std::erase_if(tasks, [](const ZezuzozTask& task) { return task.id == "ATL-161"; });
    state().setTasks(std::move(tasks));
    settle();
    EXPECT_SOON(shown.isHidden());
    click(&shown);
    EXPECT_EQ(state().taskSource().task("ATL-161"), nullptr);
}

TEST_F(LocalQueueChip, SitsInTheTaskPagesDetailsWhereTheOwnerSwitchesIt)
{
    TaskDetailsGrid& grid = show<TaskDetailsGrid>(520, std::string("ATL-161"));
    QWidget* slotsRow = grid.findChild<QWidget*>(QStringLiteral("detail.Slots"));
    ASSERT_TRUE(slotsRow);
    auto* inDetails = slotsRow->findChild<ShareableChip*>();
    ASSERT_TRUE(inDetails);
    EXPECT_EQ(inDetails->text(), QStringLiteral("Your machines"));
    click(inDetails);
    EXPECT_TRUE(state().taskSource().task("ATL-161")->shareable);
    settle();
    auto* redrawn = grid.findChild<QWidget*>(QStringLiteral("detail.Slots"))->findChild<ShareableChip*>();
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->text(), QStringLiteral("Shareable"));
}

// Signed in, the details' Slots row is the same chip: the signed-in member's own task (by login)
// switches with one task edit to the factory; a teammate's sends nothing.
class LiveSlotsChip : public statetest::TaskActionFixture {
protected:
    ShareableChip* chipInDetails(const std::string& taskID)
    {
        m_grid = std::make_unique<TaskDetailsGrid>(state(), taskID);
        m_grid->resize(520, m_grid->sizeHint().height());
        m_grid->show();
        QCoreApplication::processEvents();
        QWidget* slotsRow = m_grid->findChild<QWidget*>(QStringLiteral("detail.Slots"));
        return slotsRow ? slotsRow->findChild<ShareableChip*>() : nullptr;
    }

    std::unique_ptr<TaskDetailsGrid> m_grid;
};

TEST_F(LiveSlotsChip, TheSignedInOwnerSwitchesItWithOneEdit)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks[0].owner = "tester";
    first.tasks[1].owner = "mira";
    goLiveWith(first);

    ShareableChip* own = chipInDetails("t1");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->facts().mine);
    QTest::mouseClick(own, Qt::LeftButton, {}, own->rect().center());
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.edit","id":"t1","shareable":true})"));

    ShareableChip* teammates = chipInDetails("t2");
    ASSERT_TRUE(teammates);
    EXPECT_FALSE(teammates->facts().mine);
    QTest::mouseClick(teammates, Qt::LeftButton, {}, teammates->rect().center());
    EXPECT_TRUE(sentSinceLast().empty());
}

} // namespace
} // namespace localqueuetest
