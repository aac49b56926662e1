#include "ClientFixture.h"

namespace livetest {
namespace {

using Phase = ZezuzozClient::Phase;
using Status = ZezuzozClient::Status;

class ClientConnection : public ClientFixture {};

TEST_F(ClientConnection, ConnectsWithTheBearerTokenAndGoesLiveOnTheSnapshot)
{
    signIn();
    FakeSocket socket = nextSocket();
    EXPECT_EQ(socket.upgrade().bearer(), std::string(memberToken));
    EXPECT_EQ(sent(socket).front(), json(R"({"type":"subscribe"})"));
    EXPECT_EQ(client().status().phase, Phase::awaitingSnapshot);
    EXPECT_FALSE(client().hasSnapshot());

    socket.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::live; }));
    EXPECT_TRUE(client().hasSnapshot());
    EXPECT_EQ(client().feed().tasks().size(), 2u);
    EXPECT_EQ(client().signedInMember()->login, "tester");
    EXPECT_EQ(client().org(), "acme");
    EXPECT_FALSE(client().reconnectingSince());
}

// Each drop waits longer, up to half a minute; the run of failures is dated from its first one and
// a snapshot ends it and starts the count again.
TEST_F(ClientConnection, ReconnectsWithBackOffAfterDrops)
{
    goLive();
    const auto firstFailure = wallClock;
    const std::vector<std::chrono::milliseconds> expected = {2s, 4s, 8s, 16s, 30s, 30s};
    for (std::size_t attempt = 1; attempt <= expected.size(); ++attempt) {
        sockets.back().drop();
        ASSERT_TRUE(waitUntil([&] { return client().status().attempt == static_cast<std::int64_t>(attempt); }));
        EXPECT_EQ(client().status().phase, Phase::reconnecting);
        EXPECT_EQ(client().status().reason, "The connection dropped.");
        EXPECT_EQ(timers->delay("live.reconnect"), expected[attempt - 1]) << "attempt " << attempt;
        EXPECT_EQ(client().reconnectingSince(), firstFailure);
        wallClock += 1min;
        ASSERT_TRUE(timers->fire("live.reconnect"));
        nextSocket();
    }
    sockets.back().sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::live; }));
    EXPECT_EQ(client().status().attempt, 0);
    EXPECT_FALSE(client().reconnectingSince());
}

TEST_F(ClientConnection, MachinesShowOfflineWhileTheLinkIsDown)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.machines.resize(1);
    first.machines[0].id = "m1";
    first.machines[0].online = true;
    FakeSocket socket = goLive(first);
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
    EXPECT_FALSE(client().feed().machines().at(0).online);
}

struct Refusal {
    const char* name;
    tarvo::fake::Reply reply;
    Status expected;
    std::optional<std::chrono::milliseconds> retryAfter;
};

class RefusedUpgrades : public ClientConnection, public ::testing::WithParamInterface<Refusal> {};

// Qt's socket does not say why an upgrade was refused; the plain request to the same address does.
TEST_P(RefusedUpgrades, TellAnExpiredSignInFromAFailingFactory)
{
    const Refusal& row = GetParam();
    factory.setRefusal(Endpoint::Client, row.reply);
    signIn();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == row.expected.phase; })) << ::testing::PrintToString(client().status());
    EXPECT_EQ(client().status(), row.expected);
    EXPECT_EQ(timers->delay("live.reconnect"), row.retryAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Factory, RefusedUpgrades,
    ::testing::Values(Refusal{"expired", tarvo::fake::Reply::text(401, "unauthorized"), {Phase::signInNeeded, 0, "Your sign-in expired."}, std::nullopt},
                      Refusal{"failing", tarvo::fake::Reply::text(500, "boom"), {Phase::reconnecting, 1, "The server answered 500."}, 2s},
                      Refusal{"unavailable", tarvo::fake::Reply::text(503, "later"), {Phase::reconnecting, 1, "The server answered 503."}, 2s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ClientConnection, AnUnknownTokenNeedsANewSignIn)
{
    signIn("stale-token");
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::signInNeeded; }));
    EXPECT_EQ(client().status().reason, "Your sign-in expired.");
    EXPECT_FALSE(timers->pending("live.reconnect"));
}

// The factory's own close code lies outside Qt's list of codes and still reaches the connection.
TEST_F(ClientConnection, ARevokedMemberNeedsANewSignIn)
{
    Wire::ServerToClientSnapshot first = snapshot();
    first.machines.resize(1);
    first.machines[0].id = "m1";
    first.machines[0].online = true;
    FakeSocket socket = goLive(first);
    socket.closeWith(tarvo::fake::kCloseRevoked, "revoked");
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::signInNeeded; }));
    EXPECT_EQ(client().status().reason, "Your access to this factory was revoked.");
    EXPECT_FALSE(timers->pending("live.reconnect"));
    EXPECT_FALSE(client().feed().machines().at(0).online) << "nothing is live any more";
}

TEST_F(ClientConnection, AFactoryThatIsDownIsRetried)
{
    factory.stop();
    signIn();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
    EXPECT_EQ(client().status().reason, "Can't reach the factory.");
    EXPECT_EQ(timers->delay("live.reconnect"), 2s);
}

