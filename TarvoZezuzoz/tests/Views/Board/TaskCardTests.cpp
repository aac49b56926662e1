#include <TarvoZezuzoz/State/TaskOperations.h>
#include "TaskCardFixture.h"
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace cardtest {

namespace {

class TaskCardBehaviour : public TaskCardFixture {
protected:
    static constexpr int width = 300;
    const QRect box{QPoint(20, 40), QSize(width, 400)};

    QRect drawnIn(const TaskCard& shown) const { return QRect(box.topLeft(), QSize(width, shown.heightForWidth(width))); }
};

TEST_F(TaskCardBehaviour, EveryTextTheCardShowsTopToBottom)
{
    ZezuzozTask task = cardTask("ATL-147", TaskState::building, "Move the refresh");
    task.repo = "acme/service";
    task.priority = "p0";
    task.hand = HandRaise{};
    task.needsYou = true;
    task.effort = "Checkout";
    task.scoutedFrom = "T-12#3";
    task.followUpOf = "T-7";
    task.question = "Which cookie?";
    task.doneWhen = {criterion(DoneCriterion::Status::proven), criterion(DoneCriterion::Status::proven),
                     criterion(DoneCriterion::Status::pending)};
    const TaskCard shown = card(task, {.unseenChanges = 2, .risk = RiskLevel::high, .queuedChanges = 3}, false, 3, true);
    EXPECT_EQ(shown.texts().join(QLatin1Char('|')).toStdString(),
              "#3|ATL-147|service|P0|Needs a hand|Move the refresh|Checkout|Scouted from T-12|Follow-up of T-7|"
              "Working through the refresh path|2/3 proven|3 changes queued|Merge");
}

TEST_F(TaskCardBehaviour, AQueuedTaskShowsTheQueuedFooterInsteadOfTheProgressFooter)
{
    ZezuzozTask task = cardTask("ATL-160", TaskState::planning);
    task.queued = true;
    task.progress = 0.5;
    struct Row {
        const char* label;
        std::optional<std::chrono::minutes> start;
        std::string detail;
        QStringList footer;
    };
    for (const Row& row : {Row{"scheduled an hour ahead", 60min, "Scheduled", {"Next: Plan", "badge"}},
             Row{"start passed", -60min, "Waiting for a slot", {"Next: Plan", "Waiting for a slot"}},
             Row{"start passed, no detail", -60min, "", {"Next: Plan"}}}) {
        task.startAt = row.start ? std::optional(now() + *row.start) : std::nullopt;
        task.detail = row.detail;
        QStringList footer = card(task).texts().mid(2);
        if (footer.size() > 1 && footer[1].startsWith(QStringLiteral("Starts ")))
            footer[1] = QStringLiteral("badge");
        EXPECT_EQ(footer.join(QLatin1Char('|')).toStdString(), row.footer.join(QLatin1Char('|')).toStdString()) << row.label;
    }
}

TEST_F(TaskCardBehaviour, TheTitleWrapsAndIsNeverCut)
{
    const std::string title = "Move the session refresh into the token store so every tab shares one refresh and "
                              "nobody signs in twice";
    const TaskCard shown = card(cardTask("ATL-1", TaskState::building, title));
    EXPECT_GT(shown.heightForWidth(180), shown.heightForWidth(600));
    EXPECT_EQ(shown.texts()[1].toStdString(), title);
}

TEST_F(TaskCardBehaviour, HelpTextsOfTheMarkersUnderThePointer)
{
    ZezuzozTask task = cardTask("ATL-147", TaskState::building, "Short");
    task.repo = "acme/service";
    task.scoutedFrom = "T-12#3";
    Agent looking = ZezuzozData::oskar();
    looking.mobile = true;
    task.viewers = {looking, ZezuzozData::me()};
    const TaskCard shown = card(task, {.unseenChanges = 3});
    const QRect drawn = drawnIn(shown);
    QStringList helps;
    for (int y = drawn.top() - TaskCard::presenceOverhangTop; y < drawn.bottom(); y += 2)
        for (int x = drawn.left(); x < drawn.right() + TaskCard::presenceOverhangRight; x += 2) {
            const QString help = shown.helpAt(QPoint(x, y), drawn);
            if (!help.isEmpty() && !helps.contains(help))
                helps.append(help);
        }
    EXPECT_TRUE(helps.contains(QStringLiteral("3 changes since you last looked"))) << helps.join('|').toStdString();
    EXPECT_TRUE(helps.contains(QStringLiteral("acme/service"))) << helps.join('|').toStdString();
    EXPECT_TRUE(helps.contains(QStringLiteral("A review finding left open on T-12 (3)"))) << helps.join('|').toStdString();
    EXPECT_TRUE(helps.contains(QString::fromStdString(looking.firstName()) + QStringLiteral(" is looking on mobile")))
        << helps.join('|').toStdString();
}

TEST_F(TaskCardBehaviour, TheAttentionBadgeReadsWholeUnderThePointerOnANarrowCard)
{
    ZezuzozTask task = cardTask("BIL-91", TaskState::reviewing, "Stripe hardening");
    task.hand = HandRaise{};
    const TaskCard shown = card(task);
    const QRect drawn(box.topLeft(), QSize(190, shown.heightForWidth(190)));
    QStringList helps;
    for (int y = drawn.top(); y < drawn.bottom(); y += 2)
        for (int x = drawn.left(); x < drawn.right(); x += 2)
            if (const QString help = shown.helpAt(QPoint(x, y), drawn); !help.isEmpty() && !helps.contains(help))
                helps.append(help);
    EXPECT_TRUE(helps.contains(QStringLiteral("Needs a hand"))) << helps.join('|').toStdString();
}

TEST_F(TaskCardBehaviour, OnlyTheMergeButtonIsAHitTarget)
{
    ZezuzozTask task = cardTask("ATL-150", TaskState::reviewing);
    const TaskCard plain = card(task);
    const TaskCard merging = card(task, {}, false, std::nullopt, true);
    EXPECT_FALSE(plain.hitRect(TaskCard::Hit::merge, drawnIn(plain)));
    const std::optional<QRect> button = merging.hitRect(TaskCard::Hit::merge, drawnIn(merging));
    ASSERT_TRUE(button);
    EXPECT_TRUE(drawnIn(merging).contains(*button));
    EXPECT_EQ(button->height(), 32);
    EXPECT_EQ(merging.hitAt(button->center(), drawnIn(merging)), TaskCard::Hit::merge);
    for (const QPoint elsewhere : {drawnIn(merging).topLeft() + QPoint(2, 2), button->topLeft() - QPoint(0, 4),
                                   drawnIn(merging).bottomRight() - QPoint(2, 2)})
        EXPECT_FALSE(merging.hitAt(elsewhere, drawnIn(merging)));
    for (int y = drawnIn(plain).top(); y < drawnIn(plain).bottom(); y += 3)
        EXPECT_FALSE(plain.hitAt(QPoint(drawnIn(plain).center().x(), y), drawnIn(plain)));
}

TEST_F(TaskCardBehaviour, TheCardReadsTheStateWhenItIsBuilt)
{
    for (const ZezuzozTask& task : state().taskSource().tasks()) {
        const TaskCard shown(state(), {task, false, std::nullopt, true});
        EXPECT_EQ(shown.facts().unseenChanges, int(state().inbox().unseenChanges(task).size())) << task.id;
        EXPECT_EQ(shown.facts().queuedChanges, state().inbox().queuedChanges(task)) << task.id;
        EXPECT_EQ(shown.facts().merging, state().operations().isMerging(task, clock.wallNow())) << task.id;
        const auto assessment = state().operations().risk(task);
        EXPECT_EQ(shown.facts().risk, assessment ? std::optional(assessment->level) : std::nullopt) << task.id;
    }
}

TEST_F(TaskCardBehaviour, PressingMergeMergesInDemoMode)
{
    useTasks({cardTask("A-2", TaskState::reviewing)});
    const TaskCard shown(state(), {taskNamed("A-2"), false, std::nullopt, true});
    shown.press(TaskCard::Hit::merge, state());
    EXPECT_EQ(taskNamed("A-2").state, TaskState::merged);
}

TEST_F(TaskCardBehaviour, PressingMergeSendsTheMergeAndIgnoresPressesWhileItIsUnderWay)
{
    goLiveWith();
    const TaskCard ready(state(), {*state().taskSource().task("t1"), false, std::nullopt, true});
    ASSERT_FALSE(ready.facts().merging);
    ready.press(TaskCard::Hit::merge, state());
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.merge","id":"t1"})"));

    const TaskCard busy(state(), {*state().taskSource().task("t1"), false, std::nullopt, true});
    EXPECT_TRUE(busy.facts().merging);
    EXPECT_TRUE(busy.texts().contains(QStringLiteral("Merging\u2026")));
    busy.press(TaskCard::Hit::merge, state());
    EXPECT_TRUE(sentSinceLast().empty());
}

