#include "TaskComposerFixture.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QCheckBox>
#include <QPointer>

namespace composertest {
namespace {

class ApprovalBlocksTest : public TaskComposerFixture {
protected:
    static PrimaryButton& approveButton(QWidget& card) { return child<PrimaryButton>(card, "approvePlan"); }
    static bool has(QWidget& card, const char* name)
    {
        return card.findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    }
};

ZezuzozTask awaitingTask(std::vector<Agent> approvals, int needed)
{
    ZezuzozTask task = agentTask("ATL-8", TaskState::awaitingApproval);
    task.plan = {planStep("Add table"), planStep("Wire it")};
    task.planVersion = 2;
    task.approvals = std::move(approvals);
    task.approvalsNeeded = needed;
    return task;
}

TEST_F(ApprovalBlocksTest, TheApprovalCardByWhoSignedOff)
{
    const Agent namesake{ZezuzozData::me().name, {}, true, "someone-else"};
    struct Row {
        const char* name;
        std::vector<Agent> approvals;
        int needed;
        std::optional<std::string> suggested;
        const char* count;
        std::optional<QString> pending;
        bool decision;
        bool suggestion;
    };
    const std::vector<Row> rows = {
        {"one of two by someone else", {ZezuzozData::oskar()}, 2, "Faster sign-in", "1 of 2", QStringLiteral("Waiting on you"),
         true, true},
        {"one of three, mine: the real count", {ZezuzozData::me()}, 3, "Faster sign-in", "1 of 3",
         QStringLiteral("Needs 2 more approvers"), false, false},
        {"one of two, mine", {ZezuzozData::me()}, 2, std::nullopt, "1 of 2", QStringLiteral("Needs one more approver"),
         false, false},
        {"enough, none mine", {ZezuzozData::oskar()}, 1, "Faster sign-in", "1 of 1", std::nullopt, true, true},
        {"none needed", {}, 0, std::nullopt, "0 of 0", std::nullopt, true, false},
        {"a namesake is not you", {namesake}, 2, std::nullopt, "1 of 2", QStringLiteral("Waiting on you"), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task = awaitingTask(row.approvals, row.needed);
        task.suggestedTitle = row.suggested;
        useTasks({task});
        auto& card = place<ApprovalBlock>(std::string("ATL-8"));
        EXPECT_EQ(child<QLabel>(card, "approvalCount").text(), QString::fromUtf8(row.count));
        auto* pending = card.findChild<PendingSignOffRow*>(QStringLiteral("approvalPending"));
        EXPECT_EQ(pending ? std::optional(pending->shownText()) : std::nullopt, row.pending);
        EXPECT_EQ(has(card, "approvePlan"), row.decision);
        EXPECT_EQ(has(card, "requestChanges"), row.decision);
        EXPECT_EQ(has(card, "suggestedTitleRow"), row.suggestion);
        EXPECT_TRUE(child(card, "sendToBacklog").isEnabled());
        const auto signOffs = card.findChildren<SignOffRow*>();
        EXPECT_EQ(signOffs.size(), qsizetype(row.approvals.size()));
        for (const auto* signOff : signOffs)
            EXPECT_EQ(signOff->shownText(), QStringLiteral("approved v2"));
        delete &card;
    }
}

TEST_F(ApprovalBlocksTest, TheBacklogCardWithAndWithoutAPlan)
{
    ZezuzozTask task = agentTask("ATL-9", TaskState::backlog);
    useTasks({task});
    auto& unplanned = place<BacklogBlock>(std::string("ATL-9"));
    EXPECT_EQ(child<QLabel>(unplanned, "backlogTitle").text(), QStringLiteral("In the backlog: nothing runs until you pick it up"));
    EXPECT_EQ(child<QLabel>(unplanned, "backlogDetail").text(),
              QStringLiteral("Not planned yet. Edit its brief, then send it to planning."));
    EXPECT_FALSE(has(unplanned, "approvePlan"));
    EXPECT_TRUE(has(unplanned, "sendToPlanning"));
    delete &unplanned;

    task.plan = {planStep("Add table")};
    task.planVersion = 4;
    // The person's own earlier sign-off plays no part in the backlog.
    task.approvals = {ZezuzozData::me()};
    useTasks({task});
    auto& planned = place<BacklogBlock>(std::string("ATL-9"));
    EXPECT_EQ(child<QLabel>(planned, "backlogDetail").text(),
              QStringLiteral("Plan v4 is kept. Approve it to build, or ask for changes first."));
    EXPECT_EQ(approveButton(planned).text(), QStringLiteral("Approve & build"));
    EXPECT_TRUE(has(planned, "requestChanges"));
}

TEST_F(ApprovalBlocksTest, RequestChangesIsTheOwnersAction)
{
    useTasks({awaitingTask({}, 1)});
    auto& card = place<ApprovalBlock>(std::string("ATL-8"));
    int asked = 0;
    QObject::connect(&card, &PlanDecisionCard::requestChanges, [&] { ++asked; });
    click(card, "requestChanges");
    EXPECT_EQ(asked, 1);
}

Wire::ServerToClientSnapshot planSnapshot()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Task awaiting = factoryTask("t1", Wire::TaskState::awaitingApproval);
    awaiting.plan = {Wire::PlanStep{}};
    awaiting.plan.front().text = "Add table";
    awaiting.approvalsNeeded = 1;
    awaiting.suggestedTitle = "Faster sign-in";
    Wire::Task parked = factoryTask("t2", Wire::TaskState::backlog);
    parked.plan = awaiting.plan;
    first.tasks = {awaiting, parked};
    return first;
}

TEST_F(ApprovalBlocksTest, ApprovingKeepsTheTitleWhenAskedAndIsBusyUntilItLands)
{
    goLiveWith(planSnapshot());
    auto& card = place<ApprovalBlock>(std::string("t1"));
    ASSERT_TRUE(card.isVisible());
    child<QCheckBox>(card, "keepCurrentTitle").click();
    settle();
    EXPECT_SOON(card.keepTitle());
    QTest::mouseClick(&approveButton(card), Qt::LeftButton);
    settle();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.approvePlan","id":"t1","keepTitle":true})"));
    ASSERT_TRUE(livetest::waitUntil([&] { return approveButton(card).isBusy(); }));
    EXPECT_EQ_SOON(approveButton(card).shownTitle(), QStringLiteral("Approving…"));
    EXPECT_SOON(!child(card, "requestChanges").isEnabled());
    EXPECT_SOON(!child(card, "sendToBacklog").isEnabled());
    // A second press while it is under way sends nothing.
    QTest::mouseClick(&approveButton(card), Qt::LeftButton);
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(ApprovalBlocksTest, TheBacklogIsPickedUpOrSentBackToPlanning)
{
    goLiveWith(planSnapshot());
    auto& approval = place<ApprovalBlock>(std::string("t1"));
    click(approval, "sendToBacklog");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.backlog","id":"t1"})"));
    auto& backlog = place<BacklogBlock>(std::string("t2"));
    click(backlog, "sendToPlanning");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.plan","id":"t2"})"));
    QTest::mouseClick(&approveButton(backlog), Qt::LeftButton);
    settle();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.approvePlan","id":"t2"})"));
    ASSERT_TRUE(livetest::waitUntil([&] { return approveButton(backlog).isBusy(); }));
    EXPECT_EQ_SOON(approveButton(backlog).shownTitle(), QStringLiteral("Approving…"));
    EXPECT_SOON(!child(backlog, "sendToPlanning").isEnabled());
    EXPECT_SOON(!child(backlog, "requestChanges").isEnabled());
}