// One bad frame is logged and skipped; only another protocol makes the factory "newer".
TEST_F(ClientConnection, SkipsAFrameThatDoesNotReadAndGoesOn)
{
    FakeSocket socket = goLive();
    socket.sendText("{not json");
    socket.sendText(R"({"type":"task.updated","task":{"id":3}})");
    deliver(socket, Wire::ServerToClientTaskUpdated{task("t9")}, [&] { return client().feed().task("t9") != nullptr; });
    EXPECT_EQ(client().status().phase, Phase::live);
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(ClientConnection, AnotherProtocolIsTooNewAndRetriedAfterAMinute)
{
    signIn();
    FakeSocket socket = nextSocket();
    Wire::ServerToClientSnapshot newer = snapshot();
    newer.protocolVersion = Wire::protocolVersion + 1;
    socket.sendText(text(Wire::ServerToClient(newer)));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::tooNew; }));
    EXPECT_EQ(timers->delay("live.reconnect"), 60s);
    ASSERT_TRUE(socket.waitClosed());
    ASSERT_TRUE(timers->fire("live.reconnect"));
    nextSocket();
    EXPECT_EQ(client().status().phase, Phase::tooNew);
}

// Coming to the front reconnects only after more than 45 seconds of silence; a wake always does.
TEST_F(ClientConnection, CatchesUpAfterSilenceAndOnWake)
{
    goLive();
    timers->advance(45s);
    client().activated();
    EXPECT_FALSE(waitUntil([&] { return accepted > 1; }, 300ms));
    timers->advance(500ms);
    client().activated();
    nextSocket();
    EXPECT_EQ(client().status().phase, Phase::live);

    client().woke();
    nextSocket();
    EXPECT_EQ(accepted, 3u);
}

// A factory that stops answering leaves a socket that looks open: the unanswered ping closes it,
// and what was sent meanwhile goes out on the next live socket, never on the silent one.
TEST_F(ClientConnection, ASilentLinkIsReplacedAndKeepsWhatWasSentMeanwhile)
{
    FakeSocket silent = goLive();
    ASSERT_TRUE(silent.stall());
    ASSERT_TRUE(timers->fire("live.keepAlive"));
    EXPECT_EQ(timers->delay("live.pongDeadline"), 10s);
    EXPECT_TRUE(client().send(Wire::ClientMessageTaskMerge{"t1"}));
    EXPECT_EQ(client().status().phase, Phase::live);

    ASSERT_TRUE(timers->fire("live.pongDeadline"));
    EXPECT_EQ(client().status().phase, Phase::reconnecting);
    EXPECT_EQ(client().status().reason, "The connection dropped.");
    ASSERT_TRUE(timers->fire("live.reconnect"));
    FakeSocket fresh = nextSocket();
    EXPECT_EQ(sent(fresh), (std::vector<boost::json::value>{json(R"({"type":"subscribe"})")})) << "nothing before the snapshot";
    fresh.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return sent(fresh).size() == 2; }));
    EXPECT_EQ(sent(fresh).back(), json(R"({"type":"task.merge","id":"t1"})"));
    ASSERT_TRUE(silent.resume());
    for (const auto& frame : silent.frames())
        EXPECT_EQ(frame.data.find("task.merge"), std::string::npos) << "sent on the silent socket";
}

// What waited on a silent link cannot go out when the next socket finds the sign-in expired: it is
// reported as not sent, so the person hears of it and gets back what they typed.
TEST_F(ClientConnection, WhatWaitedForAnExpiredSignInIsReportedUnsent)
{
    FakeSocket silent = goLive();
    ASSERT_TRUE(silent.stall());
    std::vector<Wire::ClientMessage> failed;
    client().onSendFailed = [&](const Wire::ClientMessage& message) { failed.push_back(message); };
    ASSERT_TRUE(timers->fire("live.keepAlive"));
    EXPECT_TRUE(client().send(Wire::ClientMessageTaskMerge{"t1"}));
    ASSERT_TRUE(timers->fire("live.pongDeadline"));
    factory.setRefusal(Endpoint::Client, tarvo::fake::Reply::text(401, "unauthorized"));
    ASSERT_TRUE(timers->fire("live.reconnect"));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::signInNeeded; }));
    EXPECT_EQ(failed, (std::vector<Wire::ClientMessage>{Wire::ClientMessageTaskMerge{"t1"}}));
    ASSERT_TRUE(silent.resume());
}

// An answered ping lets what waited for it go at once, on the same socket.
TEST_F(ClientConnection, AnAnsweredPingKeepsTheLinkAndSendsWhatWaited)
{
    FakeSocket socket = goLive();
    ASSERT_TRUE(timers->fire("live.keepAlive"));
    EXPECT_TRUE(client().send(Wire::ClientMessageTaskMerge{"t1"}));
    ASSERT_TRUE(waitUntil([&] { return sent(socket).size() == 2; }));
    EXPECT_EQ(sent(socket).back(), json(R"({"type":"task.merge","id":"t1"})"));
    ASSERT_TRUE(timers->fire("live.pongDeadline"));
    EXPECT_EQ(client().status().phase, Phase::live);
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(accepted, 1u);
}

TEST_F(ClientConnection, KeepAlivePingsEveryTwentySeconds)
{
    FakeSocket socket = goLive();
    EXPECT_EQ(timers->delay("live.keepAlive"), 20s);
    ASSERT_TRUE(timers->fire("live.keepAlive"));
    EXPECT_EQ(timers->delay("live.keepAlive"), 20s);
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(ClientConnection, SignedOutItDoesNotConnect)
{
    client().connectToFactory();
    EXPECT_FALSE(waitUntil([&] { return accepted > 0; }, 300ms));
    EXPECT_EQ(client().status().phase, Phase::signedOut);
}

} // namespace
} // namespace livetest