// While merges into the task's repository are held, the factory refuses a merge: the card's button
// says it can do nothing and why, and a press sends nothing.
TEST_F(TaskCardBehaviour, AHeldMergeLeavesTheButtonShowingTheHoldAndSendsNothing)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals[0].repo = "acme/api";
    first.mergeHolds = std::vector<Wire::MergeHold>{{"acme/api", "Incident #42: bad deploy", "mira", 0}};
    goLiveWith(first);
    const TaskCard held(state(), {*state().taskSource().task("t1"), false, std::nullopt, true});
    EXPECT_EQ(held.facts().heldRepo, std::optional<std::string>("acme/api"));
    const std::optional<QRect> button = held.hitRect(TaskCard::Hit::merge, drawnIn(held));
    ASSERT_TRUE(button);
    EXPECT_EQ(held.helpAt(button->center(), drawnIn(held)), QStringLiteral("Merges into acme/api are on hold"));
    held.press(TaskCard::Hit::merge, state());
    EXPECT_TRUE(sentSinceLast().empty());

    const TaskCard other(state(), {*state().taskSource().task("t2"), false, std::nullopt, true});
    EXPECT_FALSE(other.facts().heldRepo);
    const std::optional<QRect> free = other.hitRect(TaskCard::Hit::merge, drawnIn(other));
    ASSERT_TRUE(free);
    EXPECT_TRUE(other.helpAt(free->center(), drawnIn(other)).isEmpty());
    EXPECT_TRUE(renderCards(QStringLiteral("task-card-merge-held"), [&] {
        std::vector<CardSample> samples;
        samples.push_back({QStringLiteral("held"), TaskCard(state(), {*state().taskSource().task("t1"), false, std::nullopt, true})});
        samples.push_back({QStringLiteral("free"), TaskCard(state(), {*state().taskSource().task("t2"), false, std::nullopt, true})});
        return samples;
    }));
}