TEST_F(ApprovalBlocksTest, AnOfflineApprovalStartsNothing)
{
    goLiveWith(planSnapshot());
    auto& card = place<ApprovalBlock>(std::string("t1"));
    dropConnection();
    QTest::mouseClick(&approveButton(card), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(toastText(), "You're offline: not sent");
    EXPECT_SOON(!approveButton(card).isBusy());
    EXPECT_SOON(child(card, "requestChanges").isEnabled());
}

TEST_F(ApprovalBlocksTest, KeepingTheTitleSwapsWhichOneIsStruckThrough)
{
    ZezuzozTask task = awaitingTask({}, 1);
    task.suggestedTitle = "Faster sign-in";
    useTasks({task});
    auto& card = place<ApprovalBlock>(std::string("ATL-8"));
    auto& suggested = child<QLabel>(card, "suggestedTitle");
    auto& current = child<QLabel>(card, "currentTitle");
    EXPECT_TRUE(current.font().strikeOut());
    EXPECT_FALSE(suggested.font().strikeOut());
    child<QCheckBox>(card, "keepCurrentTitle").click();
    settle();
    EXPECT_SOON(suggested.font().strikeOut());
    EXPECT_SOON(!current.font().strikeOut());
    // The box reads in the muted colour of whichever scheme the window is in.
    for (const Scheme scheme : {Scheme::dark, Scheme::light}) {
        window().setPalette(Theme::palette(scheme));
        settle();
        EXPECT_EQ_SOON(child<QCheckBox>(card, "keepCurrentTitle").palette().color(QPalette::WindowText), Theme::textMuted.in(scheme));
    }
}

TEST_F(ApprovalBlocksTest, TheTitlesInksCrossOverAndLandOnTheChoice)
{
    ZezuzozTask task = awaitingTask({}, 1);
    task.suggestedTitle = "Faster sign-in";
    useTasks({task});
    auto& card = place<ApprovalBlock>(std::string("ATL-8"));
    auto& suggested = child<ThemedLabel>(card, "suggestedTitle");
    auto& current = child<ThemedLabel>(card, "currentTitle");
    EXPECT_EQ(suggested.color(), Theme::text);
    EXPECT_EQ(current.color(), Theme::textFaint);
    Motion::shared().setReduced(false);
    child<QCheckBox>(card, "keepCurrentTitle").click();
    EXPECT_NE(suggested.color(), Theme::textFaint) << "the change eases in rather than jumping";
    EXPECT_TRUE(QTest::qWaitFor([&] { return suggested.color() == Theme::textFaint; }, 5000));
    EXPECT_EQ(current.color(), Theme::text);
    // Turned back before it lands, it goes back to the first look.
    child<QCheckBox>(card, "keepCurrentTitle").click();
    child<QCheckBox>(card, "keepCurrentTitle").click();
    child<QCheckBox>(card, "keepCurrentTitle").click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return suggested.color() == Theme::text; }, 5000));
    EXPECT_EQ(current.color(), Theme::textFaint);
    EXPECT_FALSE(card.keepTitle());
    Motion::shared().setReduced(true);
}

