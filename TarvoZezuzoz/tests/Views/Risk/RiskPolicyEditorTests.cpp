// The risk policy editor as a person uses it: each control writes the whole policy at once (in demo
// mode locally, signed in as a policy.save the fake factory receives exactly), fields commit only
// what was typed, the adder adds a last row, the sign-off counters keep their bounds and follow the
// scripted demo, acceptances toast only what happened, and signed in only an admin edits.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Risk/RiskPolicyEditor.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoKit/Wire/RiskPolicy.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace riskpolicyeditortest {
namespace {

using statetest::parsed;

class PolicyEditor : public statetest::TaskActionFixture {
protected:
    RiskPolicyEditor& editor()
    {
        if (!m_editor) {
            m_editor = std::make_unique<RiskPolicyEditor>(state());
            m_editor->setPalette(Theme::palette(Scheme::light));
            m_editor->show();
            settle();
        }
        return *m_editor;
    }

    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    template <class W = QWidget>
    W* find(const QString& name)
    {
        return editor().findChild<W*>(name);
    }

    QString text(const QString& name) { return find<QLabel>(name)->text(); }

    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    QAbstractButton* inPill(const QString& pill, const QString& which) { return find<QWidget>(pill)->findChild<QAbstractButton*>(which); }

    std::unique_ptr<RiskPolicyEditor> m_editor;
};

TEST_F(PolicyEditor, AgentTimeStepsThroughItsTable)
{
    RiskPolicy policy;
    policy.taskMinutes = 0;
    state().operations().setPolicy(policy);
    editor();
    EXPECT_EQ(text(QStringLiteral("riskPolicy.agentTime")), QStringLiteral("Off"));
    click(find<QAbstractButton>(QStringLiteral("riskPolicy.moreTime")));
    EXPECT_EQ(text(QStringLiteral("riskPolicy.agentTime")), QStringLiteral("15 min"));
    policy.taskMinutes = 240;
    state().operations().setPolicy(policy);
    settle();
    click(find<QAbstractButton>(QStringLiteral("riskPolicy.moreTime")));
    EXPECT_EQ(state().policyInForce().taskMinutes, 300);
    EXPECT_EQ(text(QStringLiteral("riskPolicy.agentTime")), QStringLiteral("5 h"));
}

TEST_F(PolicyEditor, FootnotesFollowTheChoices)
{
    editor();
    click(find<QAbstractButton>(QStringLiteral("riskPolicy.handOff")));
    EXPECT_TRUE(state().policyInForce().handOffOverBudget);
    EXPECT_TRUE(text(QStringLiteral("riskPolicy.handOffNote")).startsWith(QStringLiteral("Past either, the agent is asked to say")));
    click(find<QAbstractButton>(QStringLiteral("riskPolicy.ask")));
    EXPECT_TRUE(text(QStringLiteral("riskPolicy.handOffNote")).contains(QStringLiteral("raise a hand")));
    RiskPolicy policy = state().policyInForce();
    policy.classifierPrompt.clear();
    policy.classifierEnabled = false;
    state().operations().setPolicy(policy);
    settle();
    find<QCheckBox>(QStringLiteral("riskPolicy.classifier"))->click();
    settle();
    EXPECT_EQ_SOON(text(QStringLiteral("riskPolicy.classifierNote")), QStringLiteral("Give the classifier a prompt before it's turned on."));
}

TEST_F(PolicyEditor, TheCostSavesOnlyWhatWasTyped)
{
    RiskPolicy policy;
    policy.taskCostUsd = 0.333;
    state().operations().setPolicy(policy);
    editor();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("riskPolicy.cost"))->text(), QStringLiteral("0.33"));
    editor().hide();
    EXPECT_EQ(state().policyInForce().taskCostUsd, 0.333) << "opening and closing the editor keeps the stored value";
    editor().show();
    auto* cost = find<QLineEdit>(QStringLiteral("riskPolicy.cost"));
    cost->setFocus();
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("$12"));
    QTest::keyClick(cost, Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(state().policyInForce().taskCostUsd, 12.0);
    EXPECT_EQ_SOON(cost->text(), QStringLiteral("12"));
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("1e20"));
    QTest::keyClick(cost, Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(state().policyInForce().taskCostUsd, 12.0) << "a huge cost is refused";
    EXPECT_EQ_SOON(cost->text(), QStringLiteral("12"));
}

