#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Compose/BriefReading.h>
#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <boost/json/serialize.hpp>

namespace statetest {
namespace {

ComposeDraft draftIn(std::string goal, std::string title, std::string body = {})
{
    ComposeDraft draft;
    draft.goal = std::move(goal);
    draft.title = std::move(title);
    draft.body = std::move(body);
    return draft;
}

class Submit : public StateFixture {
protected:
    // A live factory whose goal "Launch" works in one repository.
    livetest::FakeSocket liveWithRepo()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.goals[0].repos = {"acme/app"};
        return live(first);
    }

    boost::json::value lastSent(livetest::FakeSocket& socket, std::size_t count)
    {
        EXPECT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= count; }));
        const auto frames = sent(socket);
        return frames.size() >= count ? frames[count - 1] : boost::json::value();
    }
};

struct TitleCase {
    const char* name;
    std::string title;
    bool refused;
};

class TitleCheck : public Submit, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCheck, RefusesOnlyABlankTitleAndKeepsTheDraft)
{
    state().composer().startCompose();
    state().composer().setDraft(draftIn("goal-auth", GetParam().title, "Brief"));
    state().composer().submitDraft(false);
    if (GetParam().refused) {
        EXPECT_EQ(state().toast()->text, "Give the task a title first");
        EXPECT_TRUE(state().composer().isComposing());
        EXPECT_EQ(state().composer().draft().title, GetParam().title);
    } else {
        EXPECT_FALSE(state().composer().isComposing());
    }
}

