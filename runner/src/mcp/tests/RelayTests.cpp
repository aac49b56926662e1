// The daemon's end of tool calls: calls from live sessions only, while connected; the factory's answers
// delivered to their calls; a lost connection answering every waiting call at once, also when it races a
// call that is just arriving; and a whole round through the fake factory.
#include "ConnectionHarness.h"
#include "Eventually.h"
#include "TmuxRegistry.h"

#include "base/Process.h"
#include "base/Text.h"
#include "dispatch/Handle.h"
#include "mcp/Relay.h"
#include "wire/Json.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <future>
#include <gtest/gtest.h>

namespace {

using boost::json::object;
using boost::json::value;
using McpRequest = wire::message::McpRequest;
using namespace std::chrono_literals;

constexpr const char* kNotOurs = R"({"error":"This session isn't one the runner is running, so it can't use the agents tools."})";
constexpr const char* kOffline =
    R"({"error":"The runner isn't connected to the control plane right now. Try again in a moment."})";
constexpr const char* kLost =
    R"({"error":"The runner lost its connection to the control plane. Try again in a moment."})";

class RelayTest : public runner_test::TmuxRegistry {
protected:
    void SetUp() override {
        TmuxRegistry::SetUp();
        stand_in("claude", runner_test::kStayUntilEnded);
    }

    wire::Uuid open_session(std::optional<proof::TaskTag> task = std::nullopt, std::string cwd = "~") {
        if (!registry) make();
        sessions::OpenRequest request;
        request.agent = "claude";
        request.cwd = std::move(cwd);
        request.id = wire::Uuid::v4();
        request.task = std::move(task);
        const auto opened = registry->open(request);
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().chain());
        return request.id;
    }

    // The request goes to `outbox`, or to the registry's sink when none is given.
    std::future<object> forward(mcp::Relay& relay, value request, std::shared_ptr<connection::Sender> outbox = nullptr) {
        if (!outbox) outbox = sink.outbound();
        return boost::asio::co_spawn(io, relay.forward(*registry, std::move(outbox), std::nullopt, std::move(request)),
                                     boost::asio::use_future);
    }

    static value call(const wire::Uuid& session, std::string tool, std::string args = "") {
        object request{{"session", session.text()}, {"tool", tool}};
        if (!args.empty()) request["args"] = boost::json::parse(args);
        return request;
    }

    // The requests sent to the factory so far.
    std::vector<McpRequest> sent() { return sink.all<McpRequest>(); }

    McpRequest next_sent(std::size_t count) {
        EXPECT_TRUE(runner_test::eventually("a request to the factory", [&] { return sent().size() >= count; }));
        const auto all = sent();
        return all.size() >= count ? all[count - 1] : McpRequest{};
    }

    static std::string answered(std::future<object>& answer) {
        if (!runner_test::settles("the call's answer", answer)) return "<no answer>";
        return wire::tree_text(answer.get());
    }
};

TEST_F(RelayTest, OnlyLiveSessionsOfThisRunnerMayCall) {
    mcp::Relay relay;
    relay.set_connected(true);
    make();
    auto unknown = forward(relay, call(wire::Uuid::v4(), "list_projects"));
    EXPECT_EQ(answered(unknown), kNotOurs);
    auto no_session = forward(relay, object{{"tool", "list_projects"}});
    EXPECT_EQ(answered(no_session), kNotOurs);
    auto not_uuid = forward(relay, object{{"session", "s-1"}, {"tool", "list_projects"}});
    EXPECT_EQ(answered(not_uuid), kNotOurs);
    EXPECT_TRUE(sent().empty());
}

TEST_F(RelayTest, OfflineCallsAreRefusedAtOnce) {
    mcp::Relay relay;
    const auto session = open_session();
    auto answer = forward(relay, call(session, "list_projects"));
    EXPECT_EQ(answered(answer), kOffline);
    EXPECT_EQ(relay.waiting(), 0u);
    EXPECT_TRUE(sent().empty());
}

