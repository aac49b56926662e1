// The task page's risk box and the risk badges as a person sees them: the meters against the policy
// in force, the reasons, the requirement rows, the split offer with its two actions in demo mode and
// against the fake factory, and a box that keeps its open policy popover through updates.

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/Views/Risk/BudgetMeter.h>
#include <TarvoZezuzoz/Views/Risk/RiskBadge.h>
#include <TarvoZezuzoz/Views/Risk/RiskBox.h>
#include <TarvoZezuzoz/Views/Risk/TaskRiskBadge.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLocale>
#include <QTest>

namespace risktest {
namespace {

using statetest::parsed;
using statetest::planStep;
using statetest::sampleTask;

ZezuzozTask overBudget(std::string id, std::size_t steps, int files, int lines)
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::building);
    task.agent = ZezuzozData::agents().front();
    for (std::size_t i = 0; i < steps; ++i)
        task.plan.push_back(planStep("Step " + std::to_string(i + 1)));
    task.footprint = Footprint{files, lines, false};
    return task;
}

class RiskBoxView : public statetest::TaskActionFixture {
protected:
    RiskBox& box(const std::string& id)
    {
        m_box = std::make_unique<RiskBox>(state(), id);
        m_box->setPalette(Theme::palette(Scheme::light));
        m_box->resize(340, m_box->sizeHint().height());
        m_box->show();
        settle();
        return *m_box;
    }

    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    QWidget* part(const QString& name) const
    {
        for (QWidget* found : m_box->findChildren<QWidget*>(name))
            if (found->isVisibleTo(m_box.get()))
                return found;
        return nullptr;
    }

    QString text(const QString& name) const
    {
        auto* label = qobject_cast<QLabel*>(part(name));
        return label ? label->text() : QString();
    }

    void click(const QString& name)
    {
        auto* button = qobject_cast<QAbstractButton*>(part(name));
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    std::unique_ptr<RiskBox> m_box;
};

TEST_F(RiskBoxView, MetersReadTheChangeAgainstThePolicyInForce)
{
    RiskPolicy policy;
    policy.maxFiles = 40;
    policy.maxLines = 1000;
    state().operations().setPolicy(policy);
    useTasks({overBudget("ATL-1", 3, 41, 1200)});
    box("ATL-1");
    auto* files = m_box->findChild<BudgetMeter*>(QStringLiteral("riskBox.files"));
    auto* lines = m_box->findChild<BudgetMeter*>(QStringLiteral("riskBox.lines"));
    ASSERT_TRUE(files && lines);
    EXPECT_EQ(files->valueText(), QStringLiteral("41"));
    EXPECT_EQ(files->limitText(), QStringLiteral("/ 40"));
    EXPECT_EQ(files->tone(), RiskBoxRules::BudgetTone::over);
    EXPECT_EQ(lines->valueText(), QLocale().toString(1200));
    policy.maxFiles = 60;
    state().operations().setPolicy(policy);
    settle();
    EXPECT_EQ_SOON(files->limitText(), QStringLiteral("/ 60"));
    EXPECT_EQ_SOON(files->tone(), RiskBoxRules::BudgetTone::within);
}

TEST_F(RiskBoxView, SplitOfferSplitsInDemoAndKeepAsOneHidesItForThatTaskOnly)
{
    useTasks({overBudget("ATL-1", 4, 30, 2000), overBudget("ATL-2", 4, 30, 2000)});
    box("ATL-2");
    ASSERT_TRUE(part(QStringLiteral("riskBox.split")));
    box("ATL-1");
    ASSERT_TRUE(part(QStringLiteral("riskBox.split")));
    EXPECT_TRUE(text(QStringLiteral("riskBox.splitText")).startsWith(QStringLiteral("Over the PR budget. ")));
    click(QStringLiteral("riskBox.keepWhole"));
    EXPECT_FALSE(part(QStringLiteral("riskBox.split")));
    EXPECT_EQ(state().operations().keptWhole(), (std::set<std::string>{"ATL-1"}));
    box("ATL-2");
    ASSERT_TRUE(part(QStringLiteral("riskBox.split")));
    const auto suggested = state().operations().risk(*state().taskSource().task("ATL-2"))->suggestedSplit;
    ASSERT_TRUE(suggested);
    const std::size_t before = state().taskSource().tasks().size();
    click(QStringLiteral("riskBox.splitButton"));
    EXPECT_EQ(state().taskSource().tasks().size(), before + std::size_t(*suggested - 1)) << "the demo split made the new tasks";
}

// With motion allowed the offer kept whole fades out as a picture; the box ends without it and
// without the picture.
TEST_F(RiskBoxView, KeepAsOneFadesTheOfferOut)
{
    Motion::shared().setReduced(false);
    useTasks({overBudget("ATL-1", 4, 30, 2000)});
    RiskBox& shown = box("ATL-1");
    ASSERT_TRUE(part(QStringLiteral("riskBox.split")));
    click(QStringLiteral("riskBox.keepWhole"));
    EXPECT_FALSE(part(QStringLiteral("riskBox.split"))) << "the offer itself goes at once";
    EXPECT_TRUE(livetest::waitUntil([&] { return !Transitions::leaving(shown, QStringLiteral("riskBox.split")); }));
    EXPECT_FALSE(part(QStringLiteral("riskBox.split")));
    EXPECT_EQ(state().operations().keptWhole(), (std::set<std::string>{"ATL-1"}));
}

TEST_F(RiskBoxView, SplitSignedInSendsTaskSplit)
{
    auto first = livetest::snapshot();
    Wire::Task big = livetest::task("t1");
    big.footprint = Wire::Footprint{40, 2000, false};
    for (int i = 0; i < 4; ++i)
        big.plan.push_back(Wire::PlanStep{"Step " + std::to_string(i), "", std::nullopt, false, std::nullopt});
    first.tasks = {big};
    first.policy.maxFiles = 12;
    first.policy.maxLines = 500;
    goLiveWith(first);
    box("t1");
    const auto risk = state().operations().risk(*state().taskSource().task("t1"));
    ASSERT_TRUE(risk);
    ASSERT_TRUE(risk->suggestedSplit) << risk->files << " files";
    ASSERT_TRUE(part(QStringLiteral("riskBox.splitButton"))) << state().taskSource().task("t1")->plan.size() << " steps";
    const int parts = *state().operations().risk(*state().taskSource().task("t1"))->suggestedSplit;
    click(QStringLiteral("riskBox.splitButton"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.split","id":"t1","parts":)" + std::to_string(parts) + "}"));
}

TEST_F(RiskBoxView, RequirementsAndReasonsShow)
{
    RiskPolicy policy;
    policy.autoMerges = false;
    state().operations().setPolicy(policy);
    ZezuzozTask task = overBudget("ATL-3", 1, 2, 20);
    task.areas = {policy.sensitiveAreas.front().name};
    useTasks({task});
    box("ATL-3");
    const auto risk = *state().operations().risk(*state().taskSource().task("ATL-3"));
    QStringList values;
    for (QLabel* value : m_box->findChildren<QLabel*>(QStringLiteral("riskBox.value")))
        values << value->text();
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], QString::number(risk.approvals));
    EXPECT_EQ(values[2], risk.autoMerge ? QStringLiteral("On when proofs pass") : QStringLiteral("Off for the factory"));
    EXPECT_EQ(bool(part(QStringLiteral("riskBox.why"))), !risk.factors.empty() || !risk.areas.empty());
    EXPECT_FALSE(part(QStringLiteral("riskBox.split"))) << "within budget, nothing to split";
}

