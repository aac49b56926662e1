#include "TaskActionsFixture.h"

#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace taskactionstest {
namespace {

using TS = TaskState;

class TaskActionsRenderTest : public TaskActionsFixture {
protected:
    // A dialog laid out as it shows, kept for the picture rather than deleted on closing.
    static std::unique_ptr<QWidget> shownDialog(QDialog* dialog)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        settle();
        return std::unique_ptr<QWidget>(dialog);
    }
};

TEST_F(TaskActionsRenderTest, TheMenuAndItsDialogs)
{
    ZezuzozTask task = sampleTask("A-1", TS::reviewing);
    task.owner = ZezuzozData::me();
    task.worker = ZezuzozTask::Worker{.role = "reviewer", .agent = "claude"};
    task.pr = PullRequest{.number = 3, .state = PullRequest::State::open};
    task.shareable = true;
    useTasks({task});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-menu"), [&] {
        auto items = std::make_unique<TaskActionButtons>(state(), "A-1",
                                                         TaskActionButtons::Handlers{[] {}, [] {}, [] {}, {}});
        items->adjustSize();
        return items;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-menu-button"), [&] {
        auto button = std::make_unique<TaskActionsMenu>(state(), "A-1");
        return button;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-cancel-confirmation"), [&] {
        return shownDialog(TaskDialogs::cancelConfirmation(state(), *state().taskSource().task("A-1"), nullptr));
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-rename"), [&] {
        return shownDialog(new RenameTaskDialog(state(), *state().taskSource().task("A-1"), nullptr));
    }));
}

} // namespace
} // namespace taskactionstest