TEST_F(RelayTest, TheFactorysAnswerReachesItsCall) {
    mcp::Relay relay;
    relay.set_connected(true);
    const auto session = open_session();
    // The session as the tool server sends it: any usual form.
    auto answer = forward(relay, object{{"session", "{" + session.text() + "}"}, {"tool", "wait_for"},
                                        {"args", boost::json::parse(R"({"poll":3,"b":[1]})")}});
    const auto request = next_sent(1);
    EXPECT_EQ(request.session, session.text());
    EXPECT_EQ(request.tool, "wait_for");
    EXPECT_EQ(wire::tree_text(wire::json_of(request.args)), R"({"b":[1],"poll":3})");
    relay.resolve("someone else's", value(1), std::nullopt);
    EXPECT_EQ(relay.waiting(), 1u);
    relay.resolve(request.reqId, boost::json::parse(R"({"summary":"ok"})"), std::nullopt);
    EXPECT_EQ(answered(answer), R"({"result":{"summary":"ok"}})");
    EXPECT_EQ(relay.waiting(), 0u);
}

TEST_F(RelayTest, AnswersTakeTheErrorFirstAndNullForNothing) {
    mcp::Relay relay;
    relay.set_connected(true);
    const auto session = open_session();
    const struct {
        const char* name;
        std::optional<value> result;
        std::optional<std::string> error;
        const char* answer;
    } rows[] = {
        {"both", value(1), std::string("refused"), R"({"error":"refused"})"},
        {"neither", std::nullopt, std::nullopt, R"({"result":null})"},
    };
    std::size_t count = 0;
    for (const auto& row : rows) {
        auto answer = forward(relay, call(session, "tools/list"));
        const auto request = next_sent(++count);
        EXPECT_EQ(wire::tree_text(wire::json_of(request.args)), "{}") << row.name;
        relay.resolve(request.reqId, row.result, row.error);
        EXPECT_EQ(answered(answer), row.answer) << row.name;
    }
}

TEST_F(RelayTest, ALostConnectionAnswersWaitingCallsAtOnce) {
    mcp::Relay relay;
    relay.set_connected(true);
    const auto session = open_session();
    auto first = forward(relay, call(session, "list_projects"));
    auto second = forward(relay, call(session, "list_machines"));
    next_sent(2);
    relay.set_connected(false);
    EXPECT_EQ(answered(first), kLost);
    EXPECT_EQ(answered(second), kLost);
    EXPECT_EQ(relay.waiting(), 0u);
    // A late answer finds nobody and changes nothing.
    relay.resolve(sent()[0].reqId, value(1), std::nullopt);
    EXPECT_EQ(relay.waiting(), 0u);
}

// Calls arrive while the connection goes and comes back again and again. Every call must be answered well
// within the factory's answer limit: a call that slipped into the table beside a drain would wait for it.
TEST_F(RelayTest, CallsRacingADrainAreNeverLeftWaiting) {
    mcp::Relay relay;
    relay.set_connected(true);
    const auto session = open_session();
    std::vector<std::future<object>> answers;
    std::thread flapping([&relay] {
        for (int i = 0; i < 200; ++i) {
            relay.set_connected(false);
            relay.set_connected(true);
        }
        relay.set_connected(false);
    });
    for (int i = 0; i < 200; ++i) answers.push_back(forward(relay, call(session, "list_projects")));
    flapping.join();
    for (auto& answer : answers) {
        const std::string said = answered(answer);
        EXPECT_TRUE(said == kLost || said == kOffline) << said;
    }
    EXPECT_EQ(relay.waiting(), 0u);
}

