// The runner socket against the fake factory: hello first, keep-alive, frames both ways, how connections
// end, refusals, TLS, stalled writes; and the outbound channel's rules.
#include "ConnectionHarness.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "Support.h"
#include "connection/KeptResults.h"
#include "connection/Outbox.h"
#include "connection/Socket.h"
#include "daemon/Backoff.h"
#include "dispatch/Delivery.h"
#include "base/SecretValues.h"

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace runner_test;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeFactory;
using tarvo::fake::Frame;
using tarvo::fake::Reply;
namespace out = protocol::outbound;

namespace {

const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");

std::string uuid_bytes(const wire::Uuid& id) { return std::string(id.bytes.begin(), id.bytes.end()); }

class Connection : public ::testing::Test {
protected:
    Connection() { factory.addRunner("runner-1", "runner-token"); }

    tarvo::fake::FakeSocket open() {
        harness.start_connect(harness.settings_for(factory));
        auto socket = factory.waitForConnection(Endpoint::Runner);
        if (!socket) throw std::runtime_error(socket.error());
        return *socket;
    }

    FakeFactory factory;
    ConnectionHarness harness;
};

TEST_F(Connection, SaysHelloFirstThenSendsWhatWasQueuedInOrder) {
    harness.outbox.emit(out::TaskProgress{"t1", "first"});
    harness.outbox.emit(out::TaskProgress{"t1", "second"});
    auto socket = open();
    ASSERT_TRUE(socket.waitFor(tarvo::fake::textContaining("second")));

    const auto frames = socket.frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(type_of(frames[0]), "hello");
    const auto hello = boost::json::parse(frames[0].data).as_object();
    EXPECT_EQ(hello.at("runnerId"), "runner-1");
    EXPECT_EQ(hello.at("hostname"), "test-host");
    EXPECT_EQ(hello.at("version"), "0.114.0");
    EXPECT_TRUE(hello.at("capabilities").is_array());
    EXPECT_EQ(hello.at("tmuxSocket"), "tarvo-test");
    std::vector<std::string> progress;
    for (const auto& frame : frames)
        if (type_of(frame) == "task.progress") progress.push_back(std::string(boost::json::parse(frame.data).at("text").as_string()));
    EXPECT_EQ(progress, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(socket.upgrade().bearer(), std::optional<std::string>("runner-token"));
    EXPECT_EQ(socket.upgrade().query("runner"), std::optional<std::string>("runner-1"));
    EXPECT_EQ(harness.taken(harness.greetings).size(), 1u);
    EXPECT_TRUE(harness.connected);
}

// Asked to leave as the daemon stops, the connection writes what is queued, waits for the factory to confirm
// the results it wrote, and ends with a close frame saying it goes away; nothing is left to send again.
TEST_F(Connection, LeavingWritesWhatIsQueuedThenSaysGoodbye) {
    factory.answerPings();
    const auto leaving = std::make_shared<connection::Leaving>(harness.io.get_executor());
    harness.wiring.leaving = leaving;
    auto socket = open();
    ASSERT_TRUE(socket.waitFor(tarvo::fake::jsonType("hello")));
    boost::asio::post(harness.io, [&] {
        harness.outbox.emit(out::SessionCaptured{"req-9", "the last answer", std::nullopt});
        leaving->ask();
    });
    const auto closed = socket.waitClosed();
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_EQ(closed->by, tarvo::fake::CloseInfo::By::Peer);
    EXPECT_EQ(closed->code, 1001);
    EXPECT_TRUE(socket.waitFor(tarvo::fake::textContaining("the last answer"), 0ms));
    const auto ended = harness.ended();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*ended));
    EXPECT_EQ(harness.outbox.size(), 0u);
}

