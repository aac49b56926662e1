#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>

#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class SessionDriving : public TaskActionFixture {
protected:
    void SetUp() override
    {
        auto building = sampleTask("ATL-7", TaskState::building);
        building.agent = Agent{"Tarvo-4", {}, false, std::nullopt, false};
        auto asking = sampleTask("ATL-8", TaskState::planning);
        asking.agent = building.agent;
        asking.needsYou = true;
        asking.question = "Which store?";
        asking.questionOptions = {"Redis", "Postgres"};
        useTasks({building, asking, sampleTask("ATL-9", TaskState::building)});
    }

    std::vector<TermLine> linesOf(const std::string& id)
    {
        const auto found = state().demo().sessionLines().find(id);
        return found == state().demo().sessionLines().end() ? std::vector<TermLine>{} : found->second;
    }

    static TermLine line(TermLine::Kind kind, std::string text) { return TermLine{TermLine::Text{kind, std::move(text)}}; }
};

using K = TermLine::Kind;

TEST_F(SessionDriving, TheWheelPassesToMeAndBackWithALineAndAnActivityEach)
{
    EXPECT_EQ(state().demo().driver("ATL-7"), SessionDriver::agent());
    state().demo().takeWheel("ATL-7");
    EXPECT_EQ(state().demo().driver("ATL-7"), SessionDriver::byPerson(ZezuzozData::me()));
    EXPECT_TRUE(state().demo().iDrive("ATL-7"));
    EXPECT_EQ(taskNamed("ATL-7").activity.front().text, "Took over the live session");
    EXPECT_EQ(taskNamed("ATL-7").activity.front().who, ZezuzozData::me().name);

    state().demo().handBack("ATL-7");
    EXPECT_EQ(state().demo().driver("ATL-7"), SessionDriver::agent());
    EXPECT_FALSE(state().demo().iDrive("ATL-7"));
    EXPECT_EQ(state().demo().sessionDrivers().count("ATL-7"), 1u);
    EXPECT_EQ(taskNamed("ATL-7").activity.front().text, "Handed the session back to Tarvo-4");
    EXPECT_EQ(linesOf("ATL-7"), (std::vector<TermLine>{
                                    line(K::system, "Linnea took the wheel · Tarvo-4 paused after its current tool call"),
                                    line(K::system, "Handed back to Tarvo-4 · it picks up from your last message")}));
}

TEST_F(SessionDriving, ANamesakeAtTheWheelIsNotMe)
{
    Agent namesake = ZezuzozData::me();
    namesake.github = "someone-else";
    Agent loginless = ZezuzozData::me();
    loginless.github.reset();
    for (const Agent& driver : {namesake, loginless}) {
        state().demo().setSessionDrivers({{"ATL-7", SessionDriver::byPerson(driver)}});
        EXPECT_FALSE(state().demo().iDrive("ATL-7")) << driver.github.value_or("no login");
    }
    state().demo().setSessionDrivers({{"ATL-7", SessionDriver::byPerson(ZezuzozData::me())}});
    EXPECT_TRUE(state().demo().iDrive("ATL-7"));
}

TEST_F(SessionDriving, ATaskWithoutAnAgentNamesAStandInAndAnUnknownIdStillGetsLines)
{
    state().demo().takeWheel("ATL-9");
    state().demo().handBack("ATL-9");
    EXPECT_EQ(linesOf("ATL-9"), (std::vector<TermLine>{
                                    line(K::system, "Linnea took the wheel · agent paused after its current tool call"),
                                    line(K::system, "Handed back to Agent · it picks up from your last message")}));
    state().demo().takeWheel("NOPE-1");
    EXPECT_EQ(linesOf("NOPE-1").size(), 1u);
    EXPECT_TRUE(state().demo().iDrive("NOPE-1"));
    EXPECT_EQ(state().taskSource().task("NOPE-1"), nullptr);
}

TEST_F(SessionDriving, ASentLineIsTrimmedAndAnsweredOnTheClock)
{
    state().demo().sendToSession("ATL-7", "   \t ");
    EXPECT_TRUE(linesOf("ATL-7").empty());
    EXPECT_EQ(clock.pendingCount(), 0u);

    state().demo().sendToSession("ATL-7", "  Why?  ");
    state().demo().sendToSession("ATL-7", "run the test\n");
    EXPECT_EQ(linesOf("ATL-7"), (std::vector<TermLine>{line(K::user, "Why?"), line(K::user, "run the test\n")}));
    clock.advance(SessionScript::replyDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(linesOf("ATL-7").size(), 2u);
    clock.advance(std::chrono::milliseconds(1));
    const auto lines = linesOf("ATL-7");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], line(K::assistant, SessionScript::reply("why?")));
    EXPECT_EQ(lines[3], line(K::assistant, "Running the full auth suite now instead of just the touched files."));
}

TEST_F(SessionDriving, AnsweringTakesTheQuestionAndTheFollowUpComesLater)
{
    state().demo().answerInSession("ATL-8", "Auto-provision them ");
    const ZezuzozTask& task = taskNamed("ATL-8");
    EXPECT_FALSE(task.question.has_value());
    EXPECT_FALSE(task.needsYou);
    EXPECT_EQ(task.detail, "Drafting plan");
    EXPECT_EQ(task.liveLog, "Planning with your answer: Auto-provision them ");
    EXPECT_EQ(task.activity.front().text, "Answered in the live session: Auto-provision them ");
    EXPECT_EQ(toastText(), "Answered ATL-8 from the session");
    EXPECT_EQ(state().toast()->icon, "terminal.fill");
    EXPECT_EQ(linesOf("ATL-8"), (std::vector<TermLine>{line(K::user, "Auto-provision them ")}));
    EXPECT_EQ(state().demo().driver("ATL-8"), SessionDriver::agent());

    clock.advance(SessionScript::replyDelay);
    EXPECT_EQ(linesOf("ATL-8"), (std::vector<TermLine>{line(K::user, "Auto-provision them "),
                                    line(K::assistant, "Got it. Updating step 4 so SAML users land in the default team, then I'll finish the plan."),
                                    TermLine{TermLine::Tool{"Update", "plan.md"}}}));
}

TEST_F(SessionDriving, TheTaskAnswerActionAnswersInTheSessionInDemo)
{
    EXPECT_TRUE(state().operations().answer("ATL-8", "Postgres"));
    EXPECT_EQ(linesOf("ATL-8"), (std::vector<TermLine>{line(K::user, "Postgres")}));
    clock.advance(SessionScript::replyDelay);
    EXPECT_EQ(linesOf("ATL-8")[1], line(K::assistant, SessionScript::answerFollowUp("Postgres")));
}

TEST_F(SessionDriving, SessionChangesAreToldOncePerChange)
{
    const auto told = count(state().demo(), &DemoOrganisation::sessionsChanged);
    state().demo().takeWheel("ATL-7");
    EXPECT_EQ(*told, 2);
    state().demo().sendToSession("ATL-7", " ");
    EXPECT_EQ(*told, 2);
}

TEST_F(SessionDriving, TheDriveStepTakesTheWheel)
{
    launch({"TarvoZezuzoz", "-actions", "drive:ATL-7"});
    SetUp();
    clock.advance(ScriptPlayer::stepPause);
    EXPECT_TRUE(state().demo().iDrive("ATL-7"));
}

} // namespace
} // namespace statetest