TEST_F(PolicyEditor, TheAdderAddsALastRowAndRemoveTakesItAway)
{
    editor();
    const auto before = state().policyInForce().sensitiveAreas.size();
    auto* adder = find<RiskCheckAdder>(QStringLiteral("RiskCheckAdder"));
    click(adder->findChild<QAbstractButton*>(QStringLiteral("adder.link")));
    ASSERT_TRUE(adder->isOpen());
    QTest::keyClicks(adder->findChild<QLineEdit*>(QStringLiteral("adder.name")), QStringLiteral("Seed data"));
    click(adder->findChild<QAbstractButton*>(QStringLiteral("adder.paths")));
    auto* add = adder->findChild<QAbstractButton*>(QStringLiteral("adder.add"));
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(adder->findChild<QLineEdit*>(QStringLiteral("adder.text")), QStringLiteral("db/migrations/**, , lib/db/**"));
    EXPECT_TRUE(add->isEnabled());
    click(add);
    ASSERT_EQ(state().policyInForce().sensitiveAreas.size(), before + 1);
    EXPECT_EQ(state().policyInForce().sensitiveAreas.back(),
        (SensitiveArea{"Seed data", {"db/migrations/**", "lib/db/**"}, RiskLevel::medium, true, std::nullopt}));
    EXPECT_FALSE(adder->isOpen());
    const auto rows = editor().findChildren<QWidget*>(QStringLiteral("riskPolicy.area"));
    ASSERT_EQ(rows.size(), qsizetype(before + 1));
    click(rows.back()->findChild<QAbstractButton*>(QStringLiteral("riskPolicy.remove")));
    EXPECT_EQ(state().policyInForce().sensitiveAreas.size(), before);
}

TEST_F(PolicyEditor, SignOffCountersKeepTheirBoundsAndFollowTheDemo)
{
    RiskPolicy policy;
    policy.planApprovals[RiskLevel::high] = 4;
    policy.finalReviews[RiskLevel::low] = 0;
    state().operations().setPolicy(policy);
    editor();
    const QString high = QStringLiteral("riskPolicy.count.approvals.2");
    click(inPill(high, QStringLiteral("plus")));
    EXPECT_EQ(state().policyInForce().planApprovals.at(RiskLevel::high), 4);
    click(inPill(high, QStringLiteral("minus")));
    EXPECT_EQ(state().policyInForce().planApprovals.at(RiskLevel::high), 3);
    state().script().post("RiskPolicyEditor.demoStep", QStringList{QStringLiteral("approvals"), QStringLiteral("high"), QStringLiteral("+")});
    EXPECT_EQ(state().policyInForce().planApprovals.at(RiskLevel::high), 4);
    state().script().post("RiskPolicyEditor.demoStep", QStringList{QStringLiteral("reviews"), QStringLiteral("low"), QStringLiteral("-")});
    EXPECT_EQ(state().policyInForce().finalReviews.at(RiskLevel::low), 0);
    state().script().post("RiskPolicyEditor.demoStep", QStringList{QStringLiteral("approvals"), QStringLiteral("High"), QStringLiteral("-")});
    EXPECT_EQ(state().policyInForce().planApprovals.at(RiskLevel::high), 4) << "a level with a capital changes nothing";
    policy = state().policyInForce();
    policy.autoMerges = false;
    state().operations().setPolicy(policy);
    settle();
    EXPECT_SOON(!find<QCheckBox>(QStringLiteral("riskPolicy.autoMerge.0"))->isEnabled());
    EXPECT_SOON(find<QWidget>(QStringLiteral("riskPolicy.factoryOff"))->isVisibleTo(&editor()));
}