// A footer or id the card's width cuts short reads whole under the pointer; whole, it has no help.
TEST_F(TaskCardBehaviour, CutFooterAndIdReadWholeUnderThePointer)
{
    ZezuzozTask task = cardTask("BIL-9100042", TaskState::reviewing, "Idempotency keys on Stripe webhooks");
    task.hand = HandRaise{};
    task.detail = "2 checks failing on the webhook replay";
    task.diff = LineCounts{142, 20};
    const TaskCard shown = card(task);
    const auto helpsAt = [&shown, this](int width) {
        const QRect drawn(box.topLeft(), QSize(width, shown.heightForWidth(width)));
        QStringList helps;
        for (int y = drawn.top(); y < drawn.bottom(); y += 2)
            for (int x = drawn.left(); x < drawn.right(); x += 2)
                if (const QString help = shown.helpAt(QPoint(x, y), drawn); !help.isEmpty() && !helps.contains(help))
                    helps.append(help);
        return helps;
    };
    const QString footer = QString::fromUtf8("2 checks failing on the webhook replay +142 \u2212" "20");
    const QStringList narrow = helpsAt(190);
    EXPECT_TRUE(narrow.contains(QStringLiteral("BIL-9100042"))) << narrow.join('|').toStdString();
    EXPECT_TRUE(narrow.contains(footer)) << narrow.join('|').toStdString();
    const QStringList wide = helpsAt(900);
    EXPECT_FALSE(wide.contains(footer)) << wide.join('|').toStdString();
    EXPECT_FALSE(wide.contains(QStringLiteral("BIL-9100042"))) << wide.join('|').toStdString();
}

TEST_F(TaskCardBehaviour, ACardWithoutTheMergeButtonPressesNothing)
{
    goLiveWith();
    const TaskCard shown(state(), {*state().taskSource().task("t1"), false, std::nullopt, false});
    shown.press(TaskCard::Hit::merge, state());
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(TaskCardBehaviour, AMergeInFlightShowsMergingWhateverTheTaskShows)
{
    ZezuzozTask building = cardTask("A-3", TaskState::building);
    building.progress = 0.4;
    building.diff = LineCounts{4, 1};
    useTasks({building});
    EXPECT_EQ(TaskProgressFooter(state(), taskNamed("A-3")).reading(), TaskProgress::Reading::progress);
    ASSERT_TRUE(state().beginInFlight("A-3", InFlight::Kind::merge));
    const TaskProgressFooter footer(state(), taskNamed("A-3"));
    EXPECT_EQ(footer.reading(), TaskProgress::Reading::merging);
    EXPECT_EQ(footer.text(now()), QStringLiteral("Merging\u2026"));
    EXPECT_TRUE(footer.animates());
}

TEST_F(TaskCardBehaviour, TheCountdownStepsOnceASecondAndEndsInMerging)
{
    ZezuzozTask reviewing = cardTask("A-4", TaskState::reviewing);
    reviewing.mergeAt = now() + 12300ms;
    useTasks({reviewing});
    struct Row {
        std::chrono::milliseconds after;
        const char* text;
    };
    auto elapsed = 0ms;
    for (const Row row : {Row{0ms, "Merging in 13s"}, Row{250ms, "Merging in 13s"}, Row{300ms, "Merging in 12s"},
             Row{11000ms, "Merging in 1s"}, Row{750ms, "Merging\u2026"}}) {
        clock.advance(row.after);
        elapsed += row.after;
        const TaskCard shown(state(), {taskNamed("A-4"), false, std::nullopt, false});
        EXPECT_EQ(shown.texts().last(), QString::fromUtf8(row.text)) << elapsed.count() << " ms";
        EXPECT_TRUE(shown.animates());
    }
}

TEST_F(TaskCardBehaviour, TheCompactFooterIsOneLineAndTheWideBarStandsAboveTheDetail)
{
    ZezuzozTask task = cardTask("A-5", TaskState::building);
    task.progress = 0.5;
    const TaskProgressFooter wide(task, false, false);
    const TaskProgressFooter compact(task, false, true);
    EXPECT_GT(wide.heightForWidth(300), compact.heightForWidth(300));
    task.progress.reset();
    EXPECT_EQ(TaskProgressFooter(task, false, false).heightForWidth(300), compact.heightForWidth(300));
    EXPECT_FALSE(TaskProgressFooter(task, false).animates());
}

} // namespace

} // namespace cardtest
