#include "TaskHoverFixture.h"
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace hovertest {
namespace {

TEST_F(TaskHoverTest, AnIdLabelOpensItsCardWithTheFilesAndTheCardHoldsWhileThePointerIsOnIt)
{
    QLabel* label = idLabel(QStringLiteral("ATL-147"));
    std::vector<std::string> files{"a.ts", "b.ts", "c.ts", "d.ts", "e.ts", "f.ts", "g.ts"};
    auto* hover = TaskIDHover::attach(label, state(), "ATL-147", files);
    showWindow();
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseMove(label, QPoint(10, 10));
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    HoverPopover* popover = hover->popover();
    EXPECT_EQ(texts(*popover, "taskHovercard.file").size(), 5);
    EXPECT_EQ(texts(*popover, "taskHovercard.more"), QStringList{"+2 more"});
    EXPECT_GE(popover->geometry().top(), label->mapToGlobal(QPoint(0, label->height())).y());

    // Off the label and onto the card within the hide delay: the card stays.
    away();
    clock.advance(HoverTiming::hideDelay / 2);
    pointerOnto(popover);
    ASSERT_TRUE(hover->timing().cardHovered());
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened(hover));
    pointerOff(popover);
    EXPECT_TRUE(after(HoverTiming::hideDelay, [hover] { return !hover->popover(); }));
}

TEST_F(TaskHoverTest, AnIdLabelOfAnUnknownTaskNeverOpensACard)
{
    QLabel* label = idLabel(QStringLiteral("ATL-999"));
    auto* hover = TaskIDHover::attach(label, state(), "ATL-999");
    showWindow();
    QTest::mouseMove(label, QPoint(10, 10));
    EXPECT_FALSE(hover->timing().due());
    const QVariant claim = DemoClaim::fresh();
    state().script().post(TaskCardHover::demoHover, claim, {{"id", "ATL-999"}});
    EXPECT_FALSE(DemoClaim::of(claim)->taken);
    EXPECT_FALSE(hover->timing().inDemo());
}

TEST_F(TaskHoverTest, TheDemoClaimGoesToTheFirstLabelOfItsTask)
{
    auto* first = TaskIDHover::attach(idLabel(QStringLiteral("ATL-147")), state(), "ATL-147");
    auto* second = TaskIDHover::attach(idLabel(QStringLiteral("ATL-147")), state(), "ATL-147");
    auto* other = TaskIDHover::attach(idLabel(QStringLiteral("ATL-150")), state(), "ATL-150");
    showWindow();
    state().script().post(TaskCardHover::demoHover, DemoClaim::fresh(), {{"id", "ATL-147"}});
    EXPECT_TRUE(first->timing().inDemo());
    EXPECT_FALSE(second->timing().inDemo());
    EXPECT_FALSE(other->timing().inDemo());
    ASSERT_TRUE(after(HoverTiming::showDelay, [first] { return opened(first); }));
    EXPECT_EQ(shownWindows("taskHoverPopover").size(), 1);

    // "none" while no demo hover is in force changes nothing elsewhere.
    state().script().post(TaskCardHover::demoHover, {}, {{"id", "none"}});
    EXPECT_FALSE(other->timing().due());
    EXPECT_TRUE(after(HoverTiming::hideDelay, [first] { return !first->popover(); }));
}

TEST_F(TaskHoverTest, AnOpenCardClosesWhenItsTaskLeavesTheList)
{
    QLabel* label = idLabel(QStringLiteral("ATL-147"));
    auto* hover = TaskIDHover::attach(label, state(), "ATL-147");
    showWindow();
    QTest::mouseMove(label, QPoint(10, 10));
    ASSERT_TRUE(after(HoverTiming::showDelay, [hover] { return opened(hover); }));
    std::vector<ZezuzozTask> remaining = state().taskSource().tasks();
    std::erase_if(remaining, [](const ZezuzozTask& task) { return task.id == "ATL-147"; });
    state().setTasks(remaining);
    EXPECT_FALSE(hover->popover());
}

TEST_F(TaskHoverTest, SignedInTheCardsFollowTheFactorysTasks)
{
    livetest::FakeSocket socket = live();
    ASSERT_TRUE(livetest::waitUntil([this] { return taskWithID(state().taskSource().tasks(), "t1") != nullptr; }));
    QLabel* factoryLabel = idLabel(QStringLiteral("t1"));
    QLabel* sampleLabel = idLabel(QStringLiteral("ATL-147"));
    auto* factoryTask = TaskIDHover::attach(factoryLabel, state(), "t1");
    auto* sampleTask = TaskIDHover::attach(sampleLabel, state(), "ATL-147");
    showWindow();

    QTest::mouseMove(sampleLabel, QPoint(10, 10));
    EXPECT_FALSE(sampleTask->timing().due()) << "a sample task is not the factory's";
    QTest::mouseMove(factoryLabel, QPoint(10, 10));
    ASSERT_TRUE(after(HoverTiming::showDelay, [factoryTask] { return opened(factoryTask); }));
    EXPECT_EQ(texts(*factoryTask->popover(), "taskHovercard.id"), QStringList{"t1"});
}

} // namespace
} // namespace hovertest
