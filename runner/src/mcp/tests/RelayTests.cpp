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
#include "testing/FakeFactory.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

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

    wire::Uuid open_session(std::optional<tmux::TaskTag> task = std::nullopt, std::string cwd = "~") {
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
    std::future<object> forward(mcp::Relay& relay, value request, std::shared_ptr<connection::Sender> outbox = nullptr,
                                std::optional<proof::Origin> origin = std::nullopt) {
        if (!outbox) outbox = sink.outbound();
        return boost::asio::co_spawn(io, relay.forward(*registry, std::move(outbox), std::move(origin), std::move(request)),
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
    const auto task_session = open_session(tmux::TaskTag{"task-1", "agent/x"}, repo.string());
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

// A file handed in goes to the factory's upload first; the call carries what the factory stored instead of
// the path. Every refusal leaves the call unsent and the file where it was.
TEST_F(RelayTest, FilesAreUploadedBeforeTheCallGoesOut) {
    mcp::Relay relay;
    relay.set_connected(true);
    tarvo::fake::FakeFactory factory;
    const proof::Origin origin{factory.baseUrl(), "runner-1", "runner-token"};
    factory.route("PUT", "/runner/proof/task-1", tarvo::fake::Reply::json(200, R"({"key":"p/1","type":"text/plain","bytes":9})"));
    factory.route("PUT", "/runner/artifact/task-1", tarvo::fake::Reply::json(200, R"({"key":"a/1"})"));
    const auto folder = home / ".cache/tarvo-proof/agent/x";
    runner_test::write_file(folder / "run log.txt", "all green");
    runner_test::write_file(folder / "chart.svg", "<svg/>");
    runner_test::write_file(root / "secret.txt", "not evidence");
    const auto task_session = open_session(tmux::TaskTag{"task-1", "agent/x"}, root.string());

    auto proved = forward(relay, call(task_session, "prove", R"({"file":"~/.cache/tarvo-proof/agent/x/run log.txt"})"),
                          nullptr, origin);
    EXPECT_EQ(wire::tree_text(wire::json_of(next_sent(1).args)),
              R"({"file":{"bytes":9,"key":"p/1","name":"run-log.txt","type":"text/plain"}})");
    relay.resolve(next_sent(1).reqId, value(true), std::nullopt);
    EXPECT_EQ(answered(proved), R"({"result":true})");
    auto upload = factory.waitForRequest("PUT", "/runner/proof/task-1");
    ASSERT_TRUE(upload) << upload.error();
    EXPECT_EQ(upload->body, "all green");
    EXPECT_EQ(upload->query("name"), "run-log.txt");

    auto shared = forward(relay, call(task_session, "share_artifact", R"({"file":")" + (folder / "chart.svg").string() + R"(","title":"c"})"),
                          nullptr, origin);
    EXPECT_EQ(wire::tree_text(wire::json_of(next_sent(2).args)),
              R"({"file":{"bytes":null,"key":"a/1","name":"chart.svg","type":null},"title":"c"})");
    relay.resolve(next_sent(2).reqId, value(true), std::nullopt);
    EXPECT_EQ(answered(shared), R"({"result":true})");
    auto artifact = factory.waitForRequest("PUT", "/runner/artifact/task-1");
    ASSERT_TRUE(artifact) << artifact.error();
    EXPECT_EQ(artifact->header("content-type"), "image/svg+xml");

    factory.pushReply("PUT", "/runner/proof/task-1", tarvo::fake::Reply::text(413, "too big"));
    const std::string outside = (root / "secret.txt").string();
    const struct {
        const char* name;
        const char* tool;
        std::string args;
        std::optional<proof::Origin> origin;
        std::string answer;
    } refused[] = {
        {"the factory refuses", "prove", R"({"file":"~/.cache/tarvo-proof/agent/x/run log.txt"})", origin,
         R"({"error":"The control plane refused run-log.txt: too big"})"},
        {"a file outside the proof folder", "prove", R"({"file":")" + outside + R"("})", origin,
         R"({"error":"Evidence files go under ~/.cache/tarvo-proof/agent/x/ (this task's proof folder, outside the worktree); )" +
             outside + R"( isn't there."})"},
        {"no control plane", "share_artifact", R"({"file":"~/.cache/tarvo-proof/agent/x/chart.svg"})", std::nullopt,
         R"({"error":"The runner doesn't know its control plane, so it can't upload files."})"},
        {"checked before the control plane", "prove", R"({"file":"~/.cache/tarvo-proof/agent/x/gone.png"})",
         std::nullopt,
         R"({"error":"There's no file at ~/.cache/tarvo-proof/agent/x/gone.png. Save it under ~/.cache/tarvo-proof/agent/x/ first."})"},
    };
    for (const auto& row : refused) {
        auto answer = forward(relay, call(task_session, row.tool, row.args), nullptr, row.origin);
        EXPECT_EQ(answered(answer), row.answer) << row.name;
    }
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(relay.waiting(), 0u);
    EXPECT_EQ(runner_test::read_file(folder / "run log.txt"), "all green");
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
