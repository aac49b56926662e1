// The composer's reading panel as a person sees it: which rows show in demo mode and signed in, the
// checklist and risk cards under the policy in force, the steps with their plurals, and pickers that
// write the draft.

#include "ComposerWindowFixture.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Risk/RiskBadge.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractItemView>
#include <QPointer>

namespace composetest {
namespace {

const std::vector<QString> allRows{"readingPanel.goal",    "readingPanel.repo",    "readingPanel.agent",   "readingPanel.planner",
                                   "readingPanel.tickets", "readingPanel.from",    "readingPanel.runsOn",  "readingPanel.notifies"};

class Panel : public ComposerWindowFixture {
protected:
    void setBody(std::string body)
    {
        ComposeDraft draft = state().composer().draft();
        draft.body = std::move(body);
        state().composer().setDraft(std::move(draft));
        catchUp();
    }

    std::vector<QString> shownRows()
    {
        std::vector<QString> shown;
        for (const QString& name : allRows)
            if (inPanel(name))
                shown.push_back(name);
        return shown;
    }

    std::vector<QString> steps()
    {
        std::vector<QString> texts;
        for (int step = 1; step <= 4; ++step)
            texts.push_back(panelText(QStringLiteral("readingPanel.step") + QString::number(step)));
        return texts;
    }

    QString assignee() { return QString::fromStdString(state().composer().assignee(state().composer().draft()).name); }