TEST_F(PolicyEditor, AcceptingRiskInDemoShowsTheAcceptanceAndToasts)
{
    editor();
    auto pickers = editor().findChildren<QComboBox*>(QStringLiteral("riskPolicy.acceptance"));
    ASSERT_FALSE(pickers.isEmpty());
    QComboBox* first = pickers.front();
    EXPECT_EQ(first->itemText(0), QStringLiteral("Policy default"));
    EXPECT_EQ(first->itemText(2), QStringLiteral("Up to medium"));
    const auto goals = ZezuzozData::activeGoals(state().liveData());
    first->setCurrentIndex(3);
    emit first->activated(3);
    settle();
    ASSERT_SOON(state().operations().acceptances().contains(goals.front().id));
    EXPECT_EQ_SOON(state().operations().acceptances().at(goals.front().id).autoMergeUpTo, RiskLevel::high);
    ASSERT_SOON(state().toast());
    EXPECT_EQ_SOON(state().toast()->text, "You accepted high risk for " + goals.front().name);
    pickers = editor().findChildren<QComboBox*>(QStringLiteral("riskPolicy.acceptance"));
    const auto chosen = std::ranges::find_if(pickers, [](QComboBox* picker) { return picker->currentIndex() == 3; });
    ASSERT_NE(chosen, pickers.end());
    emit (*chosen)->activated(0);
    settle();
    EXPECT_SOON(!state().operations().acceptances().contains(goals.front().id));
}

Wire::ServerToClientSnapshot adminSnapshot(std::string role)
{
    auto first = livetest::snapshot();
    first.me.role = std::move(role);
    first.policy.maxFiles = 10;
    return first;
}

// The factory's whole policy, with the fields the editor does not show set away from their defaults.
Wire::ServerToClientSnapshot fullPolicySnapshot()
{
    auto first = adminSnapshot("admin");
    Wire::RiskPolicy& policy = first.policy;
    policy.maxLines = 400;
    policy.areas = {Wire::SensitiveArea{"Payments", {"pay/**"}, Wire::RiskLevel::high, true, std::nullopt}};
    policy.planApprovals = {{"low", 0}, {"medium", 1}, {"high", 2}};
    policy.finalReviews = {{"low", 0}, {"medium", 1}, {"high", 2}};
    policy.autoMerge = {{"low", true}, {"medium", false}, {"high", false}};
    policy.autoFixMerges = true;
    policy.autoFixChecks = false;
    policy.autoMerges = true;
    policy.scoutItems = 4;
    policy.taskMinutes = 90;
    policy.taskCostUsd = 2.5;
    policy.overBudget = "ask";
    policy.classifier = Wire::RiskClassifier{true, "Payments need a person."};
    return first;
}

