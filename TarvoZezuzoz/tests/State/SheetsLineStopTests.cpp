// Stopping the line: what the picker offers and picks by itself, what a stop would hold, and the
// stop's live road against the fake factory (the exact messages, what is kept when it cannot go out).

#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/State/StopLineChoice.h>
#include <TarvoZezuzoz/State/Sheets.h>

namespace statetest {
namespace {

class LineStopTest : public StateFixture {
protected:
    // Two goals with repositories, an archived one, the organisation's repositories and one hold.
    static Wire::ServerToClientSnapshot organisation()
    {
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.goals[0].repo = "acme/api";
        first.goals[1].repos = {"acme/web", "acme/docs"};
        Wire::Goal old = livetest::goal("g3", "Old");
        old.repo = "acme/legacy";
        old.archived = true;
        first.goals.push_back(old);
        Wire::OrgRepo infra;
        infra.name = "acme/infra";
        Wire::OrgRepo api;
        api.name = "ACME/api";
        first.repos = {infra, api};
        first.mergeHolds = std::vector<Wire::MergeHold>{{"acme/docs", "flaky deploy", "mira", 0}};
        return first;
    }

    std::vector<boost::json::value> holdsSent(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(socket))
            if (const auto* object = frame.if_object(); object && object->at("type").as_string() == "repos.holdMerges")
                frames.push_back(frame);
        return frames;
    }
};

TEST_F(LineStopTest, InDemoModeNothingIsOfferedAndNothingStops)
{
    EXPECT_TRUE(state().sheets().stopLineOffered().empty());
    EXPECT_FALSE(state().sheets().stopLineChosen());
    state().sheets().setStopLineReason("incident");
    state().sheets().setShowsStopTheLine(true);
    EXPECT_FALSE(state().sheets().stopTheLine());
    EXPECT_TRUE(state().sheets().showsStopTheLine());
    EXPECT_EQ(state().sheets().stopLineReason(), "incident");
}

TEST_F(LineStopTest, TheGoalInViewComesFirstThenTheGoalsThenTheOrganisation)
{
    live(organisation());
    struct Row {
        const char* name;
        std::function<void()> look;
        std::vector<std::string> offered;
    };
    const std::vector<Row> rows{
        {"noGoalInView", [&] { state().setDestination(Destination(Destination::Kind::inbox)); },
         {"acme/api", "acme/web", "acme/docs", "acme/infra"}},
        {"goalPage", [&] { state().setDestination(Destination::goal("g2")); },
         {"acme/web", "acme/api", "acme/docs", "acme/infra"}},
        {"taskOfAGoal", [&] {
             state().setDestination(Destination(Destination::Kind::inbox));
             state().openFocus("t1");
         },
         {"acme/api", "acme/web", "acme/docs", "acme/infra"}},
    };
    for (const Row& row : rows) {
        row.look();
        EXPECT_EQ(state().sheets().stopLineOffered(), row.offered) << row.name;
        EXPECT_EQ(state().sheets().stopLineChosen(), LineStop::Target::ofRepo(row.offered.front())) << row.name;
    }
}

TEST_F(LineStopTest, APickedTargetWinsAndHeldRepositoriesAreLeftOut)
{
    live(organisation());
    struct Row {
        const char* name;
        std::optional<LineStop::Target> picked;
        std::vector<std::string> toHold;
    };
    const std::vector<Row> rows{
        {"firstOffered", std::nullopt, {"acme/api"}},
        {"allGoalRepos", LineStop::Target::allGoalRepos(), {"acme/api", "acme/web"}},
        {"heldAlready", LineStop::Target::ofRepo("ACME/DOCS"), {}},
        {"noLongerOffered", LineStop::Target::ofRepo("acme/gone"), {"acme/gone"}},
    };
    for (const Row& row : rows) {
        state().sheets().setStopLineTarget(row.picked);
        EXPECT_EQ(state().sheets().stopLineToHold(), row.toHold) << row.name;
    }
}

TEST_F(LineStopTest, ThePickerMarksHeldRepositoriesAndOffersEveryGoalRepoFromTwo)
{
    live(organisation());
    using Choice = StopLineChoice;
    using Target = LineStop::Target;
    EXPECT_EQ(state().sheets().stopLineChoices(), (std::vector<Choice>{{"acme/api", Target::ofRepo("acme/api")},
                                                               {"acme/web", Target::ofRepo("acme/web")},
                                                               {"acme/docs (on hold)", Target::ofRepo("acme/docs")},
                                                               {"acme/infra", Target::ofRepo("acme/infra")},
                                                               {"All goal repos (3)", Target::allGoalRepos()}}));
}

TEST_F(LineStopTest, WithOneGoalRepoThereIsNoAllGoalReposEntry)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.goals[0].repo = "acme/api";
    live(first);
    EXPECT_EQ(state().sheets().stopLineChoices(),
              (std::vector<StopLineChoice>{{"acme/api", LineStop::Target::ofRepo("acme/api")}}));
}