    // The risk badge the panel shows: the shared one, with its text and shield.
    const RiskBadge* riskBadge() { return inPanel<RiskBadge>(QStringLiteral("readingPanel.riskBadge")); }
    QString riskBadgeText() { return riskBadge() ? riskBadge()->style().text : QString(); }
};

TEST_F(Panel, AnEmptyDemoDraftShowsTheBasicRowsTheHintAndALowRisk)
{
    composer();
    EXPECT_EQ(shownRows(), (std::vector<QString>{"readingPanel.goal", "readingPanel.planner", "readingPanel.runsOn"}));
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.checksCount")), QStringLiteral("0 checks"));
    EXPECT_TRUE(inPanel(QStringLiteral("readingPanel.checklistHint")));
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.noAreas")), QStringLiteral("No sensitive areas mentioned."));
    EXPECT_EQ(riskBadgeText(), QStringLiteral("Low risk"));
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.sizeNote")),
        QString::fromStdString(ReadingPanel::sizeNote(state().policyInForce())));
    EXPECT_EQ(steps()[0], assignee() + QStringLiteral(" drafts a plan: steps, files and estimated size."));
    EXPECT_EQ(steps()[2], assignee() + QStringLiteral(" builds, opens a PR and attaches proof for each check."));
}

TEST_F(Panel, OneChecklistItemStillCountsInThePlural)
{
    composer();
    setBody("## Done when\n- [ ] Tests pass");
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.checksCount")), QStringLiteral("1 check"));
    EXPECT_FALSE(inPanel(QStringLiteral("readingPanel.checklistHint")));
    EXPECT_EQ(composer().readingPanel()->findChildren<QWidget*>(QStringLiteral("readingPanel.criterion")).size(), 1);
}

TEST_F(Panel, TheRiskCardFollowsThePolicysEnabledAreasByExactName)
{
    RiskPolicy policy;
    policy.sensitiveAreas = {{"Auth", {}, RiskLevel::high, true, std::nullopt}, {"Billing", {}, RiskLevel::medium, false, std::nullopt}};
    policy.planApprovals = {{RiskLevel::high, 2}, {RiskLevel::low, 0}};
    policy.finalReviews = {{RiskLevel::high, 3}};
    policy.autoMerge = {{RiskLevel::low, true}};
    state().operations().setPolicy(policy);
    composer();
    struct Row {
        const char* name;
        std::string body;
        QString badge;
        std::string_view shield;
        int chips;
        QString approvalStep;
        QString mergeStep;
    };
    const std::vector<Row> rows{
        {"an enabled high area", "Fix the login page", "High risk", "exclamationmark.shield.fill", 1, "Plan needs 2 approvals at high risk.",
         "3 reviews before someone merges."},
        {"a disabled area keeps its chip and stays low", "Invoice totals", "Low risk", "checkmark.shield", 1,
         "Plan builds without approval at low risk.", "Auto-merges once proofs and CI pass."},
        {"nothing mentioned", "Tidy the footer", "Low risk", "checkmark.shield", 0, "Plan builds without approval at low risk.",
         "Auto-merges once proofs and CI pass."},
    };
    for (const Row& row : rows) {
        setBody(row.body);
        EXPECT_EQ(riskBadgeText(), row.badge) << row.name;
        ASSERT_TRUE(riskBadge() && riskBadge()->style().symbol) << row.name << ": the badge carries its shield";
        EXPECT_EQ(riskBadge()->style().symbol->name, row.shield) << row.name;
        const auto chips = composer().readingPanel()->findChildren<QWidget*>(QStringLiteral("readingPanel.areaChip"));
        EXPECT_EQ(chips.size(), row.chips) << row.name;
        for (QWidget* chip : chips) {
            auto* lock = chip->findChild<SymbolView*>(QStringLiteral("readingPanel.tagSymbol"));
            ASSERT_TRUE(lock) << row.name << ": an area chip carries its shield";
            EXPECT_EQ(lock->symbol().name, "lock.shield");
        }
        for (int step = 1; step <= 4; ++step) {
            auto* text = composer().readingPanel()->findChild<ThemedLabel*>(QStringLiteral("readingPanel.step") + QString::number(step));
            ASSERT_TRUE(text);
            EXPECT_DOUBLE_EQ(text->color().light.alpha, 0.9) << "step texts at 90 %";
            EXPECT_DOUBLE_EQ(text->color().dark.alpha, 0.9);
        }
        EXPECT_EQ(steps()[1], row.approvalStep) << row.name;
        EXPECT_EQ(steps()[3], row.mergeStep) << row.name;
    }
}

TEST_F(Panel, TicketsAKnownIntakeRequestAndMentionsAddTheirRows)
{
    composer();
    const std::vector<Agent> people = ZezuzozData::people(state().liveData());
    ASSERT_FALSE(people.empty());
    ASSERT_TRUE(people.back().github);
    ComposeDraft draft = state().composer().draft();
    draft.tickets = {TicketLink{TicketLink::System::linear, "ATL-9", "A ticket", "Todo", 0, false}};
    draft.intakeID = "no-such-request";
    draft.body = "Ask @" + *people.back().github + " first";
    state().composer().setDraft(draft);
    catchUp();
    EXPECT_TRUE(inPanel(QStringLiteral("readingPanel.tickets")));
    EXPECT_FALSE(inPanel(QStringLiteral("readingPanel.from")));
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.notifiedNames")),
              QString::fromStdString(ReadingPanel::notifiedNames({people.back()})));
    ASSERT_FALSE(state().demo().intake().empty());
    draft.intakeID = state().demo().intake().front().id;
    state().composer().setDraft(draft);
    catchUp();
    EXPECT_TRUE(inPanel(QStringLiteral("readingPanel.from")));
}

TEST_F(Panel, PickersWriteTheDraftAndTheStepsFollowThePlanner)
{
    composer();
    auto* planner = inPanel<QComboBox>(QStringLiteral("readingPanel.planner"));
    ASSERT_TRUE(planner);
    ASSERT_GE(planner->count(), 2);
    QTest::keyClick(planner, Qt::Key_End);
    catchUp();
    const Agent& last = ZezuzozData::agents().back();
    EXPECT_EQ(state().composer().draft().agent, last.name);
    EXPECT_TRUE(steps()[0].startsWith(QString::fromStdString(last.name)));
    planner = inPanel<QComboBox>(QStringLiteral("readingPanel.planner"));
    QTest::keyClick(planner, Qt::Key_Home);
    catchUp();
    EXPECT_FALSE(state().composer().draft().agent);

    auto* runsOn = inPanel<QComboBox>(QStringLiteral("readingPanel.runsOn"));
    QTest::keyClick(runsOn, Qt::Key_End);
    catchUp();
    EXPECT_TRUE(state().composer().draft().shareable);
}

