// The plan section on the task page: its header and marks, Tweak on the steps still open, the request
// a tweak records in demo mode and the steer it sends to the fake factory, and a box being typed in
// kept while the task changes around it.

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Steering/ChangeRequestList.h>
#include <TarvoZezuzoz/Views/Steering/LiveStrip.h>
#include <TarvoZezuzoz/Views/Steering/PlanSection.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace statetest;
using Progress = PlanStep::Progress;

class PlanSectionTest : public taskpagetest::TaskPageFixture {
protected:
    static ZezuzozTask planned(TaskState state)
    {
        ZezuzozTask task = sampleTask("ATL-5", state);
        task.agent = ZezuzozData::agents().front();
        task.planVersion = 2;
        task.plan = {PlanStep{"Swap the token library", "package.json", std::nullopt, Progress::done},
                     PlanStep{"Rotate refresh tokens", "lib/auth/refresh.ts", PlanStep::Modified{"Refresh tokens"}, Progress::active},
                     PlanStep{"Keep the old endpoint", "lib/auth/token.ts", PlanStep::Added{}, Progress::pending},
                     PlanStep{"Tell the mobile team", "", std::nullopt, Progress::pending}};
        return task;
    }

    PlanSection& section()
    {
        auto* found = page().findChild<PlanSection*>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    QWidget* row(std::size_t index)
    {
        for (QWidget* each : section().findChildren<QWidget*>(QStringLiteral("plan.step")))
            if (each->property("step").toULongLong() == index && each->isVisible())
                return each;
        return nullptr;
    }

    // The pointer over the step's row.
    QPushButton* hoverTweak(std::size_t index)
    {
        QWidget* shown = row(index);
        if (!shown)
            return nullptr;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(shown, &enter);
        auto* tweak = shown->findChild<QPushButton*>(QStringLiteral("plan.tweak"));
        return tweak && tweak->isVisible() ? tweak : nullptr;
    }
};

TEST_F(PlanSectionTest, TweakIsOfferedOnOpenStepsAboutAFileAndRecordsAQueuedRequest)
{
    useTasks({planned(TaskState::building)});
    open("ATL-5");
    EXPECT_EQ(section().findChild<QLabel*>(QStringLiteral("plan.progress"))->text(), QStringLiteral("1 of 4 steps"));
    EXPECT_EQ(section().findChild<QLabel*>(QStringLiteral("plan.version"))->text(), QStringLiteral("v2"));
    EXPECT_EQ(section().findChild<QPushButton*>(QStringLiteral("plan.toggle"))->text(), QStringLiteral("Show changes from v1"));
    EXPECT_EQ(hoverTweak(0), nullptr) << "a done step";
    EXPECT_EQ(hoverTweak(3), nullptr) << "a step about no file";
    QPushButton* tweak = hoverTweak(2);
    ASSERT_NE(tweak, nullptr);
    QTest::mouseClick(tweak, Qt::LeftButton);
    settle();
    QLineEdit* field = section().tweakField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("What should ") + QString::fromStdString(ZezuzozData::agents().front().name) +
                                            QStringLiteral(" change about step 3?"));
    EXPECT_EQ(section().findChild<QLabel*>(QStringLiteral("plan.tweakTiming"))->text(), QStringLiteral("Applies after step 2"));
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(state().demo().steering().empty()) << "a blank tweak records nothing";
    EXPECT_EQ(section().tweaking(), 2u);

    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("plan-section-tweak-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawInScheme(section(), scheme).save(renderPath(name)));
    }
    field->clear();
    QTest::keyClicks(field, QStringLiteral("  keep it one release  "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    const std::vector<ChangeRequest>& recorded = state().demo().steering().at("ATL-5");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].text, "keep it one release");
    EXPECT_EQ(recorded[0].anchor, "Step 3");
    EXPECT_EQ(recorded[0].status, ChangeRequest::Status::queued);
    EXPECT_EQ(recorded[0].when, "now");
    EXPECT_FALSE(section().tweaking());
    QStringList pending;
    for (const QLabel* label : section().findChildren<QLabel*>(QStringLiteral("plan.pending")))
        if (label->isVisible())
            pending << label->text();
    EXPECT_EQ(pending.size(), 1);
    EXPECT_TRUE(pending.value(0).endsWith(QStringLiteral(": keep it one release")));
}