// The results kept for the next run are in a file only this user may read, taken once; a link planted at
// its place is replaced, never written through.
TEST(KeptResults, KeptPrivatelyAndTakenOnce) {
    const auto folder = std::filesystem::temp_directory_path() / ("tarvo-kept-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "runner-tarvo.results";
    const auto elsewhere = folder / "elsewhere";
    std::filesystem::create_symlink(elsewhere, path);
    // As sent, and as the scrubber writes a message: its keys in byte order.
    const std::vector<std::string> kept = {R"({"type":"task.cleaned","taskId":"t1","ok":true,"branchDeleted":false})",
                                           R"({"taskId":"t1","text":"using ***","type":"task.progress"})"};
    ASSERT_TRUE(connection::keep_results(path, kept));
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(connection::take_kept_results(path), kept);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(connection::take_kept_results(path).empty());
    ASSERT_TRUE(connection::keep_results(path, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}

// A kept file that is not what a run of the runner wrote sends nothing of itself: read through a link, a
// pipe, a folder, over the size a run writes, or lines that are no message of the runner's.
TEST(KeptResults, WhatTheRunnerDidNotWriteIsNotSent) {
    const auto folder = std::filesystem::temp_directory_path() / ("tarvo-planted-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "runner-tarvo.results";
    const std::string good = R"({"type":"task.cleaned","taskId":"t1","ok":true,"branchDeleted":false})";
    const auto write = [](const std::filesystem::path& to, const std::string& text) {
        std::ofstream(to, std::ios::binary) << text;
    };
    const struct {
        const char* name;
        std::function<void()> plant;
        std::vector<std::string> sent;
    } rows[] = {
        {"a link to a file of results", [&] {
             write(folder / "target", good + "\n");
             std::filesystem::create_symlink(folder / "target", path);
         }, {}},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, {}},
        {"a folder", [&] { std::filesystem::create_directories(path / "x"); }, {}},
        {"over the limit", [&] { write(path, good + "\n" + std::string(connection::kKeptResultsLimit, ' ')); }, {}},
        {"lines that are no message",
         [&] {
             write(path, "KEEP-ME\n" + good + "\n" + R"({"type":"a"})" + "\n" +
                             R"({"type":"task.progress","taskId":"t1"})" + "\n[1,2]\n");
         },
         {good}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.plant();
        EXPECT_EQ(connection::take_kept_results(path), row.sent);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)) &&
                     !std::filesystem::is_directory(std::filesystem::symlink_status(path)));
        std::filesystem::remove_all(path);
    }
    EXPECT_EQ(runner_test::read_file(folder / "target"), good + "\n");
    std::filesystem::remove_all(folder);
}

TEST_F(Connection, ScrubsKnownSecretsFromWhatItSends) {
    secrets::remember("abcdef123");
    harness.outbox.emit(out::TaskProgress{"t1", "using abcdef123"});
    auto socket = open();
    auto frame = socket.waitFor(tarvo::fake::jsonType("task.progress"));
    secrets::forget_all();
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(frame->data, R"({"taskId":"t1","text":"using ***","type":"task.progress"})");
}

TEST_F(Connection, PingsAtOnceAndKeepsPinging) {
    auto socket = open();
    { auto hello = socket.waitFor(tarvo::fake::jsonType("hello")); ASSERT_TRUE(hello) << hello.error(); }
    for (int i = 0; i < 3; ++i) {
        auto ping = socket.waitFor([](const Frame& f) { return f.isText() && f.data == "ping"; });
        ASSERT_TRUE(ping) << ping.error();
    }
}

TEST_F(Connection, HandsFramesOnAndDropsOnlyTheExactPong) {
    auto socket = open();
    { auto hello = socket.waitFor(tarvo::fake::jsonType("hello")); ASSERT_TRUE(hello) << hello.error(); }
    socket.sendText("pong");
    socket.sendText("pong ");
    socket.sendText("PONG");
    socket.sendText(R"({"type":"session.kill","id":"123e4567-e89b-12d3-a456-426614174000"})");
    socket.sendBinary(std::string(15, 'x'));
    socket.sendBinary(uuid_bytes(kSession));
    socket.sendBinary(uuid_bytes(kSession) + "ls\r");
    socket.closeWith(1000, "bye");

    const auto ended = harness.ended();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*ended));
    EXPECT_EQ(harness.taken(harness.handled),
              (std::vector<std::string>{"pong ", "PONG",
                                        R"({"type":"session.kill","id":"123e4567-e89b-12d3-a456-426614174000"})"}));
    EXPECT_EQ(harness.taken(harness.input),
              (std::vector<std::string>{kSession.text() + ":", kSession.text() + ":ls\r"}));
}