// The demo's timed changes arrive while a person has a picker open: the picker stays open.
TEST_F(Panel, APickerStaysOpenWhileOtherStateChanges)
{
    composer();
    QPointer<QComboBox> planner = inPanel<QComboBox>(QStringLiteral("readingPanel.planner"));
    ASSERT_TRUE(planner);
    planner->showPopup();
    ASSERT_TRUE(waitUntil([&] { return planner && planner->view()->isVisible(); }));
    std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    ASSERT_FALSE(tasks.empty());
    tasks.front().title += " (renamed)";
    state().setTasks(tasks);
    catchUp();
    ASSERT_TRUE(planner);
    EXPECT_TRUE(planner->view()->isVisible());
    planner->hidePopup();
    QTest::keyClick(planner, Qt::Key_End);
    catchUp();
    EXPECT_EQ(state().composer().draft().agent, ZezuzozData::agents().back().name);
}

class LivePanel : public Panel {
protected:
    livetest::FakeSocket socket = live(twoRepos());

    static Wire::ServerToClientSnapshot twoRepos()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.goals[0].repos = {"acme/app", "acme/api"};
        first.goals[1].repos = {"acme/site"};
        return first;
    }

    void chooseGoal(const std::string& id)
    {
        ComposeDraft draft = state().composer().draft();
        draft.goal = id;
        state().composer().setDraft(draft);
        catchUp();
    }
};

TEST_F(LivePanel, AgentOptionsCarryTheirMarks)
{
    composer();
    chooseGoal("g1");
    auto* agent = inPanel<QComboBox>(QStringLiteral("readingPanel.agent"));
    ASSERT_TRUE(agent);
    for (int i = 0; i < agent->count(); ++i) {
        SCOPED_TRACE(agent->itemText(i).toStdString());
        EXPECT_FALSE(agent->itemIcon(i).isNull());
    }
}

TEST_F(LivePanel, SignedInTheAgentAndRepoRowsReplaceThePlanner)
{
    composer();
    chooseGoal("g1");
    EXPECT_EQ(shownRows(), (std::vector<QString>{"readingPanel.goal", "readingPanel.repo", "readingPanel.agent", "readingPanel.runsOn"}));
    auto* agent = inPanel<QComboBox>(QStringLiteral("readingPanel.agent"));
    ASSERT_EQ(agent->count(), 1);
    EXPECT_EQ(agent->itemText(0), QStringLiteral("Claude Code"));
    auto* repo = inPanel<QComboBox>(QStringLiteral("readingPanel.repo"));
    EXPECT_EQ(repo->itemText(0), QStringLiteral("acme/app (default)"));
    QTest::keyClick(repo, Qt::Key_End);
    catchUp();
    EXPECT_EQ(state().composer().draft().repo, "acme/api");
    EXPECT_TRUE(steps()[0].startsWith(QStringLiteral("Planner")));

    chooseGoal("g2");
    EXPECT_FALSE(inPanel(QStringLiteral("readingPanel.repo")));
    chooseGoal("unknown");
    EXPECT_FALSE(inPanel(QStringLiteral("readingPanel.repo")));
}

TEST_F(LivePanel, ChoosingAGoalSetsItAndMarksItChosen)
{
    composer();
    chooseGoal("unknown");
    auto* goal = inPanel<QComboBox>(QStringLiteral("readingPanel.goal"));
    QTest::keyClick(goal, Qt::Key_Home);
    catchUp();
    EXPECT_EQ(state().composer().draft().goal, "g1");
    EXPECT_TRUE(state().composer().draft().goalChosen);
    EXPECT_TRUE(inPanel(QStringLiteral("readingPanel.repo")));
}

} // namespace
} // namespace composetest
