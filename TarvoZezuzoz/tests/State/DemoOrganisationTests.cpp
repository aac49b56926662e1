#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Demo : public StateFixture {
protected:
    // A sample task with this progress and agent, put in place of the first sample task.
    std::string taskWith(std::optional<double> progress, std::optional<Agent> agent)
    {
        std::vector<ZezuzozTask> list = state().taskSource().tasks();
        list.front().id = "BIL-95";
        list.front().progress = progress;
        list.front().agent = std::move(agent);
        list.front().activity = {ActivityItem{"Someone", "Earlier", "1h"}};
        state().setTasks(list);
        return "BIL-95";
    }
};

struct StartCase {
    const char* name;
    std::optional<double> progress;
    std::string detail;
    double progressAfter;
    bool resumed;
};

class StartQueued : public Demo, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartQueued, StartsOrResumesByProgress)
{
    const std::string id = taskWith(GetParam().progress, std::nullopt);
    state().demo().startQueued(id);
    const ZezuzozTask* started = state().taskSource().task(id);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->detail, GetParam().detail);
    EXPECT_EQ(started->progress, GetParam().progressAfter);
    EXPECT_EQ(started->liveLog, GetParam().resumed ? "Pulled the last checkpoint, picking up where it left off" : "Setting up a worktree for bil-95");
    EXPECT_EQ(started->updated, "now");
    ASSERT_EQ(started->activity.size(), 2u);
    EXPECT_EQ(started->activity[0].who, "Agent");
    EXPECT_EQ(started->activity[0].text, "Got a slot and started building");
    EXPECT_EQ(started->activity[1].text, "Earlier");
}