TEST_F(PolicyEditor, SignedInAnAdminsClickSendsTheWholePolicy)
{
    goLiveWith(fullPolicySnapshot());
    editor();
    ASSERT_FALSE(editor().lockedReason());
    find<QSpinBox>(QStringLiteral("riskPolicy.maxFiles"))->stepUp();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"policy.save","policy":{"maxFiles":11,"maxLines":400,)"
                                R"("areas":[{"name":"Payments","paths":["pay/**"],"level":"high","enabled":true}],)"
                                R"("planApprovals":{"high":2,"low":0,"medium":1},"finalReviews":{"high":2,"low":0,"medium":1},)"
                                R"("autoMerge":{"high":false,"low":true,"medium":false},"autoFixMerges":true,"autoFixChecks":false,)"
                                R"("autoMerges":true,"scoutItems":4,"taskMinutes":90,"taskCostUsd":2.5,"overBudget":"ask",)"
                                R"("classifier":{"enabled":true,"prompt":"Payments need a person."}}})"));
    auto pickers = editor().findChildren<QComboBox*>(QStringLiteral("riskPolicy.acceptance"));
    ASSERT_EQ(pickers.size(), 2) << "the factory's goals only, never the samples";
    emit pickers.front()->activated(1);
    settle();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"goal.acceptRisk","goal":"g1","upTo":"low"})"));
    EXPECT_EQ_SOON(toastText(), "You accepted low risk for Launch");
}

// Signed in, a change shows in the editor as the person made it and marked as saving, while every
// other screen keeps the factory's policy until the factory sends the change back; one the factory
// refuses, or that cannot go out, stays shown with the reason, also in an editor opened again.
TEST_F(PolicyEditor, SignedInAChangeCountsOnlyOnceTheFactorySendsItBack)
{
    const Wire::ServerToClientSnapshot first = fullPolicySnapshot();
    goLiveWith(first);
    const auto mark = [&] { return find<ThemedLabel>(QStringLiteral("riskPolicy.mark")); };
    const auto files = [&] { return find<QSpinBox>(QStringLiteral("riskPolicy.maxFiles")); };
    editor();
    EXPECT_FALSE(mark()->isVisibleTo(&editor())) << "nothing changed yet";

    files()->stepUp();
    files()->stepUp();
    const auto sent = sentSinceLast();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], parsed(R"({"type":"policy.save","policy":{"maxFiles":12,"maxLines":400,)"
                              R"("areas":[{"name":"Payments","paths":["pay/**"],"level":"high","enabled":true}],)"
                              R"("planApprovals":{"high":2,"low":0,"medium":1},"finalReviews":{"high":2,"low":0,"medium":1},)"
                              R"("autoMerge":{"high":false,"low":true,"medium":false},"autoFixMerges":true,"autoFixChecks":false,)"
                              R"("autoMerges":true,"scoutItems":4,"taskMinutes":90,"taskCostUsd":2.5,"overBudget":"ask",)"
                              R"("classifier":{"enabled":true,"prompt":"Payments need a person."}}})"))
        << "the second step is built on the first, still waiting";
    settle();
    EXPECT_EQ_SOON(files()->value(), 12) << "the choice shows";
    EXPECT_SOON(mark()->isVisibleTo(&editor()));
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Saving\u2026"));
    EXPECT_EQ_SOON(state().policyInForce().maxFiles, 10) << "every other screen keeps the factory's policy";

    Wire::RiskPolicy echoed = first.policy;
    echoed.maxFiles = 11;
    reply(Wire::ServerToClientPolicyUpdated{echoed, {}}, [&] { return state().policyInForce().maxFiles == 11; });
    settle();
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Saving\u2026")) << "the first echo is not the last change";
    EXPECT_EQ_SOON(files()->value(), 12);
    echoed.maxFiles = 12;
    reply(Wire::ServerToClientPolicyUpdated{echoed, {}}, [&] { return state().policyInForce().maxFiles == 12; });
    settle();
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Saved"));

    click(find<QAbstractButton>(QStringLiteral("riskPolicy.handOff")));
    EXPECT_EQ(sentOne().at("policy").at("overBudget"), "handOff");
    reply(Wire::ServerToClientError{"Only admins can change the policy.", std::nullopt}, [&] { return client().notice().has_value(); });
    settle();
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Not saved: Only admins can change the policy."));
    EXPECT_EQ_SOON(mark()->color(), Theme::warning);
    EXPECT_SOON(find<QAbstractButton>(QStringLiteral("riskPolicy.handOff"))->isChecked()) << "the choice stays";
    EXPECT_SOON(!state().policyInForce().handOffOverBudget);
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        EXPECT_TRUE(drawInScheme(editor(), scheme).save(renderPath(QStringLiteral("risk-policy-editor-refused-%1").arg(QString::fromLatin1(schemeName(scheme))))));
    m_editor.reset();
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("riskPolicy.handOff"))->isChecked()) << "opened again, the choice is still there";
    EXPECT_EQ(mark()->text(), QStringLiteral("Not saved: Only admins can change the policy."));

    dropConnection();
    settle();
    find<QCheckBox>(QStringLiteral("riskPolicy.classifier"))->click();
    settle();
    EXPECT_SOON(!find<QCheckBox>(QStringLiteral("riskPolicy.classifier"))->isChecked()) << "the choice stays";
    EXPECT_EQ_SOON(mark()->text(), QStringLiteral("Not saved: You're offline: not sent"));
    EXPECT_SOON(state().policyInForce().classifierEnabled);
}

TEST_F(PolicyEditor, SignedInAMemberSeesThePolicyButCannotChangeIt)
{
    goLiveWith(adminSnapshot("member"));
    editor();
    ASSERT_TRUE(editor().lockedReason());
    EXPECT_EQ(text(QStringLiteral("riskPolicy.locked")), QStringLiteral("Only an admin changes the risk policy."));
    EXPECT_FALSE(find<QSpinBox>(QStringLiteral("riskPolicy.maxFiles"))->isEnabled());
    find<QSpinBox>(QStringLiteral("riskPolicy.maxFiles"))->setValue(40);
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_EQ(state().policyInForce().maxFiles, 10);
}

RiskPolicy policyWithAreas(std::size_t count)
{
    RiskPolicy policy;
    policy.sensitiveAreas.clear();
    for (std::size_t index = 0; index < count; ++index) {
        SensitiveArea area;
        area.name = "Area " + std::to_string(index);
        if (index % 2 == 0)
            area.rule = "Changes the public HTTP API";
        else
            area.paths = {"db/migrations/**", "lib/auth/**"};
        policy.sensitiveAreas.push_back(area);
    }
    return policy;
}

// The area and goal rows as they stand in the editor, each a rectangle in its coordinates.
std::vector<std::pair<QString, QRect>> shownRows(const RiskPolicyEditor& editor)
{
    std::vector<std::pair<QString, QRect>> rows;
    for (const QString& name : {QStringLiteral("riskPolicy.area"), QStringLiteral("riskPolicy.goal")})
        for (const QWidget* row : editor.findChildren<QWidget*>(name))
            if (row->isVisibleTo(&editor))
                rows.emplace_back(name, QRect(row->mapTo(&editor, QPoint(0, 0)), row->size()));
    return rows;
}

void expectApart(const RiskPolicyEditor& editor, std::size_t areas)
{
    const auto rows = shownRows(editor);
    EXPECT_EQ(std::ranges::count(rows, QStringLiteral("riskPolicy.area"), &std::pair<QString, QRect>::first), qsizetype(areas));
    for (std::size_t first = 0; first < rows.size(); ++first) {
        EXPECT_GT(rows[first].second.height(), 0) << rows[first].first.toStdString() << " " << first;
        for (std::size_t second = first + 1; second < rows.size(); ++second)
            EXPECT_FALSE(rows[first].second.intersects(rows[second].second))
                << rows[first].first.toStdString() << " " << first << " and " << rows[second].first.toStdString() << " " << second;
    }
}

TEST_F(PolicyEditor, RowsNeverOverlapAsTheyComeAndGo)
{
    const struct {
        std::size_t before;
        std::size_t after;
    } cases[] = {{0, 1}, {1, 3}, {3, 6}, {6, 2}, {2, 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.before << " to " << each.after << " areas");
        m_editor.reset();
        state().operations().setPolicy(policyWithAreas(each.before));
        editor();
        expectApart(editor(), each.before);
        state().operations().setPolicy(policyWithAreas(each.after));
        settle();
        expectApart(editor(), each.after);
    }
}

TEST_F(PolicyEditor, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("risk-policy-editor"), [&] {
        auto editor = std::make_unique<RiskPolicyEditor>(state());
        editor->show();
        settle();
        editor->adjustSize();
        return editor;
    }));
}

} // namespace
} // namespace riskpolicyeditortest
