#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Steering : public TaskActionFixture {
protected:
    static Wire::ReviewNote note(std::string path, std::uint32_t start, std::uint32_t end, std::string text)
    {
        Wire::ReviewNote note;
        note.path = std::move(path);
        note.start = start;
        note.end = end;
        note.snippet = "+ changed line";
        note.text = std::move(text);
        return note;
    }

    void fillReview(const std::string& id, std::vector<Wire::ReviewNote> notes, std::string summary)
    {
        std::vector<DraftNote> drafted;
        for (auto& each : notes)
            drafted.push_back({QUuid::createUuid(), std::move(each)});
        state().operations().reviewDraft(id)->setNotes(std::move(drafted));
        state().operations().reviewDraft(id)->setSummary(std::move(summary));
    }
};

// Live road -----------------------------------------------------------------------------------------

TEST_F(Steering, LiveSteeringCarriesTheInterruptChoice)
{
    goLiveWith();
    EXPECT_TRUE(state().operations().steer("t1", "Use the helper", true));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.steer","id":"t1","text":"Use the helper","interrupt":true})"));
    EXPECT_TRUE(state().operations().steer("t1", "Later is fine", false));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.steer","id":"t1","text":"Later is fine"})"));
}

TEST_F(Steering, LiveCommentsAndAnswers)
{
    goLiveWith();
    EXPECT_TRUE(state().operations().comment("t1", "Looks right", std::nullopt));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.comment","id":"t1","text":"Looks right"})"));
    EXPECT_TRUE(state().operations().comment("t1", "Agreed", "c-7"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.comment","id":"t1","text":"Agreed","replyTo":"c-7"})"));
    EXPECT_TRUE(state().operations().answer("t2", "Use Postgres"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.answer","id":"t2","text":"Use Postgres"})"));
}

TEST_F(Steering, LiveReviewSendsTrimmedSummaryAndEmptiesTheDraft)
{
    goLiveWith();
    fillReview("t1", {note("src/a.ts", 10, 12, "Rename this")}, "  ok \n");
    EXPECT_TRUE(state().operations().submitReview("t1"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.review","id":"t1","notes":[{"path":"src/a.ts","start":10,"end":12,)"
                                R"("side":"new","snippet":"+ changed line","text":"Rename this"}],"summary":"ok"})"));
    EXPECT_TRUE(state().operations().reviewDraft("t1")->notes().empty());
    EXPECT_EQ(toastText(), "Review sent: 1 comment");

    fillReview("t1", {note("a", 1, 1, "x"), note("b", 2, 2, "y")}, " \t ");
    EXPECT_TRUE(state().operations().submitReview("t1"));
    EXPECT_FALSE(sentOne().contains("summary"));
    EXPECT_EQ(toastText(), "Review sent: 2 comments");
}

// Whatever the person wrote stays when it did not go out: the offline toast shows, the review
// draft keeps its notes and summary, and the callers keep the composer's text.
TEST_F(Steering, OfflineNothingTheyWroteIsLost)
{
    goLiveWith();
    fillReview("t1", {note("src/a.ts", 3, 3, "Check the null case")}, "Mostly fine");
    dropConnection();
    EXPECT_FALSE(state().operations().steer("t1", "stop", false));
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_FALSE(state().operations().comment("t1", "hi", std::nullopt));
    EXPECT_FALSE(state().operations().answer("t1", "yes"));
    state().setToast(std::nullopt);
    EXPECT_FALSE(state().operations().submitReview("t1"));
    EXPECT_EQ(toastText(), "You're offline: not sent");
    ASSERT_EQ(state().operations().reviewDraft("t1")->notes().size(), 1u);
    EXPECT_EQ(state().operations().reviewDraft("t1")->summary(), "Mostly fine");
}

// A steer the factory turns down, naming its task in its answer, comes back to the task's composer
// ahead of anything typed since; one the factory took, its change request on the task, stays gone
// whatever the factory says of the task later.
TEST_F(Steering, ASteerTheFactoryTurnsDownComesBackToTheComposer)
{
    goLiveWith();
    const auto draft = [&] { return TaskComposerRules::draft(state().composer().composerDrafts(), "t1"); };
    // The factory answers with `reason`; returns once the client shows it.
    const auto refuse = [&](const std::string& reason) {
        reply(Wire::ServerToClientToast{"Nothing was sent to the agent of t1: " + reason, "t1"},
            [&] { return client().toast() && client().toast()->text.ends_with(reason); });
    };

    ASSERT_TRUE(state().operations().steer("t1", "Use the helper", false));
    sentOne();
    refuse("its agent is still starting");
    EXPECT_EQ(draft(), "Use the helper");

    state().composer().setComposerDrafts({});
    ASSERT_TRUE(state().operations().steer("t1", "Keep it short", false));
    sentOne();
    state().composer().setComposerDrafts(TaskComposerRules::withDraft({}, "t1", "And add tests"));
    refuse("it is not building");
    EXPECT_EQ(draft(), "Keep it short\n\nAnd add tests");

    state().composer().setComposerDrafts({});
    ASSERT_TRUE(state().operations().steer("t1", "Rename it", false));
    sentOne();
    Wire::Task taken = livetest::snapshot().tasks.front();
    taken.changes.push_back({"t1-steer-1", "tester", "Rename it", 1, std::nullopt, Wire::ChangeStatus::queued, std::nullopt});
    reply(Wire::ServerToClientTaskUpdated{taken}, [&] { return !state().taskSource().task("t1")->changeRequests.empty(); });
    refuse("its agent is done");
    EXPECT_EQ(draft(), "");
}