TEST_F(Connection, CutsTerminalOutputIntoFramesUnderTheLimit) {
    harness.outbox.emit_output(kSession, "");
    harness.outbox.emit_output(kSession, std::string(connection::kTerminalPiece + 1, 'a'));
    auto socket = open();
    auto first = socket.waitFor(tarvo::fake::binaryFrame());
    ASSERT_TRUE(first) << first.error();
    auto second = socket.waitFor(tarvo::fake::binaryFrame());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first->data.size(), connection::kFrameLimit);
    EXPECT_EQ(second->data.size(), 17u);
    EXPECT_EQ(first->data.substr(0, 16), uuid_bytes(kSession));
    EXPECT_EQ(second->data, uuid_bytes(kSession) + "a");
}

// How a live connection ends: the kind of ending `run` sees.
struct Ending {
    const char* name;
    std::function<void(tarvo::fake::FakeSocket&)> act;
    enum { Ordinary, Replaced, Ended } expect;
};

class Endings : public Connection, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, EndAsTheLoopExpects) {
    auto socket = open();
    { auto hello = socket.waitFor(tarvo::fake::jsonType("hello")); ASSERT_TRUE(hello) << hello.error(); }
    GetParam().act(socket);
    const auto ended = harness.ended();
    ASSERT_TRUE(ended) << "the connection did not end";
    EXPECT_TRUE(harness.connected);
    switch (GetParam().expect) {
    case Ending::Ordinary:
        EXPECT_TRUE(std::holds_alternative<std::monostate>(*ended));
        break;
    case Ending::Replaced:
        EXPECT_TRUE(std::holds_alternative<runner::Replaced>(*ended));
        break;
    case Ending::Ended:
        EXPECT_FALSE(std::holds_alternative<runner::Replaced>(*ended));
        EXPECT_FALSE(std::holds_alternative<runner::Rejected>(*ended));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Connection, Endings,
    ::testing::Values(Ending{"Replaced", [](auto& s) { s.closeWith(tarvo::fake::kCloseReplaced, "replaced"); }, Ending::Replaced},
                      Ending{"NormalClose", [](auto& s) { s.closeWith(1000); }, Ending::Ordinary},
                      Ending{"Revoked", [](auto& s) { s.closeWith(tarvo::fake::kCloseRevoked, "revoked"); }, Ending::Ordinary},
                      Ending{"Dropped", [](auto& s) { s.drop(); }, Ending::Ended},
                      // The fake stops reading and answering: the idle limit ends the connection.
                      Ending{"Silent", [](auto& s) { s.stall(); }, Ending::Ordinary}),
    [](const auto& row) { return std::string(row.param.name); });

struct Refusal {
    const char* name;
    Reply reply;
    std::string text;  // empty: Rejected
};

class Refusals : public Connection, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AreToldApart) {
    factory.rejectNext(Endpoint::Runner, GetParam().reply);
    harness.start_connect(harness.settings_for(factory));
    const auto ended = harness.ended();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(harness.connected);
    if (GetParam().text.empty()) {
        EXPECT_TRUE(std::holds_alternative<runner::Rejected>(*ended));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
    EXPECT_EQ(std::get<errors::Error>(*ended).chain(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Connection, Refusals,
    ::testing::Values(
        Refusal{"Unauthorized", Reply::text(401, "unauthorized"), ""},
        Refusal{"Unavailable", Reply::text(503, "  down for maintenance\n"),
                "connecting: the server answered 503 Service Unavailable: down for maintenance"},
        Refusal{"BlankBody", Reply::text(500, " \n "), "connecting: the server answered 500 Internal Server Error"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Connection, UnreachableFactoryFailsWhileConnecting) {
    const auto settings = harness.settings_for(factory);
    factory.stop();
    harness.start_connect(settings);
    const auto ended = harness.ended();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
    EXPECT_TRUE(std::get<errors::Error>(*ended).chain().starts_with("connecting: ")) << std::get<errors::Error>(*ended).chain();
    EXPECT_FALSE(harness.connected);
}

TEST_F(Connection, TokenWithAControlCharacterNeverLeavesTheMachine) {
    harness.start_connect(harness.settings_for(factory, "runner\ntoken"));
    const auto ended = harness.ended();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
    EXPECT_TRUE(factory.requests().empty());
    EXPECT_TRUE(connection::valid_header_value("Bearer a\tb"));
    EXPECT_FALSE(connection::valid_header_value(std::string("Bearer a\x7f", 9)));
}

// A plain ws:// address of another machine, or a name that only begins like this machine's address, is
// refused before any socket opens: the token never travels in clear text. The name keeps the fake
// factory's port, so a misreading of it as this machine would reach the factory.
TEST_F(Connection, PlainTextToAnotherMachineIsRefusedBeforeAnySocketOpens) {
    const std::string port = std::to_string(factory.port());
    for (const std::string host : {"192.0.2.1", "127.0.0.1.example.com"}) {
        SCOPED_TRACE(host);
        const std::string endpoint = "ws://" + host + ":" + port + "/runner/connect";
        ConnectionHarness refused;
        refused.start_connect(runner::Settings{endpoint, "runner-token", "runner-1", false});
        const auto ended = refused.ended();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
        EXPECT_EQ(std::get<errors::Error>(*ended).chain(),
                  "connecting: `" + endpoint + "?runner=runner-1` is plain ws:// to another machine; use wss://");
        EXPECT_FALSE(refused.connected);
    }
    EXPECT_TRUE(factory.requests().empty());
}

// Upper case and the loopback name still reach this machine, at the port written.
TEST_F(Connection, LoopbackNameInAnyCaseReachesThisMachine) {
    const std::string endpoint = "ws://LocalHost:" + std::to_string(factory.port()) + "/runner/connect";
    harness.start_connect(runner::Settings{endpoint, "runner-token", "runner-1", false});
    auto socket = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(socket) << socket.error();
    EXPECT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
}

// The fake stops reading while the runner has a lot to write: the write's deadline ends the connection
// instead of leaving it stuck.
TEST(ConnectionWrites, StalledWriteEndsTheConnection) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    auto timing = quick_timing();
    timing.idle_limit = 60s;
    timing.socket.write_timeout = 300ms;
    ConnectionHarness harness(timing);
    harness.start_connect(harness.settings_for(factory));
    auto socket = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(socket) << socket.error();
    ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
    // The hello reaches the fake a moment before the runner holds itself online; output made offline is
    // kept only up to the backlog, which the socket's buffers may take whole, and no write would stall.
    ASSERT_TRUE(eventually("the runner to be online", [&] { return !harness.taken(harness.greetings).empty(); }));
    socket->stall();
    for (int i = 0; i < 16; ++i) harness.outbox.emit_output(kSession, std::string(1 << 20, 'x'));
    const auto ended = harness.ended();
    ASSERT_TRUE(ended) << "a stalled write held the connection";
    ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
    EXPECT_NE(std::get<errors::Error>(*ended).chain().find("timed out"), std::string::npos);
}

// What was queued before the first connection goes out after its hello: nothing was offline yet, so
// nothing is dropped and nothing said. Between connections the loop drops the reports and the terminal
// output queued while offline, and says which.
TEST(ConnectLoop, TellsWhatItDroppedWhileOfflineAndOnlyThen) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    const LogCapture log;
    ConnectionHarness harness(quick_timing());
    harness.outbox.emit(out::Git{});  // made at start, before the first connection
    std::atomic<int> attempts = 0;
    harness.start_loop(harness.settings_for(factory), runner::Backoff{2ms, 40ms}, {}, [&](const runner::Attempt&) {
        if (++attempts > 1) return;
        harness.outbox.emit(out::Usage{});
        harness.outbox.emit(out::Usage{});
        harness.outbox.emit(out::Git{});
        harness.outbox.emit_output(kSession, "12345");
    });
    auto first = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->waitFor(tarvo::fake::jsonType("hello")));
    EXPECT_TRUE(first->waitFor(tarvo::fake::jsonType("git")));
    first->closeWith(1000);
    auto second = factory.waitForConnection(Endpoint::Runner, 30s);
    ASSERT_TRUE(second) << second.error();
    ASSERT_TRUE(second->waitFor(tarvo::fake::jsonType("hello")));
    const std::string said = log.text();
    EXPECT_EQ(said.find("dropped"), said.rfind("dropped")) << said;  // once, after the first connection
    EXPECT_NE(said.find("info dropped while offline: 1 git report, 2 usage reports, 5 bytes of terminal output\n"),
              std::string::npos)
        << said;
}

// Answers bigger than the socket's buffers while the factory reads nothing: the write that cannot finish
// ends the connection, and every answer still reaches the factory, on the first connection (what the
// kernel had taken) or right after the next hello.
TEST(ConnectionWrites, AnswerWhoseWriteFailsIsSentOnTheNextConnection) {
    FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    auto timing = quick_timing();
    timing.idle_limit = 60s;
    // Long enough that a loaded machine still moves a resumed factory's frames within it.
    timing.socket.write_timeout = 5s;
    ConnectionHarness harness(timing);
    harness.start_loop(harness.settings_for(factory), runner::Backoff{2ms, 40ms}, {}, {});
    auto first = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->waitFor(tarvo::fake::jsonType("hello")));
    first->stall();
    constexpr int kAnswers = 6;
    for (int i = 0; i < kAnswers; ++i)
        harness.outbox.emit(out::DraftDone{"d" + std::to_string(i), std::string(3'000'000, 'x'), std::nullopt});

    auto second = factory.waitForConnection(Endpoint::Runner, 30s);
    ASSERT_TRUE(second) << "the stalled write never ended the first connection: " << second.error();
    ASSERT_TRUE(second->waitFor(tarvo::fake::jsonType("hello")));
    first->resume();
    const auto arrived = [&](int i) {
        const auto id = "\"id\":\"d" + std::to_string(i) + "\"";
        for (const auto& socket : factory.connections(Endpoint::Runner))
            for (const auto& frame : socket.frames())
                if (frame.isText() && frame.data.find(id) != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < kAnswers; ++i)
        EXPECT_TRUE(eventually("answer " + std::to_string(i), [&] { return arrived(i); }, 60s)) << "it was lost";
}

TEST(ConnectionTls, VerifiesTheFactoryAgainstTrustedRoots) {
    FakeFactory factory({.tls = true});
    factory.addRunner("runner-1", "runner-token");
    {
        ConnectionHarness untrusted;
        untrusted.start_connect(untrusted.settings_for(factory));
        const auto ended = untrusted.ended();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(std::holds_alternative<errors::Error>(*ended));
        EXPECT_NE(std::get<errors::Error>(*ended).chain().find("TLS"), std::string::npos);
        EXPECT_FALSE(untrusted.connected);
    }
    auto timing = quick_timing();
    timing.socket.extra_ca_pem = factory.caCertificatePem();
    ConnectionHarness trusted(timing);
    trusted.start_connect(trusted.settings_for(factory));
    auto socket = factory.waitForConnection(Endpoint::Runner);
    ASSERT_TRUE(socket) << socket.error();
    ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
    socket->closeWith(1000);
    ASSERT_TRUE(trusted.ended());
}

// The outbound channel: what is kept between connections and what gives way when it is full.
TEST(Outbox, KeepsResultsAcrossDisconnections) {
    boost::asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery());
    outbox.emit(out::TaskMerged{"t1", true, std::nullopt, std::nullopt, std::nullopt});
    outbox.emit(out::Git{});
    outbox.emit_output(kSession, "bytes");
    outbox.emit(out::DraftDone{"d1", "done", std::nullopt});
    outbox.emit(out::Usage{});
    const auto dropped = outbox.keep_results();
    EXPECT_EQ(dropped.reports, (std::map<std::string, std::size_t, std::less<>>{{"git", 1}, {"usage", 1}}));
    EXPECT_EQ(dropped.output_bytes, 5u);
    std::vector<std::string> kinds;
    while (auto event = outbox.take()) kinds.emplace_back(std::get<0>(*event)->type());
    EXPECT_EQ(kinds, (std::vector<std::string>{"task.merged", "draft.done"}));
}

TEST(Outbox, WhenFullRefusesReportsAndMakesRoomForResults) {
    boost::asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery(), 3);
    outbox.set_connected(true);
    outbox.emit(out::Git{});
    outbox.emit_output(kSession, "before");
    outbox.emit(out::DraftDone{"d1", "1", std::nullopt});
    outbox.emit(out::DraftDone{"d2", "2", std::nullopt});
    outbox.emit(out::Usage{});                          // full: a report is refused
    outbox.emit_output(kSession, "after");              // terminal output has room of its own
    outbox.emit(out::DraftDone{"d3", "3", std::nullopt});  // a result evicts the oldest report, not output
    outbox.emit(out::DraftDone{"d4", "4", std::nullopt});  // only results left: the oldest gives way
    std::vector<std::string> sent;
    while (auto event = outbox.take()) {
        if (const auto* output = std::get_if<connection::TerminalOutput>(&*event)) sent.push_back(output->bytes);
        else sent.push_back(std::get<out::DraftDone>(std::get<0>(*event)->kind).id);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"before", "d2", "after", "d3", "d4"}));
}