INSTANTIATE_TEST_SUITE_P(Submit, TitleCheck,
                         ::testing::Values(TitleCase{"spaces", "   \t ", true}, TitleCase{"empty", "", true},
                                           TitleCase{"lineBreaksAreNoWhiteSpaceHere", "\n\n", false}, TitleCase{"words", "Ship it", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Demo -----------------------------------------------------------------------------------------------------

TEST_F(Submit, ADemoDraftInAGoalWithoutTasksStartsTheNewNumbering)
{
    state().composer().setDraft(draftIn("Empty goal", "First"));
    state().composer().submitDraft(false);
    EXPECT_NE(state().taskSource().task("NEW-1"), nullptr);
    state().composer().setDraft(draftIn("Empty goal", "Second"));
    state().composer().submitDraft(false);
    ASSERT_NE(state().taskSource().task("NEW-2"), nullptr);
    EXPECT_EQ(state().toast()->text, "NEW-2 saved as a draft");
    EXPECT_EQ(state().taskSource().task("NEW-2")->state, TaskState::drafting);
    EXPECT_EQ(state().navigation().focusedTask(), "NEW-2");
    EXPECT_EQ(appDefaults().string("lastTaskGoal.mockup"), "Empty goal");
}

TEST_F(Submit, ADemoDraftSentToPlanningGoesToTheLeastBusyAgent)
{
    std::vector<ZezuzozTask> none;
    state().setTasks(none);
    const auto& agents = ZezuzozData::agents();
    ASSERT_GE(agents.size(), 2u);
    state().composer().setDraft(draftIn("G", "One", "  Brief  "));
    state().composer().submitDraft(true);
    const ZezuzozTask* first = state().taskSource().task("NEW-1");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->agent);
    EXPECT_EQ(first->agent->name, agents[0].name);
    EXPECT_EQ(first->state, TaskState::planning);
    EXPECT_EQ(first->brief, "Brief");
    EXPECT_EQ(first->spec, "  Brief  ");
    EXPECT_EQ(first->activity.front().text, "Created and handed to " + agents[0].name + " for planning");
    EXPECT_EQ(state().toast()->text, "NEW-1 created · " + agents[0].name + " is drafting a plan");
    state().composer().setDraft(draftIn("G", "Two"));
    state().composer().submitDraft(true);
    EXPECT_EQ(state().taskSource().task("NEW-2")->agent->name, agents[1].name);
}

// The composer's risk preview and the created task's assessment give the same level: the task takes
// the areas, the done-when list and the summary the composer read from the brief.
TEST_F(Submit, TheCreatedTaskHasTheRiskTheComposerPreviewed)
{
    struct Case {
        const char* name;
        std::string body;
        RiskLevel level;
    };
    const std::vector<Case> cases{
        {"auth", "Rotate the session tokens on sign-in.\n\n## Done when\n- Old tokens stop working", RiskLevel::high},
        {"migration", "Add a migration for the new table.", RiskLevel::medium},
        {"nothing sensitive", "Tidy the footer links.", RiskLevel::low},
    };
    for (const Case& row : cases) {
        std::vector<ZezuzozTask> none;
        state().setTasks(none);
        const BriefReading reading(row.body, ZezuzozData::people(state().liveData()));
        const RiskLevel previewed = ReadingPanel::areaLevel(state().policyInForce(), reading.areas);
        state().composer().setDraft(draftIn("G", "Task", row.body));
        state().composer().submitDraft(true);
        const ZezuzozTask* made = state().taskSource().task("NEW-1");
        ASSERT_NE(made, nullptr) << row.name;
        const std::optional<RiskAssessment> assessed = state().operations().risk(*made);
        ASSERT_TRUE(assessed) << row.name;
        EXPECT_EQ(assessed->level, previewed) << row.name;
        EXPECT_EQ(assessed->level, row.level) << row.name;
        EXPECT_EQ(made->areas, reading.areas) << row.name;
        EXPECT_EQ(made->doneWhen.size(), reading.doneWhen.size()) << row.name;
        EXPECT_EQ(made->brief, reading.summary) << row.name;
    }
}

TEST_F(Submit, ADemoDraftFromANoteLinksTheNote)
{
    const QUuid note = state().notesAndDocs().notes().front().id;
    state().composer().startCompose(std::nullopt, "From the note", "", note);
    const std::string goal = state().composer().draft().goal;
    state().composer().submitDraft(false);
    ASSERT_TRUE(state().navigation().focusedTask());
    EXPECT_EQ(state().notesAndDocs().notes().front().taskID, state().navigation().focusedTask());
}

class TaskFromRequest : public Submit, public ::testing::WithParamInterface<bool> {};

// The request a demo task answers is taken on as that task, so it leaves the new requests; its
// thread names the planning agent only when the task went to planning.
TEST_P(TaskFromRequest, AcceptsTheRequestAsTheNewTask)
{
    const bool sendToPlanning = GetParam();
    const int newBefore = state().demo().newIntake();
    state().demo().composeFromIntake("req-mobile-logout");
    state().composer().submitDraft(sendToPlanning);
    const std::optional<std::string> made = state().navigation().focusedTask();
    ASSERT_TRUE(made);
    const IntakeRequest* request = state().demo().intakeRequest("req-mobile-logout");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->status, IntakeStatus::accepted(*made));
    EXPECT_EQ(state().demo().newIntake(), newBefore - 1);
    const std::string said = request->thread.back().text;
    EXPECT_TRUE(said.starts_with("Tracking this as " + *made + ".")) << said;
    const ZezuzozTask* task = state().taskSource().task(*made);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->agent.has_value(), sendToPlanning);
    if (task->agent)
        EXPECT_NE(said.find(task->agent->name + " is planning it"), std::string::npos) << said;
    else
        EXPECT_EQ(said.find("is planning it"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Submit, TaskFromRequest, ::testing::Values(true, false),
    [](const auto& row) { return std::string(row.param ? "toPlanning" : "asDraft"); });

TEST_F(Submit, SendingBringsTheParkedDraftBack)
{
    state().composer().syncUnsentDraft();
    state().composer().setDraft(draftIn("goal-auth", "Aside"));
    state().composer().startCompose(std::nullopt, "Now");
    state().composer().submitDraft(false);
    EXPECT_EQ(state().composer().draft().title, "Aside");
    EXPECT_FALSE(state().composer().parkedDraft());
    EXPECT_FALSE(appDefaults().contains("unsentDraft.mockup.parked"));
}

// Live --------------------------------------------------------------------------------------------------------

TEST_F(Submit, ALiveDraftIsSentAsOneExactMessage)
{
    livetest::FakeSocket socket = liveWithRepo();
    ComposeDraft draft = draftIn("g1", "  Ship it \n", "\n  The brief  \n");
    draft.agent = "codex";
    draft.repo = "acme/app";
    draft.shareable = true;
    draft.tickets = {TicketLink{TicketLink::System::jira, "ACME-1", "Pay", "Open", 3, true}};
    state().composer().startCompose();
    state().composer().setDraft(draft);
    state().composer().submitDraft(true);
    EXPECT_EQ(lastSent(socket, 2),
              livetest::json(R"({"type":"task.create","goal":"g1","title":"Ship it \n","brief":"The brief","shareable":true,"plan":true,)"
                             R"("tickets":[{"system":"Jira","key":"ACME-1","title":"Pay","status":"Open","asContext":true}],"agent":"codex","repo":"acme/app"})"));
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_TRUE(state().composer().draft().isEmpty());
    EXPECT_EQ(state().toast()->text, "Sent to planning");
    EXPECT_EQ(state().navigation().destination(), Destination::goal("g1"));
    EXPECT_EQ(state().composer().assignee(draft).name, LiveAdapter::role("planner").name);
}

TEST_F(Submit, ARepositoryOutsideTheGoalIsDroppedAndAnEmptyBriefIsTheTitle)
{
    livetest::FakeSocket socket = liveWithRepo();
    ComposeDraft draft = draftIn("g1", "Title only", "   ");
    draft.repo = "acme/other";
    state().composer().setDraft(draft);
    state().composer().submitDraft(false);
    EXPECT_EQ(lastSent(socket, 2), livetest::json(R"({"type":"task.create","goal":"g1","title":"Title only","brief":"Title only",)"
                                                  R"("shareable":false,"plan":false,"tickets":[]})"));
    EXPECT_EQ(state().toast()->text, "Saved as a draft");
}

TEST_F(Submit, ALiveDraftInAGoalTheFactoryLacksIsRefused)
{
    livetest::FakeSocket socket = live();
    state().composer().startCompose();
    state().composer().setDraft(draftIn("Nowhere", "Task"));
    state().composer().submitDraft(false);
    EXPECT_EQ(state().toast()->text, "Pick a goal first");
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(sent(socket).size(), 1u);
}

// No success toast for what did not go out, and nothing typed is lost.
TEST_F(Submit, OfflineTheDraftStaysAsTypedAndNoSuccessIsShown)
{
    livetest::FakeSocket socket = live();
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    state().composer().startCompose();
    state().composer().setDraft(draftIn("g1", "Keep me", "Typed brief"));
    state().composer().submitDraft(true);
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().title, "Keep me");
    EXPECT_EQ(state().composer().draft().body, "Typed brief");
    EXPECT_FALSE(appDefaults().contains("lastTaskGoal." + client().serverKey()));
}

TEST_F(Submit, ATaskTheSocketFailedToSendComesBackAsTheDraft)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", "Lost in transit", "Brief"));
    state().composer().submitDraft(false);
    const boost::json::value frame = lastSent(socket, 2);
    const auto message = Wire::decodeJSON<Wire::ClientMessage>(boost::json::serialize(frame));
    ASSERT_TRUE(message);
    client().onSendFailed(*message);
    EXPECT_EQ(state().composer().draft().title, "Lost in transit");
    EXPECT_EQ(state().composer().draft().body, "Brief");
    EXPECT_EQ(state().toast()->text, "Couldn't send: the connection dropped");
}