TEST_F(LineStopTest, AStopHoldsEveryRepositoryWithTheTrimmedReasonAndForgetsWhatWasTyped)
{
    livetest::FakeSocket socket = live(organisation());
    state().sheets().setShowsStopTheLine(true);
    state().sheets().setStopLineTarget(LineStop::Target::allGoalRepos());
    state().sheets().setStopLineReason("  Incident #42: bad deploy \n");
    EXPECT_TRUE(state().sheets().stopTheLine());
    ASSERT_TRUE(livetest::waitUntil([&] { return holdsSent(socket).size() >= 2; }));
    EXPECT_EQ(holdsSent(socket)[0], livetest::json(R"({"type":"repos.holdMerges","repo":"acme/api","reason":"Incident #42: bad deploy"})"));
    EXPECT_EQ(holdsSent(socket)[1], livetest::json(R"({"type":"repos.holdMerges","repo":"acme/web","reason":"Incident #42: bad deploy"})"));
    EXPECT_FALSE(state().sheets().showsStopTheLine());
    EXPECT_EQ(state().sheets().stopLineReason(), "");
    EXPECT_FALSE(state().sheets().stopLineTarget());
}

TEST_F(LineStopTest, ABadReasonOrNothingToHoldSendsNothingAndKeepsEverything)
{
    livetest::FakeSocket socket = live(organisation());
    struct Row {
        const char* name;
        std::string reason;
        std::optional<LineStop::Target> target;
    };
    const std::vector<Row> rows{
        {"blank", " \n ", std::nullopt},
        {"tooLong", std::string(201, 'x'), std::nullopt},
        {"heldAlready", "incident", LineStop::Target::ofRepo("acme/docs")},
    };
    for (const Row& row : rows) {
        state().sheets().setShowsStopTheLine(true);
        state().sheets().setStopLineReason(row.reason);
        state().sheets().setStopLineTarget(row.target);
        EXPECT_FALSE(state().sheets().stopTheLine()) << row.name;
        EXPECT_TRUE(state().sheets().showsStopTheLine()) << row.name;
        EXPECT_EQ(state().sheets().stopLineReason(), row.reason) << row.name;
        EXPECT_EQ(state().sheets().stopLineTarget(), row.target) << row.name;
    }
    state().sendAction(Wire::ClientMessageReposRefresh{});
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).back().at("type").as_string() == "repos.refresh"; }));
    EXPECT_TRUE(holdsSent(socket).empty());
}

TEST_F(LineStopTest, OfflineTheStopSaysSoOnceAndKeepsTheReasonAndTarget)
{
    livetest::FakeSocket socket = live(organisation());
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    state().sheets().setShowsStopTheLine(true);
    state().sheets().setStopLineTarget(LineStop::Target::allGoalRepos());
    state().sheets().setStopLineReason("incident");
    const auto toasts = count(&AppState::toastChanged);
    EXPECT_FALSE(state().sheets().stopTheLine());
    ASSERT_TRUE(state().toast());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
    EXPECT_EQ(*toasts, 1);
    EXPECT_TRUE(state().sheets().showsStopTheLine());
    EXPECT_EQ(state().sheets().stopLineReason(), "incident");
    EXPECT_EQ(state().sheets().stopLineTarget(), LineStop::Target::allGoalRepos());
}

// A second app signed in to the same factory as another member: what the first app stops shows there
// once the factory reports the holds, and lifting it there goes back as one release.
TEST_F(LineStopTest, TheLineStoppedInOneAppShowsInASecondApp)
{
    livetest::FakeSocket first = live(organisation());
    LiveData otherData;
    ZezuzozClient::Services services{defaults, keychain, transport, nullptr, std::make_unique<livetest::ManualTimers>(), [this] { return wallClock; },
                                     false, &otherData, &opener, folder("icons2"), folder("home2"), folder("tmp2")};
    ZezuzozClient otherClient(std::move(services));
    bool stored = false;
    otherClient.signIn(signInResult(std::string(memberToken), "mira"), [&](Keychain::Result<void> result) { stored = result.has_value(); });
    ASSERT_TRUE(livetest::waitUntil([&] { return stored; }));
    livetest::FakeSocket second = nextSocket();
    second.sendText(livetest::text(Wire::ServerToClient(organisation())));
    ASSERT_TRUE(livetest::waitUntil([&] { return otherClient.status().phase == ZezuzozClient::Phase::live; }));
    DefaultsStore otherBoard(folder("board2.ini"));
    DefaultsStore otherApp(folder("app2.ini"));
    AppState other(AppState::Services{otherBoard, otherApp, clock, otherData, otherClient});

    state().sheets().setStopLineTarget(LineStop::Target::ofRepo("acme/api"));
    state().sheets().setStopLineReason("Incident #42");
    ASSERT_TRUE(state().sheets().stopTheLine());
    ASSERT_TRUE(livetest::waitUntil([&] { return holdsSent(first).size() == 1; }));
    EXPECT_EQ(otherClient.feed().mergeHolds().size(), 1u) << "nothing shows before the factory reports it";

    Wire::ServerToClientMergeHoldsUpdated update;
    update.holds = {Wire::MergeHold{"acme/docs", "flaky deploy", "mira", 0}, Wire::MergeHold{"acme/api", "Incident #42", "tester", 0}};
    for (livetest::FakeSocket* socket : {&first, &second})
        socket->sendText(livetest::text(Wire::ServerToClient(update)));
    ASSERT_TRUE(livetest::waitUntil([&] { return otherClient.feed().mergeHolds().size() == 2; }));
    EXPECT_EQ(LineStop::pillLabel(otherClient.feed().mergeHolds()), "Line stopped · 2 repos");
    other.sheets().setStopLineTarget(LineStop::Target::ofRepo("ACME/API"));
    EXPECT_TRUE(other.sheets().stopLineToHold().empty()) << "held already, under any letters";

    otherClient.releaseMerges("acme/api");
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(second).back().at("type").as_string() == "repos.releaseMerges"; }));
    EXPECT_EQ(sent(second).back(), livetest::json(R"({"type":"repos.releaseMerges","repo":"acme/api"})"));
}

} // namespace
} // namespace statetest