// A session's output joins the piece it queued last while no message waits behind that piece, past
// other sessions' output and up to the merged size; after a message it starts a piece of its own, so
// that it never overtakes the message.
TEST(Outbox, OutputJoinsTheSessionsLastPieceBehindNoMessage) {
    boost::asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery());
    const auto other = *wire::Uuid::parse("00000000-0000-4000-8000-000000000001");
    const std::string full(connection::kMergedOutput - 2, 'f');
    outbox.emit_output(kSession, "a1");
    outbox.emit_output(other, "b1");
    outbox.emit_output(kSession, "a2");
    outbox.emit(out::Git{});
    outbox.emit_output(kSession, "a3");
    outbox.emit_output(other, "b2");
    outbox.emit_output(kSession, "a4");
    outbox.emit_output(other, full);
    outbox.emit_output(other, "b3");
    EXPECT_EQ(outbox.queued_output(kSession), 8u);
    EXPECT_EQ(outbox.queued_output(other), full.size() + 6);
    std::vector<std::string> sent;
    while (auto event = outbox.take()) {
        if (const auto* output = std::get_if<connection::TerminalOutput>(&*event))
            sent.push_back((output->session == kSession ? "A:" : "B:") + output->bytes.substr(0, 8));
        else sent.emplace_back(std::get<0>(*event)->type());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"A:a1a2", "B:b1", "git", "A:a3a4", "B:b2ffffff", "B:b3"}));
    EXPECT_EQ(outbox.queued_output(kSession), 0u);
    EXPECT_EQ(outbox.queued_output(other), 0u);
}

