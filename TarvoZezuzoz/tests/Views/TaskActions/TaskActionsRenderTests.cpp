#include "TaskActionsFixture.h"

#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>

namespace taskactionstest {
namespace {

using TS = TaskState;

class TaskActionsRenderTest : public TaskActionsFixture {};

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
        auto host = std::make_unique<QWidget>();
        QMessageBox* box = TaskDialogs::cancelConfirmation(state(), *state().task("A-1"), nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        box->setParent(host.get(), Qt::Widget);
        box->adjustSize();
        host->resize(box->sizeHint());
        box->resize(host->size());
        return host;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-rename"), [&] {
        auto host = std::make_unique<QWidget>();
        auto* dialog = new RenameTaskDialog(state(), *state().task("A-1"), nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setParent(host.get(), Qt::Widget);
        dialog->adjustSize();
        host->resize(dialog->sizeHint().expandedTo(QSize(360, 0)));
        dialog->resize(host->size());
        return host;
    }));
}

} // namespace
} // namespace taskactionstest