TEST_F(RiskBoxView, BadgeFollowsTheLevelAndTheCompactFormHasOnlyItsTooltip)
{
    for (const RiskLevel level : allRiskLevels) {
        RiskBadge full(level, false);
        RiskBadge compact(level, true);
        EXPECT_EQ(full.style().text, QString::fromStdString(RiskBoxRules::badgeText(level)));
        EXPECT_TRUE(full.toolTip().isEmpty());
        EXPECT_TRUE(compact.style().text.isEmpty());
        EXPECT_EQ(compact.toolTip(), QString::fromStdString(RiskBoxRules::badgeText(level)));
        EXPECT_EQ(full.style().symbol->name, riskShieldSymbol(level));
    }
    useTasks({overBudget("ATL-4", 1, 2, 20)});
    TaskRiskBadge slot(state(), "ATL-4", false);
    ASSERT_TRUE(slot.badge());
    ZezuzozTask none = overBudget("ATL-4", 1, 2, 20);
    none.footprint.reset();
    useTasks({none});
    settle();
    EXPECT_SOON(slot.isHidden()) << "no footprint, no assessment, no badge";
}

TEST_F(RiskBoxView, PolicyPopoverSurvivesABurstOfUpdates)
{
    useTasks({overBudget("ATL-5", 4, 30, 2000)});
    box("ATL-5");
    click(QStringLiteral("riskBox.policy"));
    ASSERT_TRUE(m_box->showingPolicy());
    QPointer<QWidget> popover = m_box->policyPopover();
    for (int files = 10; files < 40; files += 3) {
        useTasks({overBudget("ATL-5", 4, files, 2000)});
        RiskPolicy policy = state().policyInForce();
        policy.maxLines += 50;
        state().operations().setPolicy(policy);
    }
    settle();
    EXPECT_TRUE(popover && popover->isVisible());
    popover->close();
}

// In a headless run the open policy popover records its anchor, the "Policy" control, so a picture
// draws it there; closing it clears the record.
TEST_F(RiskBoxView, ThePolicyPopoverRecordsItsAnchorForHeadlessPictures)
{
    HeadlessAnchor::setRecording(true);
    useTasks({overBudget("ATL-5", 4, 30, 2000)});
    box("ATL-5");
    auto* control = m_box->findChild<QWidget*>(QStringLiteral("riskBox.policy"));
    ASSERT_TRUE(control);
    click(QStringLiteral("riskBox.policy"));
    ASSERT_TRUE(m_box->showingPolicy());
    EXPECT_EQ(HeadlessAnchor::current(), HeadlessAnchor::inWindow(*control, control->rect()));
    QPointer<QWidget> popover = m_box->policyPopover();
    popover->close();
    settle();
    EXPECT_EQ_SOON(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
}

TEST_F(RiskBoxView, Renders)
{
    RiskPolicy policy;
    state().operations().setPolicy(policy);
    ZezuzozTask task = overBudget("ATL-6", 4, 18, 900);
    task.areas = {policy.sensitiveAreas.front().name};
    useTasks({task});
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("risk-box"), [&] {
        auto view = std::make_unique<RiskBox>(state(), "ATL-6");
        view->setContentsMargins(14, 14, 14, 14);
        view->resize(340, view->sizeHint().height());
        return view;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("risk-badges"), [&] {
        auto row = std::make_unique<QWidget>();
        auto* line = new QHBoxLayout(row.get());
        for (const RiskLevel level : allRiskLevels) {
            line->addWidget(new RiskBadge(level, false, row.get()));
            line->addWidget(new RiskBadge(level, true, row.get()));
        }
        return row;
    }));
}

} // namespace
} // namespace risktest