// A connection that ends while it waits for something to send cancels that wait; the wait of the next
// one must still end when a message comes, not stay asleep with the message queued.
TEST(Outbox, AWaitAfterACancelledOneEndsWhenAMessageComes) {
    namespace asio = boost::asio;
    using namespace boost::asio::experimental::awaitable_operators;
    asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery());
    auto woke = asio::co_spawn(io, [&]() -> asio::awaitable<bool> {
        asio::steady_timer soon(io, std::chrono::milliseconds(1));
        co_await (outbox.ready() || soon.async_wait(asio::use_awaitable));
        asio::post(io, [&] { outbox.emit(out::Git{}); });
        asio::steady_timer limit(io, std::chrono::seconds(10));
        const auto ended = co_await (outbox.ready() || limit.async_wait(asio::use_awaitable));
        co_return ended.index() == 0;
    }, asio::use_future);
    io.run();
    EXPECT_TRUE(woke.get());
}

// A connection whose output streams looks at the queue by itself at its next pace: output queued before
// then rings no bell (the wait runs to the look), a message does (the wait ends at once), and a queue
// still empty at the look says so.
TEST(Outbox, OutputWaitsForTheLookAndAMessageRings) {
    namespace asio = boost::asio;
    using Clock = std::chrono::steady_clock;
    asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery());
    auto looked = asio::co_spawn(io, [&]() -> asio::awaitable<std::vector<std::string>> {
        std::vector<std::string> seen;
        const auto record = [&](const char* what, bool ready, bool before) {
            seen.push_back(std::string(what) + (ready ? " ready" : " idle") + (before ? " early" : " at the look"));
        };
        auto look = Clock::now() + std::chrono::milliseconds(50);
        asio::post(io, [&] { outbox.emit_output(kSession, "streamed"); });
        bool ready = co_await outbox.ready_by(look);
        record("output", ready, Clock::now() < look);
        (void)outbox.take();

        look = Clock::now() + std::chrono::minutes(10);
        asio::post(io, [&] { outbox.emit(out::Git{}); });
        ready = co_await outbox.ready_by(look);
        record("message", ready, Clock::now() < look);
        (void)outbox.take();

        look = Clock::now() + std::chrono::milliseconds(1);
        ready = co_await outbox.ready_by(look);
        record("nothing", ready, Clock::now() < look);
        co_return seen;
    }, asio::use_future);
    io.run();
    EXPECT_EQ(looked.get(), (std::vector<std::string>{"output ready at the look", "message ready early",
                                                      "nothing idle at the look"}));
}

