#include "TaskCardFixture.h"

#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/Task/TaskDialogs.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace cardtest {

namespace {

std::uint64_t millisecondsOf(ZezuzozTask::TimePoint moment)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

ZezuzozTask::TimePoint timePointOf(const QDateTime& moment)
{
    return ZezuzozTask::TimePoint(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

class TaskCardPresentations : public TaskCardFixture {
protected:
    TaskCardPresentations()
    {
        host.resize(300, 160);
        host.show();
        QObject::connect(&presentations, &TaskPresentations::closed, &host,
                         [this](TaskPresentation closed) { closings.push_back(closed); });
    }

    ZezuzozTask queuedTask(std::optional<ZezuzozTask::TimePoint> startAt = std::nullopt)
    {
        ZezuzozTask task = cardTask("A-1", TaskState::backlog);
        task.queued = true;
        task.startAt = startAt;
        return task;
    }

    SchedulePopover* openSchedule(const ZezuzozTask& task)
    {
        EXPECT_TRUE(presentations.open(TaskPresentation::scheduling, task, QRect(10, 10, 100, 40)));
        auto* popover = qobject_cast<SchedulePopover*>(presentations.presented(TaskPresentation::scheduling));
        EXPECT_TRUE(popover && popover->isVisible());
        return popover;
    }

    static QPushButton* button(QWidget& window, const char* name)
    {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }

    static QPushButton* pick(SchedulePopover& popover, const QString& label)
    {
        for (QPushButton* chip : popover.findChildren<QPushButton*>(QStringLiteral("schedulePick")))
            if (chip->text() == label)
                return chip;
        return nullptr;
    }

    QDateTime localNow() { return QDateTime::fromMSecsSinceEpoch(qint64(millisecondsOf(now()))); }

    QWidget host;
    TaskPresentations presentations{state(), host};
    std::vector<TaskPresentation> closings;
};

TEST_F(TaskCardPresentations, WithoutAStartItOpensAtTheComingMidnightWithNoClear)
{
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("schedule.title"))->text(), QStringLiteral("Start A-1 after\u2026"));
    EXPECT_EQ(popover->chosen(), SchedulePicks::picks(localNow()).front().moment);
    EXPECT_TRUE(popover->isChosen("Tonight 12 AM"));
    EXPECT_FALSE(popover->isChosen("Tomorrow 9 AM"));
    EXPECT_FALSE(button(*popover, "schedule.clear"));
    ASSERT_TRUE(button(*popover, "schedule.schedule"));
    EXPECT_TRUE(button(*popover, "schedule.schedule")->isDefault());
    EXPECT_EQ(popover->width(), SchedulePopover::popoverWidth);
    auto* field = popover->findChild<QDateTimeEdit*>(QStringLiteral("schedule.starts"));
    EXPECT_EQ(field->minimumDateTime(), localNow());
    EXPECT_FALSE(field->displayFormat().contains(QStringLiteral("ss")));
    EXPECT_TRUE(field->displayFormat().contains(QStringLiteral("mm")));
    const QStringList labels{pick(*popover, "Tonight 12 AM")->text(), pick(*popover, "In 1 hour")->text(),
                             pick(*popover, "Tomorrow 9 AM")->text()};
    EXPECT_EQ(labels.join('|').toStdString(), "Tonight 12 AM|In 1 hour|Tomorrow 9 AM");
    popover->close();
}

TEST_F(TaskCardPresentations, AChipChoosesItsMomentAndSendsNothingThenReturnSchedulesIt)
{
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    const auto revision = state().taskSource().tasksRevision();
    QTest::mouseClick(pick(*popover, "Tomorrow 9 AM"), Qt::LeftButton);
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
    EXPECT_TRUE(popover->isChosen("Tomorrow 9 AM"));
    EXPECT_FALSE(popover->isChosen("Tonight 12 AM"));
    const QDateTime nine = SchedulePicks::picks(localNow())[2].moment;
    QTest::keyClick(popover, Qt::Key_Return);
    EXPECT_EQ(taskNamed("A-1").startAt, timePointOf(nine));
    ASSERT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(TaskPresentation::scheduling); }));
    EXPECT_EQ(closings, std::vector{TaskPresentation::scheduling});
}

