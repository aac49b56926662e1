// The queue block: the demo queue in order with each task's waiting reason, requirement chip,
// shareable chip and people; dividers between rows; the empty queue; an entry whose task is gone;
// rows that open their task and follow the queue as it changes.

#include "LocalQueueFixture.h"

#include <TarvoZezuzoz/Components/AvatarPair.h>

namespace localqueuetest {
namespace {

class LocalQueueSection : public LocalQueueFixture {
protected:
    QueueSection& section() { return show<QueueSection>(900); }

    static QStringList rowNames(const QueueSection& shown)
    {
        QStringList names;
        for (const QWidget* row : shown.findChildren<QWidget*>())
            if (row->objectName().startsWith(QStringLiteral("queue.row.")) && row->isVisibleTo(&shown))
                names.append(row->objectName().mid(10));
        return names;
    }

    static QWidget* row(const QueueSection& shown, const std::string& id)
    {
        return shown.findChild<QWidget*>(QStringLiteral("queue.row.") + QString::fromStdString(id));
    }

    static int visibleCount(const QueueSection& shown, const QString& name)
    {
        int count = 0;
        for (const QWidget* widget : shown.findChildren<QWidget*>(name))
            count += widget->isVisibleTo(&shown) ? 1 : 0;
        return count;
    }
};

TEST_F(LocalQueueSection, DemoQueueInOrderWithReasonsChipsAndPeople)
{
    QueueSection& shown = section();
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.heading")), QStringLiteral("Queue"));
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.count")), QStringLiteral("3 approved, waiting for a slot"));
    EXPECT_FALSE(shown.findChild<QWidget*>(QStringLiteral("queue.empty"))->isVisibleTo(&shown));
    EXPECT_TRUE(shown.findChild<QWidget*>(QStringLiteral("queue.list"))->isVisibleTo(&shown));
    EXPECT_EQ(rowNames(shown), QStringList({"BIL-95", "ONB-25", "PRF-15"}));
    EXPECT_EQ(visibleCount(shown, QStringLiteral("queue.divider")), 2);

    for (std::size_t i = 0; i < state().queue().size(); ++i) {
        const QueuedTask& queued = state().queue()[i];
        SCOPED_TRACE(queued.taskID);
        QWidget* shownRow = row(shown, queued.taskID);
        ASSERT_TRUE(shownRow);
        const ZezuzozTask& task = *state().task(queued.taskID);
        EXPECT_EQ(shownRow->findChild<QWidget*>(QStringLiteral("queue.position"))->accessibleName(), QString::number(i + 1));
        EXPECT_EQ(textIn(*shownRow, QStringLiteral("queue.taskID")), QString::fromStdString(task.id));
        EXPECT_EQ(textIn(*shownRow, QStringLiteral("queue.title")), QString::fromStdString(task.title));
        const std::string reason = state().waitingReason(queued);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(textIn(*shownRow, QStringLiteral("queue.reason")), QString::fromStdString(reason));
        auto* chip = shownRow->findChild<ShareableChip*>();
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->taskID(), task.id);
        EXPECT_TRUE(shownRow->findChild<AvatarPair*>(QStringLiteral("queue.people")));
        auto* requirement = shownRow->findChild<QWidget*>(QStringLiteral("queue.requirement"));
        EXPECT_EQ(requirement != nullptr, queued.requires_.has_value());
        if (requirement)
            EXPECT_EQ(requirement->accessibleName(), QString::fromStdString(*queued.requires_));
    }
    EXPECT_EQ(row(shown, "BIL-95")->findChild<QWidget*>(QStringLiteral("queue.requirement"))->accessibleName(),
              QStringLiteral("Stripe test keys"));
}

TEST_F(LocalQueueSection, EmptyQueueShowsTheHeadingAndTheEmptyLineOnly)
{
    state().setQueue({});
    QueueSection& shown = section();
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.heading")), QStringLiteral("Queue"));
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.count")), QStringLiteral("0 approved, waiting for a slot"));
    EXPECT_TRUE(shown.findChild<QWidget*>(QStringLiteral("queue.empty"))->isVisibleTo(&shown));
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.empty")), QStringLiteral("Nothing waiting. Every approved task has a slot."));
    EXPECT_FALSE(shown.findChild<QWidget*>(QStringLiteral("queue.list"))->isVisibleTo(&shown));
    EXPECT_TRUE(rowNames(shown).isEmpty());
}

TEST_F(LocalQueueSection, AnEntryWhoseTaskIsGoneIsLeftOut)
{
    state().setQueue({{"GONE-404", std::nullopt, "2m"}, {"ONB-25", std::nullopt, "9m"}});
    QueueSection& shown = section();
    EXPECT_EQ(rowNames(shown), QStringList({"ONB-25"}));
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.count")), QStringLiteral("1 approved, waiting for a slot"));
    EXPECT_EQ(row(shown, "ONB-25")->findChild<QWidget*>(QStringLiteral("queue.position"))->accessibleName(), QStringLiteral("1"));
    EXPECT_EQ(visibleCount(shown, QStringLiteral("queue.divider")), 0);
}

TEST_F(LocalQueueSection, FollowsTheQueueAndTheTasks)
{
    QueueSection& shown = section();
    std::vector<QueuedTask> reordered{state().queue()[2], state().queue()[0]};
    state().setQueue(reordered);
    settle();
    EXPECT_EQ(rowNames(shown), QStringList({"PRF-15", "BIL-95"}));

    std::vector<ZezuzozTask> tasks = state().tasks();
    for (ZezuzozTask& task : tasks)
        if (task.id == "PRF-15")
            task.title = "Lazy-load every route";
    state().setTasks(std::move(tasks));
    settle();
    EXPECT_EQ(textIn(*row(shown, "PRF-15"), QStringLiteral("queue.title")), QStringLiteral("Lazy-load every route"));
}

TEST_F(LocalQueueSection, ARowOpensItsTaskButItsChipDoesNot)
{
    QueueSection& shown = section();
    click(row(shown, "BIL-95")->findChild<ShareableChip*>());
    EXPECT_NE(state().selectedTask(), "BIL-95");
    click(row(shown, "ONB-25")->findChild<QLabel*>(QStringLiteral("queue.reason")));
    EXPECT_EQ(state().selectedTask(), "ONB-25");
}

} // namespace
} // namespace localqueuetest