TEST_F(PlanSectionTest, ChangesShowForAFreshRevisionAndTheChoiceResetsWithTheState)
{
    ZezuzozTask task = planned(TaskState::awaitingApproval);
    useTasks({task});
    open("ATL-5");
    EXPECT_TRUE(section().changesShown());
    EXPECT_EQ(section().findChild<QPushButton*>(QStringLiteral("plan.toggle"))->text(), QStringLiteral("Hide changes"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("plan-section-changes-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawInScheme(section(), scheme).save(renderPath(name)));
    }
    state().script().post(PlanSection::demoToggle.toStdString());
    settle();
    EXPECT_SOON(!section().changesShown());
    task.state = TaskState::backlog;
    useTasks({task});
    settle();
    EXPECT_SOON(!section().changesShown()) << "a revision shows its marks only while awaiting approval";
    task.state = TaskState::awaitingApproval;
    useTasks({task});
    settle();
    EXPECT_SOON(section().changesShown()) << "the default is back after a state change";
}

TEST_F(PlanSectionTest, AnOpenTweakSurvivesAnUpdateOfAnotherStep)
{
    ZezuzozTask task = planned(TaskState::building);
    useTasks({task});
    open("ATL-5");
    section().openTweak(2);
    settle();
    QPointer<QLineEdit> field = section().tweakField();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("half typed"));
    task.plan[0].text = "Swap the token library (done)";
    useTasks({task});
    settle();
    ASSERT_SOON(field) << "the row being typed in is the same row";
    EXPECT_EQ_SOON(field->text(), QStringLiteral("half typed"));
}

TEST_F(PlanSectionTest, LiveATweakIsASteerAnchoredToItsStep)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::PlanStep step;
    step.text = "Rotate refresh tokens";
    step.file = "lib/auth/refresh.ts";
    first.tasks[0].plan = {step, step};
    goLiveWith(first);
    EXPECT_TRUE(state().operations().tweakStep("t1", 1, "  keep the alias \n"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.steer","id":"t1","text":"keep the alias","anchor":"Step 2"})"));
    EXPECT_TRUE(state().demo().steering().empty()) << "the factory's echo shows it, nothing local";
    EXPECT_FALSE(state().operations().tweakStep("t1", 5, "no such step"));
    EXPECT_FALSE(state().operations().tweakStep("t1", 0, " \n "));
    EXPECT_TRUE(sentSinceLast().empty());
}

TEST_F(PlanSectionTest, TheLiveStripNamesTheAgentAndFollowsItsLog)
{
    ZezuzozTask task = planned(TaskState::building);
    task.liveLog = "npm test -- auth";
    useTasks({task});
    open("ATL-5");
    auto* strip = page().findChild<LiveStrip*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("liveStrip.title"))->text(),
              QString::fromStdString(ZezuzozData::agents().front().name) + QStringLiteral(" is building"));
    task.liveLog = "npm test -- refresh";
    useTasks({task});
    settle();
    EXPECT_EQ_SOON(page().findChild<LiveStrip*>(), strip) << "the strip follows its log in place";
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("taskPage.liveLog"))->text(), QStringLiteral("npm test -- refresh"));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QString name = QStringLiteral("live-strip-");
        name += QLatin1String(schemeName(scheme));
        strip->resize(600, strip->sizeHint().height());
        EXPECT_TRUE(drawInScheme(*strip, scheme).save(renderPath(name)));
    }
}

} // namespace

namespace {

TEST(ChangeRequestList, RowsNameWhoAskedAndTheNoteFollowsTheApprovals)
{
    const Agent me = ZezuzozData::me();
    ZezuzozTask task = statetest::sampleTask("ATL-5", TaskState::awaitingApproval);
    task.agent = ZezuzozData::agents().front();
    task.planVersion = 3;
    task.approvals = {ZezuzozData::oskar()};
    const std::vector<ChangeRequest> requests{
        {QUuid::createUuid(), me, "Keep the alias one more release, and say so in the changelog so mobile knows.", "Step 4",
         ChangeRequest::Status::queued, "now", "Tarvo-1 will post plan v4"},
        {QUuid::createUuid(), ZezuzozData::oskar(), "Name the flag after the endpoint.", std::nullopt, ChangeRequest::Status::applying, "5m", std::nullopt},
    };
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        ChangeRequestList list(task, requests, me);
        list.resize(380, list.sizeHint().height());
        QString name = QStringLiteral("change-request-list-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(drawInScheme(list, scheme).save(renderPath(name)));
    }
    ChangeRequestList list(task, requests, me);
    QStringList authors;
    for (const QLabel* label : list.findChildren<QLabel*>(QStringLiteral("changeRequest.author")))
        authors << label->text();
    EXPECT_EQ(authors, (QStringList{QStringLiteral("You"), QStringLiteral("Oskar")}));
    EXPECT_EQ(list.findChildren<ChangeStatusChip*>().size(), 2);
    ASSERT_NE(list.findChild<QLabel*>(QStringLiteral("changeRequests.approvalsNote")), nullptr);
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("changeRequests.approvalsNote"))->text(),
              QStringLiteral("Approvals reset when ") + QString::fromStdString(task.agent->name) + QStringLiteral(" posts plan v4."));
    task.approvals.clear();
    ChangeRequestList unapproved(task, requests, me);
    EXPECT_EQ(unapproved.findChild<QLabel*>(QStringLiteral("changeRequests.approvalsNote")), nullptr);
}

} // namespace