// AI drafting --------------------------------------------------------------------------------------------------

TEST_F(Submit, InDemoModeDraftingWithAIDoesNothing)
{
    state().composer().setDraft(draftIn("goal-auth", "Idea"));
    state().composer().draftWithAI();
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_FALSE(state().toast());
}

struct IdeaCase {
    const char* name;
    std::string title;
    std::string body;
    std::optional<std::string> idea;
};

class AIDraftIdea : public Submit, public ::testing::WithParamInterface<IdeaCase> {};

TEST_P(AIDraftIdea, IsTheTrimmedTitleAndBrief)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", GetParam().title, GetParam().body));
    state().composer().draftWithAI();
    if (!GetParam().idea) {
        EXPECT_EQ(state().toast()->text, "Write a line or two about what you want first");
        EXPECT_FALSE(state().composer().aiDraftID());
        return;
    }
    ASSERT_TRUE(state().composer().aiDraftID());
    boost::json::object expected{{"type", "draft.start"}, {"id", *state().composer().aiDraftID()}, {"idea", *GetParam().idea}};
    EXPECT_EQ(lastSent(socket, 2), boost::json::value(expected));
}

INSTANTIATE_TEST_SUITE_P(Submit, AIDraftIdea,
                         ::testing::Values(IdeaCase{"titleOnly", "  Faster login ", "", "Faster login"},
                                           IdeaCase{"both", "Faster login", "\nUnder a second\n", "Faster login\n\nUnder a second"},
                                           IdeaCase{"blank", "   ", "\n\n", std::nullopt}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Submit, AReadyAIDraftIsCopiedOnceWithItsCriteria)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", "Faster login"));
    state().composer().draftWithAI();
    const std::string id = *state().composer().aiDraftID();
    Wire::Draft record;
    record.id = id;
    record.state = Wire::DraftState::ready;
    record.goal = "g2";
    record.title = "Sign in under a second";
    record.brief = "Cache the session.";
    record.doneWhen = {"Cold sign-in under 1 s", "No extra requests"};
    deliver(socket, Wire::ServerToClientDraftUpdated{record}, [&] { return client().drafts().contains(id); });
    EXPECT_TRUE(state().composer().aiDraftPending());
    state().composer().applyAIDraft();
    EXPECT_EQ(state().composer().draft().goal, "g2");
    EXPECT_TRUE(state().composer().draft().goalChosen);
    EXPECT_EQ(state().composer().draft().title, "Sign in under a second");
    EXPECT_EQ(state().composer().draft().body, "Cache the session.\n\n## Done when\n- [ ] Cold sign-in under 1 s\n- [ ] No extra requests");
    EXPECT_FALSE(state().composer().aiDraftPending());
    ComposeDraft edited = state().composer().draft();
    edited.title = "Edited by hand";
    state().composer().setDraft(edited);
    state().composer().applyAIDraft();
    EXPECT_EQ(state().composer().draft().title, "Edited by hand") << "a ready result was copied twice";
}

