#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Proofs : public TaskActionFixture {
protected:
    // A building demo task with two criteria, the second waiting for proof.
    void useBuildingTask()
    {
        auto task = sampleTask("A-1", TaskState::building, "Billing v2");
        task.doneWhen = {DoneCriterion{"Invoices list loads", DoneCriterion::ProofKind::screenshot, DoneCriterion::Status::proven},
                         DoneCriterion{"Refund emails go out", DoneCriterion::ProofKind::terminal, DoneCriterion::Status::pending}};
        Wire::TaskNotRun check;
        check.command = "xcodebuild test";
        check.reason = "needs a Mac";
        task.checksNotRun = {check};
        useTasks({task});
    }

    // The live snapshot's first task with two criteria.
    static Wire::ServerToClientSnapshot withCriteria()
    {
        auto first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::building;
        first.tasks[0].doneWhen = {Wire::DoneItem{"Invoices list loads"}, Wire::DoneItem{"Refund emails go out"}};
        return first;
    }
};

TEST_F(Proofs, DemoAttestationProvesTheCriterionInThePersonsName)
{
    useBuildingTask();
    EXPECT_TRUE(state().operations().attest("A-1", 1, "Refund emails go out", "  checked the outbox \n"));
    const DoneCriterion& criterion = taskNamed("A-1").doneWhen[1];
    EXPECT_EQ(criterion.status, DoneCriterion::Status::proven);
    const Agent& me = ZezuzozData::me();
    EXPECT_EQ(criterion.evidence, DoneCriterion::Evidence(DoneCriterion::Attested{me.github.value_or(me.name), "checked the outbox", "now"}));
    EXPECT_TRUE(state().operations().attest("A-1", 0, "Invoices list loads", " \n "));
    EXPECT_EQ(std::get<DoneCriterion::Attested>(*taskNamed("A-1").doneWhen[0].evidence).reason, std::nullopt);
}

TEST_F(Proofs, AttestationRefusesACriterionThatChangedOrIsGone)
{
    useBuildingTask();
    EXPECT_FALSE(state().operations().attest("A-1", 0, "Refund emails go out", ""));
    EXPECT_EQ(toastText(), "That check changed since you opened it: look at it again");
    EXPECT_EQ(taskNamed("A-1").doneWhen[0].evidence, std::nullopt);
    EXPECT_FALSE(state().operations().attest("A-1", 5, "Refund emails go out", ""));
    EXPECT_FALSE(state().operations().attest("nope", 0, "Invoices list loads", ""));
}

TEST_F(Proofs, LiveAttestationSendsThePositionTheTextAndTheTrimmedNote)
{
    goLiveWith(withCriteria());
    EXPECT_TRUE(state().operations().attest("t1", 1, "Refund emails go out", " seen it \n"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.checkedIt","id":"t1","item":1,"note":"seen it","text":"Refund emails go out"})"));
    EXPECT_TRUE(state().operations().attest("t1", 0, "Invoices list loads", "   "));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.checkedIt","id":"t1","item":0,"text":"Invoices list loads"})"));
    EXPECT_EQ(state().taskSource().task("t1")->doneWhen[1].status, DoneCriterion::Status::pending);
}

TEST_F(Proofs, OfflineAttestationAndWaiverAreRefusedWithTheToast)
{
    goLiveWith(withCriteria());
    dropConnection();
    EXPECT_FALSE(state().operations().attest("t1", 1, "Refund emails go out", "seen"));
    EXPECT_EQ(toastText(), "You're offline: not sent");
    state().setToast(std::nullopt);
    EXPECT_FALSE(state().operations().waiveCheck("t1", "xcodebuild test", "CI runs it"));
    EXPECT_EQ(toastText(), "You're offline: not sent");
}

TEST_F(Proofs, DemoWaiverMarksTheOpenCheckWaivedByYou)
{
    useBuildingTask();
    EXPECT_TRUE(state().operations().waiveCheck("A-1", "xcodebuild test", "CI runs it"));
    const Wire::TaskNotRun& check = taskNamed("A-1").checksNotRun[0];
    EXPECT_EQ(check.status, Wire::NotRunStatus::waived);
    EXPECT_EQ(check.by, "you");
    EXPECT_EQ(check.note, "CI runs it");
}

} // namespace
} // namespace statetest