TEST_F(TaskCardPresentations, TheFieldSetsTheStartAndOffersNothingPast)
{
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    auto* field = popover->findChild<QDateTimeEdit*>(QStringLiteral("schedule.starts"));
    const QDateTime later = localNow().addDays(3).addSecs(-localNow().time().second());
    field->setDateTime(later);
    EXPECT_EQ(popover->chosen(), later);
    EXPECT_FALSE(popover->isChosen("Tonight 12 AM"));
    field->setDateTime(localNow().addDays(-1));
    EXPECT_EQ(field->dateTime(), localNow());
    QTest::mouseClick(button(*popover, "schedule.schedule"), Qt::LeftButton);
    ASSERT_TRUE(taskNamed("A-1").startAt);
    EXPECT_GE(*taskNamed("A-1").startAt, now());
}

TEST_F(TaskCardPresentations, ThePopoverInBothSchemes)
{
    useTasks({queuedTask(now() + 26h)});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("schedule-popover"), [this] {
        return std::make_unique<SchedulePopover>(state(), taskNamed("A-1"));
    }));
}

TEST_F(TaskCardPresentations, EscapeClosesWithoutSending)
{
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    const auto revision = state().taskSource().tasksRevision();
    QTest::keyClick(popover, Qt::Key_Escape);
    ASSERT_TRUE(livetest::waitUntil([&] { return host.findChildren<SchedulePopover*>().isEmpty(); }));
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
    EXPECT_EQ(closings, std::vector{TaskPresentation::scheduling});
    EXPECT_FALSE(presentations.presented(TaskPresentation::scheduling));
}

TEST_F(TaskCardPresentations, AnHourFromNowStaysChosenOnlyWhileRedrawnWithinAMinute)
{
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    QTest::mouseClick(pick(*popover, "In 1 hour"), Qt::LeftButton);
    const QDateTime picked = popover->chosen();
    EXPECT_TRUE(popover->isChosen("In 1 hour"));
    clock.advance(30s);
    popover->refresh();
    EXPECT_TRUE(popover->isChosen("In 1 hour"));
    clock.advance(31s);
    popover->refresh();
    EXPECT_FALSE(popover->isChosen("In 1 hour"));
    EXPECT_FALSE(popover->isChosen("Tonight 12 AM"));
    EXPECT_EQ(popover->chosen(), picked);
    popover->close();
}

TEST_F(TaskCardPresentations, AtElevenBothMidnightAndAnHourFromNowShowChosen)
{
    const QDateTime eleven(localNow().date(), QTime(23, 0));
    clock.setWall(timePointOf(eleven));
    useTasks({queuedTask()});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isChosen("Tonight 12 AM"));
    EXPECT_TRUE(popover->isChosen("In 1 hour"));
    EXPECT_FALSE(popover->isChosen("Tomorrow 9 AM"));
    popover->close();
}

TEST_F(TaskCardPresentations, ClearUnschedulesAndCloses)
{
    useTasks({queuedTask(now() + 3h)});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->chosen(), QDateTime::fromMSecsSinceEpoch(qint64(millisecondsOf(now() + 3h))));
    ASSERT_TRUE(button(*popover, "schedule.clear"));
    QTest::mouseClick(button(*popover, "schedule.clear"), Qt::LeftButton);
    EXPECT_FALSE(taskNamed("A-1").startAt);
    ASSERT_TRUE(livetest::waitUntil([&] { return host.findChildren<SchedulePopover*>().isEmpty(); }));
    EXPECT_EQ(closings, std::vector{TaskPresentation::scheduling});
}

TEST_F(TaskCardPresentations, AStartAlreadyPastIsNeverSent)
{
    useTasks({queuedTask(now() - 2h)});
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    QTest::mouseClick(button(*popover, "schedule.schedule"), Qt::LeftButton);
    ASSERT_TRUE(taskNamed("A-1").startAt);
    EXPECT_EQ(*taskNamed("A-1").startAt, now());
}

TEST_F(TaskCardPresentations, LiveScheduleAndClearSendTheQueueMessage)
{
    auto first = livetest::snapshot();
    first.tasks[0].startAt = millisecondsOf(now() + 5h);
    goLiveWith(first);
    SchedulePopover* popover = openSchedule(*state().taskSource().task("t2"));
    ASSERT_TRUE(popover);
    const std::uint64_t midnight = std::uint64_t(popover->chosen().toMSecsSinceEpoch());
    QTest::mouseClick(button(*popover, "schedule.schedule"), Qt::LeftButton);
    boost::json::object expected = statetest::parsed(R"({"type":"task.queue","id":"t2"})");
    expected["startAt"] = midnight;
    EXPECT_EQ(sentOne(), expected);

    ASSERT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(TaskPresentation::scheduling); }));
    popover = openSchedule(*state().taskSource().task("t1"));
    ASSERT_TRUE(popover && button(*popover, "schedule.clear"));
    QTest::mouseClick(button(*popover, "schedule.clear"), Qt::LeftButton);
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.queue","id":"t1","clearSchedule":true})"));
}