// A request the factory has not answered yet may already be running there, so it is cancelled too;
// one that waits for a goal is only forgotten.
TEST_F(Submit, CancellingARunningOrUnansweredAIDraftTellsTheFactory)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", "Idea"));
    state().composer().draftWithAI();
    const std::string unanswered = *state().composer().aiDraftID();
    state().composer().cancelAIDraft();
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(lastSent(socket, 3), boost::json::value(boost::json::object{{"type", "draft.cancel"}, {"id", unanswered}}));

    state().composer().draftWithAI();
    const std::string running = *state().composer().aiDraftID();
    Wire::Draft record;
    record.id = running;
    record.state = Wire::DraftState::reading;
    deliver(socket, Wire::ServerToClientDraftUpdated{record}, [&] { return client().drafts().contains(running); });
    state().composer().cancelAIDraft();
    EXPECT_EQ(lastSent(socket, 5), boost::json::value(boost::json::object{{"type", "draft.cancel"}, {"id", running}}));

    state().composer().draftWithAI();
    const std::string waiting = *state().composer().aiDraftID();
    record.id = waiting;
    record.state = Wire::DraftState::needsGoal;
    deliver(socket, Wire::ServerToClientDraftUpdated{record}, [&] { return client().drafts().contains(waiting); });
    state().composer().cancelAIDraft();
    state().composer().draftWithAI();
    EXPECT_EQ(lastSent(socket, 7).as_object().at("type"), "draft.start") << "a draft waiting for a goal was cancelled at the factory";
}

TEST_F(Submit, ContinuingWithAGoalSendsItsId)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", "Idea"));
    state().composer().draftWithAI();
    state().composer().continueAIDraft("g2");
    boost::json::object expected{{"type", "draft.goal"}, {"id", *state().composer().aiDraftID()}, {"goal", "g2"}};
    EXPECT_EQ(lastSent(socket, 3), boost::json::value(expected));
    EXPECT_EQ(state().composer().draft().goal, "g2");
    state().composer().continueAIDraft("Nowhere");
    EXPECT_EQ(state().composer().draft().goal, "g2");
}

TEST_F(Submit, AFailedAIDraftIsDroppedWhenTheComposerCloses)
{
    livetest::FakeSocket socket = live();
    state().composer().setDraft(draftIn("g1", "Idea"));
    state().composer().draftWithAI();
    const std::string id = *state().composer().aiDraftID();
    Wire::Draft record;
    record.id = id;
    record.state = Wire::DraftState::failed;
    deliver(socket, Wire::ServerToClientDraftUpdated{record}, [&] { return client().drafts().contains(id); });
    EXPECT_TRUE(state().composer().aiDraftPending());
    state().composer().cancelCompose();
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(state().composer().draft().title, "Idea");
}

} // namespace
} // namespace statetest
