#include "TaskListFixture.h"

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tasklisttest {
namespace {

using TS = TaskState;

class TaskListPresentationsTest : public TaskListFixture {
protected:
    void SetUp() override
    {
        state().setTasks({sampleTask("D1", TS::drafting), sampleTask("B1", TS::building), sampleTask("M1", TS::merged)});
        goalList();
    }

    // Opens the row's menu and chooses the item with this text.
    void choose(const std::string& id, const QString& text)
    {
        openMenuAt(id);
        ASSERT_TRUE(list().menu());
        QAction* chosen = item(*list().menu(), text);
        ASSERT_TRUE(chosen) << testing::PrintToString(items(*list().menu()));
        chosen->trigger();
        list().menu()->close();
        settle();
    }

    template <class T>
    T* presented(TaskPresentation presentation)
    {
        return qobject_cast<T*>(list().presentations().presented(presentation));
    }
};

TEST_F(TaskListPresentationsTest, TheMenuOffersAssigningAndOffersSchedulingWhereTheTaskAllows)
{
    openMenuAt("D1");
    ASSERT_TRUE(list().menu());
    const std::vector<std::string> draft = items(*list().menu());
    EXPECT_EQ(std::ranges::count(draft, std::string("Schedule\u2026")), 1) << testing::PrintToString(draft);
    EXPECT_EQ(std::ranges::count(draft, std::string("Assign\u2026")), 1);
    list().menu()->close();
    openMenuAt("B1");
    ASSERT_TRUE(list().menu());
    EXPECT_EQ(items(*list().menu()).front(), "Retry");
    EXPECT_EQ(std::ranges::count(items(*list().menu()), std::string("Assign\u2026")), 1);
    list().menu()->close();
}

TEST_F(TaskListPresentationsTest, AssignOpensTheAssignPopoverAtTheRow)
{
    choose("B1", QStringLiteral("Assign\u2026"));
    auto* popover = presented<AssignPopover>(TaskPresentation::assigning);
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->taskID(), "B1");
    EXPECT_EQ(list().presentedFor(TaskPresentation::assigning), std::optional<std::string>("B1"));
    popover->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list().presentations().isOpen(TaskPresentation::assigning); }, 5000));
    EXPECT_FALSE(list().presentedFor(TaskPresentation::assigning));
}

TEST_F(TaskListPresentationsTest, CancelAsksFirstThenCancelsTheTask)
{
    choose("B1", QStringLiteral("Cancel task\u2026"));
    auto* box = presented<QMessageBox>(TaskPresentation::confirmCancel);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Cancel B1?"));
    EXPECT_EQ(list().presentedFor(TaskPresentation::confirmCancel), std::optional<std::string>("B1"));
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("cancelTask.confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list().presentations().isOpen(TaskPresentation::confirmCancel); }, 5000));
    EXPECT_FALSE(list().presentedFor(TaskPresentation::confirmCancel));
    EXPECT_EQ(lines(), (std::vector<std::string>{"# Drafting 1", "D1", "# Merged 1", "M1", "# Cancelled 1", "B1"}));
}

TEST_F(TaskListPresentationsTest, KeepWorkingClosesTheConfirmationAndChangesNothing)
{
    choose("B1", QStringLiteral("Cancel task\u2026"));
    auto* box = presented<QMessageBox>(TaskPresentation::confirmCancel);
    ASSERT_TRUE(box);
    box->findChild<QPushButton*>(QStringLiteral("cancelTask.keep"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list().presentedFor(TaskPresentation::confirmCancel); }, 5000));
    EXPECT_EQ(state().taskSource().task("B1")->state, TS::building);
}

TEST_F(TaskListPresentationsTest, RenameTakesTheNewTitleIntoTheRow)
{
    choose("D1", QStringLiteral("Rename\u2026"));
    QWidget* dialog = list().presentations().presented(TaskPresentation::rename);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(list().presentedFor(TaskPresentation::rename), std::optional<std::string>("D1"));
    dialog->findChild<QLineEdit*>(QStringLiteral("renameTask.title"))->setText(QStringLiteral("A clearer title"));
    dialog->findChild<QPushButton*>(QStringLiteral("renameTask.rename"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list().presentedFor(TaskPresentation::rename); }, 5000));
    EXPECT_EQ(list().groups().rowOf("D1").data().toString(), QStringLiteral("A clearer title"));
}

TEST_F(TaskListPresentationsTest, ScheduleOpensThePopoverBelowItsRowUntilItCloses)
{
    choose("D1", QStringLiteral("Schedule\u2026"));
    QWidget* popover = list().presentations().presented(TaskPresentation::scheduling);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(list().presentedFor(TaskPresentation::scheduling), std::optional<std::string>("D1"));
    const QRect row = list().rowRect("D1");
    const QPoint rowBottom = list().view().viewport()->mapToGlobal(row.bottomLeft());
    EXPECT_GT(popover->geometry().top(), rowBottom.y());
    EXPECT_NEAR(popover->geometry().center().x(), list().view().viewport()->mapToGlobal(row.center()).x(), 1);
    popover->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list().presentedFor(TaskPresentation::scheduling); }, 5000));
}

// The palette asks through the app state; the list on screen answers at the task's row and clears
// the request once the popover closes.
TEST_F(TaskListPresentationsTest, SchedulingAskedElsewhereOpensAtTheRowAndIsClearedOnClose)
{
    state().popovers().setSchedulingTask("D1");
    settle();
    QWidget* popover = list().presentations().presented(TaskPresentation::scheduling);
    ASSERT_TRUE(popover);
    EXPECT_EQ(list().presentedFor(TaskPresentation::scheduling), std::optional<std::string>("D1"));
    popover->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().popovers().schedulingTask(); }, 5000));
    EXPECT_FALSE(list().presentedFor(TaskPresentation::scheduling));
}

TEST_F(TaskListPresentationsTest, SchedulingATaskTheListDoesNotShowOpensNothing)
{
    state().popovers().setSchedulingTask("elsewhere");
    settle();
    EXPECT_SOON(!list().presentations().isOpen(TaskPresentation::scheduling));
    EXPECT_EQ_SOON(state().popovers().schedulingTask(), std::optional<std::string>("elsewhere"));
}

} // namespace
} // namespace tasklisttest