TEST_F(Steering, UnknownTasksGetNothing)
{
    goLiveWith();
    EXPECT_FALSE(state().operations().steer("nope", "x", false));
    EXPECT_FALSE(state().operations().comment("nope", "x", std::nullopt));
    EXPECT_FALSE(state().operations().answer("nope", "x"));
    EXPECT_TRUE(sentSinceLast().empty());
}

// Demo road -------------------------------------------------------------------------------------------

struct SteerRow {
    const char* name;
    TaskState state;
    bool interrupt;
    ChangeRequest::Status status;
    std::string timing;
};

class DemoSteer : public TaskActionFixture, public ::testing::WithParamInterface<SteerRow> {};

TEST_P(DemoSteer, RecordsAChangeRequestWithItsTiming)
{
    auto task = sampleTask("A-1", GetParam().state);
    task.agent = Agent{"Claude"};
    task.plan = {planStep("one", PlanStep::Progress::active)};
    useTasks({task});
    EXPECT_TRUE(state().operations().steer("A-1", "Smaller commits", GetParam().interrupt));
    ASSERT_EQ(state().demo().steering().at("A-1").size(), 1u);
    const auto& request = state().demo().steering().at("A-1").front();
    EXPECT_EQ(request.text, "Smaller commits");
    EXPECT_EQ(request.author.name, ZezuzozData::me().name);
    EXPECT_EQ(request.status, GetParam().status);
    EXPECT_EQ(request.timing, GetParam().timing);
    EXPECT_FALSE(request.anchor);
    EXPECT_EQ(toastText(), "");
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoSteer,
    ::testing::Values(SteerRow{"BuildingAtNextStep", TaskState::building, false, ChangeRequest::Status::queued, "Applies after step 1"},
                      SteerRow{"BuildingInterrupt", TaskState::building, true, ChangeRequest::Status::applying,
                               "Interrupting after the current edit"},
                      SteerRow{"PlanningInterrupt", TaskState::planning, true, ChangeRequest::Status::applying,
                               "Claude will fold this into the plan"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Steering, DemoCommentIsPostedByMe)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    EXPECT_TRUE(state().operations().comment("A-1", "Nice", "c-1"));
    const auto& posted = state().demo().postedComments().at("A-1").front();
    EXPECT_EQ(posted.text, "Nice");
    EXPECT_EQ(posted.replyTo, "c-1");
    EXPECT_TRUE(posted.id);
    EXPECT_FALSE(posted.anchor);
}

TEST_F(Steering, DemoReviewBecomesCommentsAndOneChangeRequest)
{
    useTasks({sampleTask("A-1", TaskState::reviewing)});
    fillReview("A-1", {note("src/a.ts", 10, 12, "Rename"), note("src/b.ts", 4, 4, "Guard")}, " Mostly fine ");
    EXPECT_TRUE(state().operations().submitReview("A-1"));
    const auto& comments = state().demo().postedComments().at("A-1");
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[0].anchor, "src/a.ts:L10–12");
    EXPECT_EQ(comments[0].text, "```diff\n+ changed line\n```\nRename");
    EXPECT_EQ(comments[1].anchor, "src/b.ts:L4");
    EXPECT_EQ(comments[2].anchor, "Review");
    EXPECT_EQ(comments[2].text, "Mostly fine");
    const auto& request = state().demo().steering().at("A-1").front();
    EXPECT_EQ(request.anchor, "Review · 2 comments");
    EXPECT_EQ(request.text, "Mostly fine\n1. src/a.ts:L10–12: Rename\n2. src/b.ts:L4: Guard");
    EXPECT_EQ(request.timing, "Sends A-1 back to Building");
    EXPECT_TRUE(state().operations().reviewDraft("A-1")->notes().empty());
}

TEST_F(Steering, AReviewWithoutLineCommentsDoesNothing)
{
    useTasks({sampleTask("A-1", TaskState::reviewing)});
    fillReview("A-1", {}, "Only a summary");
    EXPECT_FALSE(state().operations().submitReview("A-1"));
    EXPECT_TRUE(state().demo().postedComments().empty());
    EXPECT_EQ(state().operations().reviewDraft("A-1")->summary(), "Only a summary");
}

TEST_F(Steering, TheReviewDraftIsOneSharedObjectPerTask)
{
    EXPECT_EQ(state().operations().reviewDraft("A-1").get(), state().operations().reviewDraft("A-1").get());
    EXPECT_NE(state().operations().reviewDraft("A-1").get(), state().operations().reviewDraft("A-2").get());
}

TEST_F(Steering, DemoAnswerTakesTheQuestionIntoPlanning)
{
    auto task = sampleTask("A-1", TaskState::planning);
    task.question = "Which store?";
    task.needsYou = true;
    useTasks({task});
    EXPECT_TRUE(state().operations().answer("A-1", "Redis"));
    EXPECT_FALSE(taskNamed("A-1").question);
    EXPECT_FALSE(taskNamed("A-1").needsYou);
    EXPECT_EQ(taskNamed("A-1").liveLog, "Planning with your answer: Redis");
    EXPECT_EQ(taskNamed("A-1").activity.front().text, "Answered in the live session: Redis");
    EXPECT_EQ(toastText(), "Answered A-1 from the session");
}

} // namespace
} // namespace statetest