TEST_F(TaskCardPresentations, LiveAStartAlreadyPastGoesOutAsNow)
{
    auto first = livetest::snapshot();
    first.tasks[0].startAt = millisecondsOf(now() - 2h);
    goLiveWith(first);
    SchedulePopover* popover = openSchedule(*state().taskSource().task("t1"));
    ASSERT_TRUE(popover);
    QTest::mouseClick(button(*popover, "schedule.schedule"), Qt::LeftButton);
    boost::json::object expected = statetest::parsed(R"({"type":"task.queue","id":"t1"})");
    expected["startAt"] = millisecondsOf(now());
    EXPECT_EQ(sentOne(), expected);
}

TEST_F(TaskCardPresentations, ThePopoverOpensBesideTheTrailingEdgeOfItsAnchorOnce)
{
    useTasks({queuedTask()});
    host.move(20, 30);
    const QRect anchor(10, 10, 100, 40);
    SchedulePopover* popover = openSchedule(taskNamed("A-1"));
    ASSERT_TRUE(popover);
    // Window frames may shift a window by a pixel or two: the popover starts just past the anchor.
    const QPoint anchorEnd = host.mapToGlobal(QPoint(anchor.right(), anchor.top()));
    EXPECT_GT(popover->geometry().left(), anchorEnd.x());
    EXPECT_LE(popover->geometry().left(), anchorEnd.x() + 12);
    EXPECT_LE(qAbs(popover->geometry().top() - anchorEnd.y()), 4);
    EXPECT_TRUE(presentations.open(TaskPresentation::scheduling, taskNamed("A-1"), anchor));
    EXPECT_EQ(presentations.presented(TaskPresentation::scheduling), popover);
    EXPECT_EQ(host.findChildren<SchedulePopover*>().size(), 1);
    popover->close();
}

TEST_F(TaskCardPresentations, WithoutRoomBesideTheAnchorThePopoverOpensOnItsLeadingSide)
{
    useTasks({queuedTask()});
    const QRect screen = host.screen()->availableGeometry();
    host.move(screen.right() - host.width() - 10, screen.top() + 40);
    ASSERT_TRUE(presentations.open(TaskPresentation::scheduling, taskNamed("A-1")));
    auto* popover = qobject_cast<SchedulePopover*>(presentations.presented(TaskPresentation::scheduling));
    ASSERT_TRUE(popover);
    const int hostLeft = host.mapToGlobal(QPoint(0, 0)).x();
    EXPECT_LT(popover->geometry().right(), hostLeft);
    EXPECT_GE(popover->geometry().right(), hostLeft - 12);
    EXPECT_TRUE(screen.contains(popover->geometry()));
    popover->close();
}

TEST_F(TaskCardPresentations, PresentationsGoingAwayCloseWhatIsOpen)
{
    useTasks({queuedTask()});
    auto owned = std::make_unique<TaskPresentations>(state(), host);
    ASSERT_TRUE(owned->open(TaskPresentation::scheduling, taskNamed("A-1")));
    QPointer<QWidget> popover = owned->presented(TaskPresentation::scheduling);
    ASSERT_TRUE(popover && popover->isVisible());
    owned.reset();
    EXPECT_TRUE(livetest::waitUntil([&] { return popover.isNull(); }));
}

TEST_F(TaskCardPresentations, AssigningOpensTheAssignPopoverForTheTask)
{
    useTasks({queuedTask()});
    ASSERT_TRUE(presentations.open(TaskPresentation::assigning, taskNamed("A-1")));
    auto* popover = qobject_cast<AssignPopover*>(presentations.presented(TaskPresentation::assigning));
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->taskID(), "A-1");
    EXPECT_EQ(popover->title(), QStringLiteral("Assign A-1 to"));
    QTest::keyClick(&popover->field(), Qt::Key_Escape);
    EXPECT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(TaskPresentation::assigning); }));
    EXPECT_EQ(taskNamed("A-1").owner, queuedTask().owner) << "Escape changes nothing";
}

