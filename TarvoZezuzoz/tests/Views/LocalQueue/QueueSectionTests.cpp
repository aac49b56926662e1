// The queue block: the demo queue in order with each task's waiting reason, requirement chip,
// shareable chip and people; dividers between rows; the empty queue; an entry whose task is gone;
// rows that open their task and follow the queue as it changes.

#include "LocalQueueFixture.h"

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace localqueuetest {
namespace {

class LocalQueueSection : public LocalQueueFixture {
protected:
    QueueSection& section() { return show<QueueSection>(900); }

    // The rows shown, top to bottom.
    static QStringList rowNames(const QueueSection& shown)
    {
        std::vector<std::pair<int, QString>> placed;
        for (const QWidget* row : shown.findChildren<QWidget*>())
            if (row->objectName().startsWith(QStringLiteral("queue.row.")) && row->isVisibleTo(&shown))
                placed.emplace_back(row->mapTo(&shown, QPoint()).y(), row->objectName().mid(10));
        std::ranges::sort(placed, {}, &std::pair<int, QString>::first);
        QStringList names;
        for (const auto& [y, name] : placed)
            names.append(name);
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

    for (std::size_t i = 0; i < state().demo().queue().size(); ++i) {
        const QueuedTask& queued = state().demo().queue()[i];
        SCOPED_TRACE(queued.taskID);
        QWidget* shownRow = row(shown, queued.taskID);
        ASSERT_TRUE(shownRow);
        const ZezuzozTask& task = *state().taskSource().task(queued.taskID);
        EXPECT_EQ(shownRow->findChild<QWidget*>(QStringLiteral("queue.position"))->accessibleName(), QString::number(i + 1));
        EXPECT_EQ(textIn(*shownRow, QStringLiteral("queue.taskID")), QString::fromStdString(task.id));
        EXPECT_EQ(textIn(*shownRow, QStringLiteral("queue.title")), QString::fromStdString(task.title));
        const std::string reason = state().demo().waitingReason(queued);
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
    state().demo().setQueue({});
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
    state().demo().setQueue({{"GONE-404", std::nullopt, "2m"}, {"ONB-25", std::nullopt, "9m"}});
    QueueSection& shown = section();
    EXPECT_EQ(rowNames(shown), QStringList({"ONB-25"}));
    EXPECT_EQ(textIn(shown, QStringLiteral("queue.count")), QStringLiteral("1 approved, waiting for a slot"));
    EXPECT_EQ(row(shown, "ONB-25")->findChild<QWidget*>(QStringLiteral("queue.position"))->accessibleName(), QStringLiteral("1"));
    EXPECT_EQ(visibleCount(shown, QStringLiteral("queue.divider")), 0);
}

TEST_F(LocalQueueSection, FollowsTheQueueAndTheTasks)
{
    QueueSection& shown = section();
    std::vector<QueuedTask> reordered{state().demo().queue()[2], state().demo().queue()[0]};
    state().demo().setQueue(reordered);
    settle();
    EXPECT_EQ_SOON(rowNames(shown), QStringList({"PRF-15", "BIL-95"}));

    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    for (ZezuzozTask& task : tasks)
        if (task.id == "PRF-15")
            task.title = "Lazy-load every route";
    state().setTasks(std::move(tasks));
    settle();
    EXPECT_EQ_SOON(textIn(*row(shown, "PRF-15"), QStringLiteral("queue.title")), QStringLiteral("Lazy-load every route"));
}

TEST_F(LocalQueueSection, ABurstOfChangesKeepsTheRowsAPersonHolds)
{
    QueueSection& shown = section();
    QPointer<QWidget> held = row(shown, "ONB-25");
    QPointer<ShareableChip> focused = row(shown, "PRF-15")->findChild<ShareableChip*>();
    ASSERT_TRUE(held && focused);
    focused->setFocus();
    QTest::mousePress(held, Qt::LeftButton, {}, QPoint(held->width() / 2, held->height() / 2));
    // While a row is pressed: the queue reorders and loses its head, a title changes, a machine moves.
    std::vector<QueuedTask> queue{state().demo().queue()[2], state().demo().queue()[1]};
    state().demo().setQueue(queue);
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    for (ZezuzozTask& task : tasks)
        if (task.id == "ONB-25")
            task.title = "Onboarding, renamed";
    state().setTasks(std::move(tasks));
    changeMachine(state().demo().machines().front().id, [](Machine& machine) { machine.capacity += 1; });
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(held) << "the pressed row is the same row";
    ASSERT_TRUE(focused) << "the focused chip is the same chip";
    EXPECT_EQ(row(shown, "ONB-25"), held.data());
    EXPECT_EQ(shown.window()->focusWidget(), focused.data());
    EXPECT_EQ(rowNames(shown), QStringList({"PRF-15", "ONB-25"}));
    EXPECT_EQ(held->findChild<QWidget*>(QStringLiteral("queue.position"))->accessibleName(), QStringLiteral("2"));
    EXPECT_EQ(textIn(*held, QStringLiteral("queue.title")), QStringLiteral("Onboarding, renamed"));
    EXPECT_EQ(visibleCount(shown, QStringLiteral("queue.divider")), 1);
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(held->width() / 2, held->height() / 2));
    EXPECT_EQ(state().navigation().selectedTask(), "ONB-25") << "the press that began before the changes ends in a click";
}

TEST_F(LocalQueueSection, ARowOpensItsTaskButItsChipDoesNot)
{
    QueueSection& shown = section();
    click(row(shown, "BIL-95")->findChild<ShareableChip*>());
    EXPECT_NE(state().navigation().selectedTask(), "BIL-95");
    click(row(shown, "ONB-25")->findChild<QLabel*>(QStringLiteral("queue.reason")));
    EXPECT_EQ(state().navigation().selectedTask(), "ONB-25");
}

} // namespace
} // namespace localqueuetest