INSTANTIATE_TEST_SUITE_P(Demo, StartQueued,
                         ::testing::Values(StartCase{"noProgress", std::nullopt, "Starting", 0.04, false},
                                           StartCase{"wellUnderWay", 0.3, "Resumed from checkpoint", 0.3, true},
                                           StartCase{"exactlyTheThreshold", 0.05, "Starting", 0.05, false},
                                           StartCase{"barelyStarted", 0.01, "Starting", 0.04, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Demo, AStartedTasksAgentIsNamedInItsActivity)
{
    const std::string id = taskWith(std::nullopt, ZezuzozData::agents().front());
    state().demo().startQueued(id);
    EXPECT_EQ(state().taskSource().task(id)->activity.front().who, ZezuzozData::agents().front().name);
}

TEST_F(Demo, ChangingAnUnknownTaskChangesNothing)
{
    const auto revision = state().taskSource().tasksRevision();
    state().demo().update("NOPE-1", [](ZezuzozTask& task) { task.title = "Changed"; });
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
}

TEST_F(Demo, WhileLiveSampleTaskChangesAreDropped)
{
    live();
    const auto revision = state().taskSource().tasksRevision();
    state().demo().startQueued("t1");
    state().demo().setIntake({});
    EXPECT_EQ(state().taskSource().tasksRevision(), revision);
    EXPECT_EQ(state().taskSource().task("t1")->detail, client().factoryTasks().front().detail);
}

TEST_F(Demo, TheLocalQueueStartsWithItsThreeEntries)
{
    ASSERT_EQ(state().demo().queue().size(), 3u);
    EXPECT_EQ(state().demo().queue()[0], (QueuedTask{"BIL-95", "Stripe test keys", "18m"}));
    EXPECT_EQ(state().demo().queue()[2].taskID, "PRF-15");
}

TEST_F(Demo, TheMachinesStartAsTheSamplesAndEveryAssignmentIsTold)
{
    EXPECT_EQ(state().demo().machines(), ZezuzozData::seedMachines());
    const auto told = count(state().demo(), &DemoOrganisation::machinesChanged);
    state().demo().setMachines(state().demo().machines());
    state().demo().setMachines(state().demo().machines());
    EXPECT_EQ(*told, 2);
}

struct SetupCase {
    const char* name;
    MachineSheet sheet;
    std::string startsFrom;
};

class SetupMachine : public Demo, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(SetupMachine, StartsFromTheEditedMachineOrThisComputer)
{
    std::vector<Machine> machines = state().demo().machines();
    machines[1].capacity = 7;
    state().demo().setMachines(machines);
    const Machine start = state().demo().setupMachine(GetParam().sheet);
    EXPECT_EQ(start.id, GetParam().startsFrom);
    if (GetParam().startsFrom == "mbp-14")
        EXPECT_EQ(start.capacity, 7) << "the sheet must start from the machine as it is now";
    else
        EXPECT_EQ(start, ZezuzozData::thisMac());
}

INSTANTIATE_TEST_SUITE_P(Demo, SetupMachine,
                         ::testing::Values(SetupCase{"edit", MachineSheet::edit("mbp-14"), "mbp-14"},
                                           SetupCase{"newMachine", MachineSheet::makeNew(), "mbp-16"},
                                           SetupCase{"editOfAGoneMachine", MachineSheet::edit("gone-mac"), "mbp-16"},
                                           SetupCase{"idsAreExact", MachineSheet::edit("MBP-14"), "mbp-16"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Demo, TheStopLineTargetIsToldOnlyWhenItChanges)
{
    EXPECT_FALSE(state().sheets().stopLineTarget());
    const auto told = count(state().sheets(), &Sheets::changed);
    state().sheets().setStopLineTarget(LineStop::Target::ofRepo("acme/api"));
    state().sheets().setStopLineTarget(LineStop::Target::ofRepo("acme/api"));
    EXPECT_EQ(*told, 1);
    state().sheets().setStopLineTarget(LineStop::Target::allGoalRepos());
    EXPECT_EQ(*told, 2);
    state().sheets().setStopLineTarget(std::nullopt);
    EXPECT_EQ(*told, 3);
}

TEST_F(Demo, SessionTranscriptsAreToldOnlyWhenTheyChange)
{
    EXPECT_TRUE(state().demo().sessionDrivers().empty());
    EXPECT_TRUE(state().demo().sessionLines().empty());
    const auto told = count(state().demo(), &DemoOrganisation::sessionsChanged);
    const std::map<std::string, SessionDriver> drivers{{"ATL-147", SessionDriver::byPerson(Agent{"Oskar"})}};
    state().demo().setSessionDrivers(drivers);
    state().demo().setSessionDrivers(drivers);
    EXPECT_EQ(*told, 1);
    std::map<std::string, std::vector<TermLine>> lines;
    lines["ATL-147"] = {TermLine{TermLine::Text{TermLine::Kind::user, "Keep the old flag"}},
                        TermLine{TermLine::Question{"Which store?", {"Redis", "Postgres"}}}};
    state().demo().setSessionLines(lines);
    state().demo().setSessionLines(lines);
    EXPECT_EQ(*told, 2);
    lines["ATL-147"].push_back(TermLine{TermLine::Tool{"Edit", "src/auth.ts"}});
    state().demo().setSessionLines(lines);
    EXPECT_EQ(*told, 3);
    EXPECT_EQ(state().demo().sessionLines().at("ATL-147").size(), 3u);
}

struct ClearCase {
    const char* name;
    bool goals;
    Destination before;
    Destination::Kind after;
};

class ClearForDemo : public Demo, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearForDemo, EmptiesTheSamplesAndResetsThePage)
{
    state().setDestination(GetParam().before);
    state().openFocus("ATL-147");
    state().demo().clear(GetParam().goals);
    EXPECT_TRUE(state().demo().isEmpty());
    EXPECT_TRUE(state().taskSource().tasks().empty());
    EXPECT_TRUE(state().notesAndDocs().notes().empty());
    EXPECT_FALSE(state().notesAndDocs().selectedNote());
    EXPECT_EQ(state().demo().hasNoGoals(), GetParam().goals);
    EXPECT_EQ(state().goals().hasNoGoals(), GetParam().goals);
    EXPECT_EQ(state().navigation().destination().kind(), GetParam().after);
    EXPECT_FALSE(state().navigation().focusedTask()) << "the page's reset did not run";
}

INSTANTIATE_TEST_SUITE_P(Demo, ClearForDemo,
                         ::testing::Values(ClearCase{"keepsGoals", false, Destination::goal("goal-auth"), Destination::Kind::goal},
                                           ClearCase{"withoutGoalsLeavesTheGoalPage", true, Destination::goal("goal-auth"),
                                                     Destination::Kind::allGoals},
                                           ClearCase{"withoutGoalsOnAnotherPage", true, Destination(Destination::Kind::inbox),
                                                     Destination::Kind::inbox}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Demo, TheSameSheetTwiceTellsOnce)
{
    const auto told = count(state().sheets(), &Sheets::changed);
    state().sheets().setGoalSheet(MachineSheet::makeNew());
    state().sheets().setGoalSheet(MachineSheet::makeNew());
    EXPECT_EQ(*told, 1);
    state().sheets().setGoalSheet(MachineSheet::edit("Billing"));
    EXPECT_EQ(*told, 2);
}

TEST_F(Demo, FinishingOnboardingGreetsTheWorkspace)
{
    state().sheets().setShowOnboarding(true);
    state().sheets().finishOnboarding("Acme");
    EXPECT_FALSE(state().sheets().showOnboarding());
    EXPECT_EQ(state().toast()->text, "Welcome to Acme");
    EXPECT_EQ(state().toast()->icon, "hand.wave.fill");
    state().sheets().setShowOnboarding(true);
    state().sheets().cancelOnboarding();
    EXPECT_FALSE(state().sheets().showOnboarding());
}

} // namespace
} // namespace statetest