// While connected a session's reader is held once its queued output reaches the backlog limit, and
// resumed once the connection takes some or ends; offline it is never held and what is over the limit is
// dropped.
TEST(Outbox, BacklogHoldsTheReaderWhileConnectedAndDropsOffline) {
    boost::asio::io_context io;
    connection::Outbox outbox(io.get_executor(), dispatch::delivery(), 10, 8);
    const auto other = *wire::Uuid::parse("00000000-0000-4000-8000-000000000001");
    outbox.set_connected(true);
    outbox.emit_output(kSession, "0123456789");
    outbox.emit(out::Git{});                // the next piece goes on its own, after it
    outbox.emit_output(kSession, "more");  // never refused while connected
    outbox.emit_output(other, "x");
    EXPECT_EQ(outbox.queued_output(kSession), 14u);

    int resumed = 0;
    const auto resume = [&resumed] { ++resumed; };
    EXPECT_FALSE(outbox.room_for_output(kSession, resume));
    EXPECT_TRUE(outbox.room_for_output(other, resume));  // another session is not held back
    EXPECT_EQ(resumed, 0);
    (void)outbox.take();
    EXPECT_EQ(outbox.queued_output(kSession), 4u);
    EXPECT_EQ(resumed, 1);
    (void)outbox.take();  // the report
    EXPECT_EQ(resumed, 1) << "resumed twice";
    EXPECT_TRUE(outbox.room_for_output(kSession, resume));

    outbox.emit_output(kSession, "0123456789");
    EXPECT_FALSE(outbox.room_for_output(kSession, resume));
    outbox.set_connected(false);  // the connection ends
    EXPECT_EQ(resumed, 2) << "still held once offline";
    EXPECT_TRUE(outbox.room_for_output(kSession, resume));

    outbox.emit_output(kSession, "dropped offline");
    EXPECT_EQ(outbox.queued_output(kSession), 14u);
    const auto dropped = outbox.keep_results();
    EXPECT_TRUE(dropped.reports.empty());
    EXPECT_EQ(dropped.output_bytes, 15u);
    EXPECT_EQ(dropped.text(), "15 bytes of terminal output");
    EXPECT_EQ(outbox.queued_output(kSession), 0u);
}

TEST(Backoff, FollowsTheWaitingRules) {
    struct Step {
        bool through;
        bool rejected;
        int wait_s;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"NeverThrough", {{false, false, 1}, {false, false, 2}, {false, false, 4}, {false, false, 8},
                          {false, false, 16}, {false, false, 30}, {false, false, 30}}},
        {"AfterADroppedConnection", {{false, false, 1}, {false, false, 2}, {true, false, 1}, {false, false, 1},
                                     {false, false, 2}, {false, false, 4}}},
        {"Rejected", {{false, true, 30}, {false, true, 30}, {false, false, 30}, {true, false, 1}}},
    };
    for (const auto& c : cases) {
        runner::Backoff backoff;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(backoff.after(c.steps[i].through, c.steps[i].rejected), std::chrono::seconds(c.steps[i].wait_s))
                << c.name << " step " << i;
    }
}

}  // namespace
