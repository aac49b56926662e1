#include "ClientFixture.h"

namespace livetest {
namespace {

using Phase = ZezuzozClient::Phase;

class ClientSending : public ClientFixture {
protected:
    // Brings the client live, then offline: the socket dropped and a reconnect waits.
    void goOffline(Wire::ServerToClientSnapshot first = snapshot())
    {
        FakeSocket socket = goLive(std::move(first));
        socket.drop();
        ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
    }

    // The last frame the socket received once it holds `count` frames.
    boost::json::value frameNumber(const FakeSocket& socket, std::size_t count)
    {
        EXPECT_TRUE(waitUntil([&] { return sent(socket).size() >= count; })) << "only " << sent(socket).size() << " frames";
        const auto frames = sent(socket);
        return frames.size() >= count ? frames[count - 1] : boost::json::value();
    }

    std::vector<Wire::ClientMessage> refused;
};

struct ActionCase {
    const char* name;
    std::function<void(ZezuzozClient&)> act;
    const char* expected;
};

class LiveActions : public ClientSending, public ::testing::WithParamInterface<ActionCase> {};

// The exact message arrives at the factory: the subscription first, then the action.
TEST_P(LiveActions, ArriveAsTheirExactJSON)
{
    FakeSocket socket = goLive();
    GetParam().act(client());
    EXPECT_EQ(frameNumber(socket, 2), json(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Client, LiveActions,
    ::testing::Values(
        ActionCase{"renameDoc", [](ZezuzozClient& c) { c.renameDoc("d1", "New"); }, R"({"type":"doc.rename","id":"d1","title":"New"})"},
        ActionCase{"moveDocOut", [](ZezuzozClient& c) { c.moveDoc("d1", std::nullopt); }, R"({"type":"doc.move","id":"d1"})"},
        ActionCase{"archiveDoc", [](ZezuzozClient& c) { c.archiveDoc("d1", true); }, R"({"type":"doc.archive","id":"d1","archived":true})"},
        ActionCase{"docCommand", [](ZezuzozClient& c) { c.sendDocCommand(R"({"type":"doc.resolve","doc":"d1","thread":"th1"})"); },
                   R"({"type":"doc.resolve","doc":"d1","thread":"th1"})"},
        ActionCase{"follow", [](ZezuzozClient& c) { c.follow("g2", false); }, R"({"type":"goal.follow","id":"g2","following":false})"},
        ActionCase{"scout", [](ZezuzozClient& c) { c.scout("g1"); }, R"({"type":"goal.scout","goal":"g1"})"},
        ActionCase{"releaseMerges", [](ZezuzozClient& c) { c.releaseMerges("acme/app"); }, R"({"type":"repos.releaseMerges","repo":"acme/app"})"},
        ActionCase{"openSession", [](ZezuzozClient& c) { c.openSession("m1", "claude", "~"); },
                   R"({"type":"session.open","machine":"m1","agent":"claude","cwd":"~","cols":120,"rows":36})"},
        ActionCase{"sendText", [](ZezuzozClient& c) { c.sendInput("m1", "s1", Wire::SessionInputText{"hi"}); },
                   R"({"type":"session.sendInput","machine":"m1","id":"s1","input":{"type":"text","text":"hi"}})"},
        ActionCase{"view", [](ZezuzozClient& c) { c.view("t1"); }, R"({"type":"presence","viewing":"t1"})"},
        ActionCase{"checkLog", [](ZezuzozClient& c) { c.review().loadCheckLog({"t1", "build"}); }, R"({"type":"task.checkLog","id":"t1","check":"build"})"},
        ActionCase{"fetchTask", [](ZezuzozClient& c) { c.fetchTask("t7"); }, R"({"type":"task.get","id":"t7"})"},
        ActionCase{"taskMerge", [](ZezuzozClient& c) { c.send(Wire::ClientMessageTaskMerge{"t1"}); }, R"({"type":"task.merge","id":"t1"})"}),
    [](const auto& row) { return std::string(row.param.name); });

struct OfflineCase {
    const char* name;
    Wire::ClientMessage message;
    bool reported;
};

class OfflineMessages : public ClientSending, public ::testing::WithParamInterface<OfflineCase> {};

// Nothing is queued: offline, every kind is dropped, and all but the quiet ones are reported.
TEST_P(OfflineMessages, AreRefusedAndOnlyTheLoudOnesReported)
{
    goOffline();
    client().onRefused = [this](const Wire::ClientMessage& message) { refused.push_back(message); };
    EXPECT_FALSE(client().send(GetParam().message));
    EXPECT_EQ(refused.size(), GetParam().reported ? 1u : 0u);
    if (GetParam().reported) {
        EXPECT_EQ(refused.front(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Client, OfflineMessages,
    ::testing::Values(OfflineCase{"taskMerge", Wire::ClientMessageTaskMerge{"t1"}, true},
                      OfflineCase{"docRename", Wire::ClientMessageDocRename{"d1", "x"}, true},
                      OfflineCase{"taskGet", Wire::ClientMessageTaskGet{"t1"}, false},
                      OfflineCase{"presence", Wire::ClientMessagePresence{"t1"}, false},
                      OfflineCase{"subscribeEvents", Wire::ClientMessageSessionSubscribeEvents{"m1", "s1"}, false},
                      OfflineCase{"unsubscribeEvents", Wire::ClientMessageSessionUnsubscribeEvents{"m1", "s1"}, false},
                      OfflineCase{"checkLog", Wire::ClientMessageTaskCheckLog{"t1", "build"}, false},
                      OfflineCase{"statsGet", Wire::ClientMessageStatsGet{}, false},
                      OfflineCase{"reportGet", Wire::ClientMessageReportGet{1, 2}, false},
                      OfflineCase{"tasksOlder", Wire::ClientMessageTasksOlder{}, false},
                      OfflineCase{"subscribe", Wire::ClientMessageSubscribe{}, false},
                      OfflineCase{"docThreads", Wire::ClientMessageDocThreads{"d1"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Changes shown before the factory answers are taken back when their message cannot go out.
TEST_F(ClientSending, OptimisticChangesRollBackWhenRefused)
{
    Wire::ServerToClientSnapshot first = snapshot();
    Wire::Recurring run;
    run.id = "r1";
    run.goal = "g1";
    first.recurring = std::vector<Wire::Recurring>{run};
    first.follows = {Wire::GoalFollow{"g1", true}};
    first.policy.maxFiles = 10;
    goOffline(first);

    client().follow("g1", false);
    client().deleteRecurring("r1");
    Wire::RiskPolicy stricter = first.policy;
    stricter.maxFiles = 3;
    client().sendPolicy(stricter);

    EXPECT_TRUE(client().follows().at("g1"));
    EXPECT_TRUE(client().recurring().contains("r1"));
    EXPECT_EQ(client().policyRecord()->maxFiles, 10u);
}

TEST_F(ClientSending, OptimisticChangesShowAtOnceWhileLive)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.follows = {Wire::GoalFollow{"g1", true}};
    FakeSocket socket = goLive(first);
    client().follow("g1", false);
    EXPECT_FALSE(client().follows().at("g1"));
    EXPECT_FALSE(client().isFollowing(*client().goalRecord("g1")));
    EXPECT_EQ(frameNumber(socket, 2), json(R"({"type":"goal.follow","id":"g1","following":false})"));
}

// A task action's expected result is taken back when its message cannot go out.
TEST_F(ClientSending, ATaskActionShowsAtOnceAndIsTakenBackWhenRefused)
{
    FakeSocket socket = goLive();
    EXPECT_TRUE(client().act("t1", [](ZezuzozTask& task) { task.effort = "big"; }, Wire::ClientMessageTaskMerge{"t1"}));
    EXPECT_EQ(client().factoryTasks().front().effort, "big");
    EXPECT_EQ(frameNumber(socket, 2), json(R"({"type":"task.merge","id":"t1"})"));

    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
    client().onRefused = [this](const Wire::ClientMessage& message) { refused.push_back(message); };
    EXPECT_FALSE(client().act("t2", [](ZezuzozTask& task) { task.effort = "small"; }, Wire::ClientMessageTaskMerge{"t2"}));
    EXPECT_FALSE(client().factoryTasks().at(1).effort);
    EXPECT_EQ(refused.size(), 1u);
}

// The doc editor's page never receives the bearer token.
TEST_F(ClientSending, TheDocEditorPageCarriesNoToken)
{
    EXPECT_FALSE(client().docEmbedURL());
    signIn();
    const auto embed = client().docEmbedURL();
    ASSERT_TRUE(embed);
    EXPECT_EQ(*embed, factory.baseUrl() + "/app/docs/embed");
    EXPECT_EQ(embed->find(memberToken), std::string::npos);
}

// Goals are named by id: a goal that is not held is never followed or scouted by a guess.
TEST_F(ClientSending, UnknownGoalsAreNeverSentFor)
{
    FakeSocket socket = goLive();
    client().follow("nope", true);
    client().scout("nope");
    client().view("t2");
    EXPECT_EQ(frameNumber(socket, 2), json(R"({"type":"presence","viewing":"t2"})"));
}

TEST_F(ClientSending, DocCommandsOutsideTheEditorsKindsAreDropped)
{
    goLive();
    client().onRefused = [this](const Wire::ClientMessage& message) { refused.push_back(message); };
    EXPECT_FALSE(client().sendDocCommand(R"({"type":"doc.create","title":"x"})"));
    EXPECT_FALSE(client().sendDocCommand(R"({"title":"x"})"));
    EXPECT_FALSE(client().sendDocCommand(R"({"type":"doc.resolve"})"));
    EXPECT_FALSE(client().sendDocCommand("not json"));
    EXPECT_TRUE(refused.empty());
}

TEST_F(ClientSending, OlderTasksArePagedOneRequestAtATime)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.tallies = std::vector<Wire::GoalTally>{Wire::GoalTally{"g1", 3, 1, 0, 4}};
    FakeSocket socket = goLive(first);
    client().loadOlder("g1");
    client().loadOlder("g1");
    EXPECT_EQ(frameNumber(socket, 2), json(R"({"type":"tasks.older","goal":"g1","limit":50})"));
    EXPECT_TRUE(client().feed().loadingOlder().contains("g1"));
    EXPECT_FALSE(waitUntil([&] { return sent(socket).size() > 2; }, 300ms));
}

TEST_F(ClientSending, ADayReportCoversOneLocalDay)
{
    FakeSocket socket = goLive();
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
    client().requestReport(std::chrono::system_clock::time_point(std::chrono::milliseconds(noon.toMSecsSinceEpoch())));
    const auto report = frameNumber(socket, 2).as_object();
    EXPECT_EQ(report.at("since").to_number<std::int64_t>(), QDate(2026, 3, 10).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(report.at("until").to_number<std::int64_t>(), QDate(2026, 3, 11).startOfDay().toMSecsSinceEpoch());
}

} // namespace
} // namespace livetest
