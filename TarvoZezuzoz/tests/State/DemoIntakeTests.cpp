// The intake operations in both modes: the demo's sample requests change here and the replies are
// imitated; signed in, each action is one message to the factory and nothing changes locally.

#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace {

using namespace statetest;

class Intake : public StateFixture {
protected:
    const IntakeRequest& request(std::string_view id)
    {
        const IntakeRequest* found = state().demo().intakeRequest(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
};

TEST_F(Intake, TheSampleListCountsItsNewRequests)
{
    EXPECT_EQ(state().demo().newIntake(), 2);
    EXPECT_EQ(state().demo().intakeRequest("req-nothing"), nullptr);
    state().demo().setIntake({});
    EXPECT_EQ(state().demo().newIntake(), 0);
}

TEST_F(Intake, AskingPostsAtOnceAndTheRequesterAnswersLater)
{
    const std::size_t before = request("req-mobile-logout").thread.size();
    EXPECT_FALSE(state().demo().askInThread("req-mobile-logout", ""));
    EXPECT_EQ(request("req-mobile-logout").thread.size(), before);

    EXPECT_TRUE(state().demo().askInThread("req-mobile-logout", "Which build?"));
    EXPECT_TRUE(state().demo().askInThread("req-mobile-logout", "Android too?"));
    EXPECT_EQ(request("req-mobile-logout").status, IntakeStatus::clarifying());
    EXPECT_EQ(request("req-mobile-logout").thread.size(), before + 2);
    clock.advance(DemoOrganisation::replyDelay - 1ms);
    EXPECT_EQ(request("req-mobile-logout").thread.size(), before + 2);
    clock.advance(1ms);
    // Each question gets its own answer.
    EXPECT_EQ(request("req-mobile-logout").thread.size(), before + 4);
    EXPECT_EQ(request("req-mobile-logout").status, IntakeStatus::newRequest());
    EXPECT_TRUE(request("req-mobile-logout").gaps.empty());
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, ZezuzozData::requesterB().firstName() + " replied in Slack #tarvo-requests");
    EXPECT_EQ(state().toast()->icon, "bubble.left.fill");
}

TEST_F(Intake, AttachingInDemoModeLinksTheTicketsToTheTask)
{
    state().demo().attachIntake("req-invoice-pdf", "BIL-91");
    const ZezuzozTask* task = state().taskSource().task("BIL-91");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->tickets.size(), 5u);
    EXPECT_TRUE(task->activity.front().text.starts_with("Linked SUP-1182, SUP-1190, SUP-1194 from "));
    EXPECT_EQ(request("req-invoice-pdf").status, IntakeStatus::accepted("BIL-91"));
    EXPECT_EQ(state().toast()->text, "Linked 3 tickets to BIL-91");

    // A task no one has: the request is still accepted.
    state().demo().attachIntake("req-mobile-logout", "NOPE-1");
    EXPECT_EQ(request("req-mobile-logout").status, IntakeStatus::accepted("NOPE-1"));
}

TEST_F(Intake, DecliningAndAcceptingInDemoMode)
{
    state().demo().declineIntake("req-public-rate-limits");
    EXPECT_EQ(request("req-public-rate-limits").status, IntakeStatus::declined());
    EXPECT_FALSE(state().toast());
    state().demo().acceptIntake("req-invoice-pdf", "BIL-99", std::nullopt);
    EXPECT_EQ(request("req-invoice-pdf").status, IntakeStatus::accepted("BIL-99"));
    state().demo().declineIntake("req-nothing");
}

TEST_F(Intake, ComposingFromARequestDraftsItsTask)
{
    state().demo().composeFromIntake("req-mobile-logout");
    const ComposeDraft& draft = state().composer().draft();
    EXPECT_EQ(draft.title, "iOS app logs people out after about an hour in the background");
    EXPECT_EQ(draft.tickets.size(), 2u);
    EXPECT_EQ(draft.intakeID, "req-mobile-logout");
    EXPECT_TRUE(draft.shareable);
    EXPECT_NE(draft.body.find("MOB-231"), std::string::npos);
    EXPECT_EQ(draft.body.find("On it."), std::string::npos) << "the bot's reply is not the requester's ask";
}

TEST_F(Intake, ARefusedComposerLeavesTheOpenDraftAlone)
{
    state().composer().startCompose(std::nullopt, "First");
    state().composer().startCompose(std::nullopt, "Second");
    ASSERT_TRUE(state().composer().parkedDraft());
    state().demo().composeFromIntake("req-mobile-logout");
    EXPECT_EQ(state().composer().draft().title, "Second");
    EXPECT_FALSE(state().composer().draft().intakeID) << "an unrelated draft was tied to the request";
    EXPECT_TRUE(state().composer().draft().tickets.empty());
}

TEST_F(Intake, TogglingATicketFlipsItsContextInDemoMode)
{
    const auto asContext = [this] {
        const ZezuzozTask* task = state().taskSource().task("ATL-160");
        return std::ranges::find(task->tickets, "SALES-77", &TicketLink::key)->asContext;
    };
    ASSERT_TRUE(asContext());
    state().demo().toggleTicketContext("ATL-160", "SALES-77");
    EXPECT_FALSE(asContext());
    state().demo().toggleTicketContext("ATL-160", "SALES-77");
    EXPECT_TRUE(asContext());
    state().demo().toggleTicketContext("ATL-160", "NOPE-1");
    state().demo().toggleTicketContext("NOPE-1", "SALES-77");
    EXPECT_TRUE(asContext());
}

TEST_F(Intake, SignedInEachActionIsOneMessageAndNothingChangesHere)
{
    livetest::FakeSocket socket = live();
    EXPECT_FALSE(state().demo().canToggleTicketContext());
    state().demo().attachIntake("req-1", "t1");
    state().demo().declineIntake("req-1");
    EXPECT_TRUE(state().demo().askInThread("req-1", "Which build?"));
    EXPECT_FALSE(state().demo().askInThread("req-1", ""));
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 4; }));
    const std::vector<boost::json::value> messages = sent(socket);
    EXPECT_EQ(messages[1], livetest::json(R"({"type":"intake.attach","id":"req-1","task":"t1"})"));
    EXPECT_EQ(messages[2], livetest::json(R"({"type":"intake.decline","id":"req-1"})"));
    EXPECT_EQ(messages[3], livetest::json(R"({"type":"intake.ask","id":"req-1","text":"Which build?"})"));
    EXPECT_FALSE(state().toast());
    clock.advance(DemoOrganisation::replyDelay);
    EXPECT_EQ(sent(socket).size(), 4u);
}

TEST_F(Intake, SignedInButOfflineAQuestionIsRefusedAndReportedAsNotSent)
{
    livetest::FakeSocket socket = live();
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    EXPECT_FALSE(state().demo().askInThread("req-1", "Which build?")) << "the reply field would be emptied of a question never sent";
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
}

} // namespace