TEST_F(ApprovalBlocksTest, AChangeToAnotherTaskRebuildsNothing)
{
    ZezuzozTask other = agentTask("ATL-1", TaskState::building);
    useTasks({awaitingTask({}, 1), other});
    auto& card = place<ApprovalBlock>(std::string("ATL-8"));
    const QPointer<QWidget> before = &approveButton(card);
    other.title = "Renamed elsewhere";
    useTasks({awaitingTask({}, 1), other});
    settle();
    EXPECT_EQ_SOON(before.data(), &approveButton(card));
    // Its own task changing does rebuild it.
    useTasks({awaitingTask({ZezuzozData::me()}, 2), other});
    settle();
    EXPECT_SOON(before.isNull());
    EXPECT_EQ_SOON(child<PendingSignOffRow>(card, "approvalPending").shownText(), QStringLiteral("Needs one more approver"));
}

TEST_F(ApprovalBlocksTest, AnUnknownTaskHidesTheCards)
{
    useTasks({awaitingTask({}, 1)});
    auto& approval = place<ApprovalBlock>(std::string("GONE-1"));
    auto& backlog = place<BacklogBlock>(std::string("GONE-1"));
    EXPECT_FALSE(approval.isVisible());
    EXPECT_FALSE(backlog.isVisible());
}

} // namespace
} // namespace composertest