TEST_F(RelayTest, NoAnswerInTimeIsSaidSo) {
    mcp::Relay relay(50ms);
    relay.set_connected(true);
    const auto session = open_session();
    auto answer = forward(relay, call(session, "list_projects"));
    EXPECT_EQ(answered(answer), R"({"error":"The control plane didn't answer within 60s."})");
    EXPECT_EQ(relay.waiting(), 0u);
}

TEST_F(RelayTest, ProofsAndArtifactsArePreparedHere) {
    mcp::Relay relay;
    relay.set_connected(true);
    const auto repo = root / "repo";
    std::filesystem::create_directories(repo);
    ASSERT_EQ(std::system(("git -C " + repo.string() + " init -q && git -C " + repo.string() +
                           " -c user.name=t -c user.email=t@t commit -q --allow-empty -m one").c_str()),
              0);
    const auto commit = process::capture({"git", "-C", repo.string(), "rev-parse", "HEAD"});
    ASSERT_TRUE(commit);
    const std::string head = std::string(text::trim(commit->out));
    const auto task_session = open_session(proof::TaskTag{"task-1", "agent/x"}, repo.string());
    const auto plain_session = open_session();

    auto with_head = forward(relay, call(task_session, "prove", R"({"head":"mine","text":"out"})"));
    EXPECT_EQ(wire::tree_text(wire::json_of(next_sent(1).args)), R"({"head":")" + head + R"(","text":"out"})");
    relay.resolve(next_sent(1).reqId, value(true), std::nullopt);
    EXPECT_EQ(answered(with_head), R"({"result":true})");

    auto untouched = forward(relay, call(plain_session, "prove", R"({"file":null,"text":"out"})"));
    EXPECT_EQ(wire::tree_text(wire::json_of(next_sent(2).args)), R"({"file":null,"text":"out"})");
    relay.resolve(next_sent(2).reqId, value(true), std::nullopt);
    EXPECT_EQ(answered(untouched), R"({"result":true})");

    const struct {
        const char* name;
        wire::Uuid session;
        const char* tool;
        const char* args;
        const char* answer;
    } refused[] = {
        {"a proof file outside a task", plain_session, "prove", R"({"file":"/x.png"})",
         R"({"error":"prove is for a task's own session, and this session isn't running a task (or it started before this runner could attach files)."})"},
        {"a proof file that is no path", task_session, "prove", R"({"file":5})",
         R"({"error":"file must be the path of a file under the task's proof folder."})"},
        {"an artifact outside a task", plain_session, "share_artifact", R"({"file":"/x.html"})",
         R"({"error":"share_artifact is for a task's own session, and this session isn't running a task (or it started before this runner could attach files)."})"},
        {"an artifact without a file", task_session, "share_artifact", R"({"file":null})",
         R"({"error":"file must be the full path of a file under the task's proof folder."})"},
    };
    for (const auto& row : refused) {
        auto answer = forward(relay, call(row.session, row.tool, row.args));
        EXPECT_EQ(answered(answer), row.answer) << row.name;
    }
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(relay.waiting(), 0u);
}

// The whole round: the request goes out on a real connection to the fake factory, whose "mcp.response"
// comes back through the dispatcher to the waiting call.
TEST_F(RelayTest, AFactoryAnswersThroughTheConnection) {
    tarvo::fake::FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    runner_test::ConnectionHarness harness;
    const std::shared_ptr<connection::Sender> outbox(std::shared_ptr<void>(), &harness.outbox);
    registry.emplace(outbox, server, std::make_shared<hooks::Hooks>(), io.get_executor(), events::ParserFactory{});
    const dispatch::Shared shared{io.get_executor(), outbox, *registry};
    harness.wiring.handle = [&shared](std::string text) { dispatch::handle(shared, text); };
    harness.wiring.greeted = [&shared] { shared.tool_calls->set_connected(true); };
    factory.onFrame(tarvo::fake::Endpoint::Runner, [](tarvo::fake::FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (runner_test::type_of(frame) != "mcp.request") return;
        const auto request = boost::json::parse(frame.data);
        socket.sendText(R"({"type":"mcp.response","reqId":)" + wire::tree_text(request.at("reqId")) +
                        R"(,"result":{"summary":"hello from the factory","tool":)" + wire::tree_text(request.at("tool")) +
                        "}}");
    });
    const auto session = open_session();
    harness.start_connect(harness.settings_for(factory));
    ASSERT_TRUE(runner_test::eventually("the connection to be greeted", [&] { return shared.tool_calls->connected(); }));

    auto answer = forward(*shared.tool_calls, call(session, "list_projects"), shared.outbox);
    EXPECT_EQ(answered(answer), R"({"result":{"summary":"hello from the factory","tool":"list_projects"}})");
    // The connection ends before what it calls into does.
    harness.io.stop();
    harness.thread.join();
    registry.reset();
}

}  // namespace