TEST_F(TaskCardPresentations, NothingIsHeldWhileEveryPresentationIsClosed)
{
    useTasks({queuedTask()});
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
    for (const TaskPresentation presentation : TaskPresentations::all)
        EXPECT_FALSE(presentations.presented(presentation));
    openSchedule(taskNamed("A-1"));
    presentations.close(TaskPresentation::scheduling);
    ASSERT_TRUE(livetest::waitUntil([&] { return host.findChildren<QWidget*>().isEmpty(); }));
    EXPECT_EQ(closings, std::vector{TaskPresentation::scheduling});
}

TEST_F(TaskCardPresentations, TheCancelConfirmationCancelsOnlyWithCancelTask)
{
    struct Row {
        const char* label;
        const char* button;
        TaskState after;
    };
    for (const Row row : {Row{"keep working", "cancelTask.keep", TaskState::building},
             Row{"cancel task", "cancelTask.confirm", TaskState::cancelled}}) {
        useTasks({cardTask("A-2", TaskState::building)});
        closings.clear();
        ASSERT_TRUE(presentations.open(TaskPresentation::confirmCancel, taskNamed("A-2")));
        auto* box = qobject_cast<QMessageBox*>(presentations.presented(TaskPresentation::confirmCancel));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Cancel A-2?"));
        EXPECT_EQ(button(*box, "cancelTask.confirm")->text(), QStringLiteral("Cancel Task"));
        EXPECT_EQ(button(*box, "cancelTask.keep")->text(), QStringLiteral("Keep Working"));
        QTest::mouseClick(button(*box, row.button), Qt::LeftButton);
        ASSERT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(TaskPresentation::confirmCancel); }))
            << row.label;
        EXPECT_EQ(taskNamed("A-2").state, row.after) << row.label;
        EXPECT_EQ(closings, std::vector{TaskPresentation::confirmCancel}) << row.label;
    }
}

TEST_F(TaskCardPresentations, RenameTakesTheNewTitleAndABlankOneChangesNothing)
{
    struct Row {
        const char* label;
        const char* typed;
        const char* button;
        const char* title;
    };
    for (const Row row : {Row{"renamed", "Share one refresh", "renameTask.rename", "Share one refresh"},
             Row{"blank", "   ", "renameTask.rename", "Tighten the session refresh"},
             Row{"cancelled", "Something else", "renameTask.cancel", "Tighten the session refresh"}}) {
        useTasks({cardTask("A-3", TaskState::building)});
        closings.clear();
        ASSERT_TRUE(presentations.open(TaskPresentation::rename, taskNamed("A-3")));
        auto* dialog = qobject_cast<RenameTaskDialog*>(presentations.presented(TaskPresentation::rename));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename A-3"));
        dialog->titleField()->setText(QString::fromUtf8(row.typed));
        QTest::mouseClick(button(*dialog, row.button), Qt::LeftButton);
        ASSERT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(TaskPresentation::rename); })) << row.label;
        EXPECT_EQ(taskNamed("A-3").title, row.title) << row.label;
        EXPECT_EQ(closings, std::vector{TaskPresentation::rename}) << row.label;
    }
}

// A headless picture draws the schedule and assign popovers where a person sees them: at the
// anchor they opened from (the host's whole rectangle without one), until they close.
TEST_F(TaskCardPresentations, HeadlessRunsRecordWhereThePopoversAreAnchored)
{
    struct AnchorRow {
        TaskPresentation presentation;
        QRect anchor;
        QRect recorded;
    };
    useTasks({queuedTask()});
    HeadlessAnchor::setRecording(true);
    for (const AnchorRow& row : {AnchorRow{TaskPresentation::scheduling, QRect(10, 10, 100, 40), QRect(10, 10, 100, 40)},
                                 AnchorRow{TaskPresentation::assigning, QRect(20, 60, 80, 30), QRect(20, 60, 80, 30)},
                                 AnchorRow{TaskPresentation::scheduling, QRect(), host.rect()}}) {
        SCOPED_TRACE(int(row.presentation));
        ASSERT_TRUE(presentations.open(row.presentation, taskNamed("A-1"), row.anchor));
        ASSERT_TRUE(presentations.presented(row.presentation)->isVisible());
        EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(host, row.recorded));
        presentations.close(row.presentation);
        EXPECT_TRUE(livetest::waitUntil([&] { return !presentations.isOpen(row.presentation); }));
        EXPECT_FALSE(HeadlessAnchor::current().has_value());
    }
    HeadlessAnchor::setRecording(false);
}

} // namespace

} // namespace cardtest
