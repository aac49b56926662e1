// Agent sign-in: reading the sign-in's output, and whole flows against a stand-in codex on PATH run through
// the login shell, as the runner runs the real one.
#include "NoTmux.h"
#include "Eventually.h"
#include "Support.h"

#include "agent_login/AgentLogin.h"
#include "dispatch/Handle.h"
#include "sessions/Sessions.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

using agent_login::Status;
using State = Wire::AgentLoginState;

TEST(SignInOutput, LinkCodeAndLifetime) {
    const struct {
        const char* name;
        std::string output;
        std::optional<std::string> url;
        std::optional<std::string> code;
        std::int64_t lifetime = 900;
    } rows[] = {
        {"link and code", "Open https://auth.example/device?x=1 in a browser\n\n  ABCD-1234  \n", "https://auth.example/device?x=1",
         "ABCD-1234"},
        {"code before link", "ABCD-1234\nthen go to https://a.example\n", "https://a.example", "ABCD-1234"},
        {"lower case is no code", "https://a\nabcd-1234\n", std::nullopt},
        {"short part", "https://a\nAB-CDEF\n", std::nullopt},
        {"no hyphen", "https://a\nABCD1234\n", std::nullopt},
        {"too long", "https://a\nABCDEFGHIJ-ABCDEFGHIJ\n", std::nullopt},
        {"http is no link", "http://a\nABCD-1234\n", std::nullopt},
        {"expiry in minutes", "https://a\nABC-DEF-123\nThe code expires in 10 minutes\n", "https://a", "ABC-DEF-123", 600},
        {"expiry with a plus", "https://a\nABC-123\nexpires in +2 minutes\n", "https://a", "ABC-123", 120},
        {"a unit against the number", "https://a\nABC-123\nexpires in 15m\n", "https://a", "ABC-123", 900},
        {"no word after it", "https://a\nABC-123\nexpires in ", "https://a", "ABC-123", 900},
        {"a count too large", "https://a\nABC-123\nexpires in 99999999999999999999 minutes", "https://a", "ABC-123", 900},
        {"a crlf line", "https://a\r\nABC-123\r\n", "https://a", "ABC-123"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto found = agent_login::parse(row.output);
        ASSERT_EQ(found.has_value(), row.url.has_value());
        if (!found) continue;
        EXPECT_EQ(found->url, *row.url);
        EXPECT_EQ(found->code, *row.code);
        EXPECT_EQ(found->lifetime.count(), row.lifetime);
    }
}

TEST(SignInOutput, EscapeSequences) {
    const struct {
        std::string line;
        std::string expected;
    } rows[] = {
        {"\x1b[1;32mABCD-1234\x1b[0m", "ABCD-1234"},
        {"a\x1b]8;;https://x\x07link\x1b]8;;\x1b\\b", "alinkb"},
        {"tail\x1b", "tail"},
        {"x\x1b[12", "x"},
        {"x\x1b]title", "x"},
        {"a\x1b(Bb", "aBb"},
        {"plain", "plain"},
    };
    for (const auto& row : rows) EXPECT_EQ(agent_login::strip_ansi(row.line), row.expected) << row.line;
}

TEST(SignInOutput, FinalStatus) {
    EXPECT_EQ(agent_login::finished("codex", {true, 0}, "anything\n").state, State::done);
    const struct {
        agent_login::Outcome outcome;
        std::string output;
        std::string message;
    } rows[] = {
        {{false, 1}, "Starting\n  sh: codex: not found  \n\n", "sh: codex: not found"},
        {{false, 1}, "", "codex login exited with code 1."},
        {{false, std::nullopt}, " \n", "codex login was stopped."},
    };
    for (const auto& row : rows) {
        const auto status = agent_login::finished("codex", row.outcome, row.output);
        EXPECT_EQ(status.state, State::failed);
        EXPECT_EQ(status.message, row.message);
    }
}

// A stop given while the flow is between waits, after an earlier wait of it was cancelled, reaches the next
// wait.
TEST(SignInStop, ANotificationBetweenWaitsIsKept) {
    boost::asio::io_context io;
    agent_login::Stop stop(io.get_executor());
    auto waits = [&]() -> boost::asio::awaitable<bool> {
        using namespace boost::asio::experimental::awaitable_operators;
        boost::asio::steady_timer now(io, std::chrono::milliseconds(0));
        (void)co_await (stop.wait() || now.async_wait(boost::asio::use_awaitable));
        stop.notify();
        boost::asio::steady_timer limit(io, runner_test::kPatience);
        const auto second = co_await (stop.wait() || limit.async_wait(boost::asio::use_awaitable));
        co_return second.index() == 0;
    };
    auto stopped = boost::asio::co_spawn(io, waits(), boost::asio::use_future);
    io.run();
    EXPECT_TRUE(stopped.get()) << "the second wait saw the stop, not its limit";
}

// Whole flows: the flow table, a task group on a running event loop, and the reports collected.
class SignIn : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        ::setenv("SHELL", "/bin/sh", 1);
        // The login shell sets PATH afresh; the stand-ins come first.
        runner_test::write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        loop = std::thread([this] { io.run(); });
    }
    void TearDown() override {
        auto stopped = boost::asio::co_spawn(io, tasks->stop(std::chrono::seconds(10)), boost::asio::use_future);
        EXPECT_TRUE(runner_test::settles("the flows to stop", stopped));
        work.reset();
        loop.join();
        TempHome::TearDown();
    }
    agent_login::Context context(std::chrono::seconds code_wait = agent_login::kCodeWait) {
        agent_login::Context out;
        out.executor = io.get_executor();
        out.flows = flows;
        out.tasks = tasks;
        out.emit = [this](Status status) {
            std::lock_guard lock(mutex);
            reports.push_back(std::move(status));
        };
        out.signed_in = [this] { ++signed_in; };
        out.code_wait = code_wait;
        return out;
    }
    std::vector<Status> seen() {
        std::lock_guard lock(mutex);
        return reports;
    }
    ::testing::AssertionResult reported(State state) {
        return runner_test::eventually("a report of state " + std::string(state.rawValue()), [&] {
            const auto all = seen();
            return std::any_of(all.begin(), all.end(), [&](const Status& s) { return s.state == state; });
        });
    }
    ::testing::AssertionResult flow_ended() {
        return runner_test::eventually("the flow to leave the table", [&] {
            std::lock_guard lock(flows->mutex);
            return flows->running.empty();
        });
    }
    std::vector<State> states() {
        std::vector<State> out;
        for (const auto& s : seen()) out.push_back(s.state);
        return out;
    }

    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{io.get_executor()};
    std::thread loop;
    std::shared_ptr<agent_login::Flows> flows = std::make_shared<agent_login::Flows>();
    std::shared_ptr<runtime::TaskGroup> tasks = std::make_shared<runtime::TaskGroup>(io.get_executor());
    std::mutex mutex;
    std::vector<Status> reports;
    std::atomic<int> signed_in{0};
};

TEST_F(SignIn, OtherAgentsSignInAtATerminal) {
    for (const char* agent : {"claude", "Codex"}) {
        agent_login::start(context(), agent);
        const auto all = seen();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().agent, agent);
        EXPECT_EQ(all.back().state, State::failed);
        EXPECT_EQ(all.back().message, "Sign in to " + std::string(agent) + " from a terminal on this machine.");
    }
    EXPECT_TRUE(flows->running.empty());
    EXPECT_EQ(calls(), "");
}

TEST_F(SignIn, CodeShownThenDone) {
    // The code waits for the test's go-ahead, so the second start finds the flow under way.
    stand_in("codex", "printf '\\033[1mWelcome\\033[0m\\nOpen https://auth.example/device\\n  ABCD-1234\\n'; "
                      "echo 'Code expires in 10 minutes'; while [ ! -e \"$HOME/go\" ]; do sleep 0.01; done; "
                      "echo 'Signed in.'; exit 0");
    const auto before = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    agent_login::start(context(), "codex");
    ASSERT_TRUE(reported(State::waiting));
    agent_login::start(context(), "codex");  // a second start only repeats the status
    runner_test::write_file(home / "go", "");
    ASSERT_TRUE(reported(State::done));
    ASSERT_TRUE(flow_ended());
    EXPECT_EQ(states(), (std::vector<State>{State::starting, State::waiting, State::waiting, State::done}));
    const auto waiting = seen()[1];
    EXPECT_EQ(waiting.url, "https://auth.example/device");
    EXPECT_EQ(waiting.code, "ABCD-1234");
    ASSERT_TRUE(waiting.expiresAt);
    EXPECT_GE(*waiting.expiresAt, before + 600000);
    EXPECT_EQ(seen()[2].expiresAt, waiting.expiresAt);
    EXPECT_FALSE(seen()[3].message);
    EXPECT_EQ(signed_in, 1);
    EXPECT_EQ(calls(), "codex login --device-auth\n");  // one process for both starts
}

TEST_F(SignIn, FailuresSayWhy) {
    const struct {
        const char* script;
        std::string message;
    } rows[] = {
        {"exit 1", "codex login exited with code 1."},
        {"echo 'Error: network unreachable' >&2; exit 2", "Error: network unreachable"},
        {"kill -9 $$", "codex login was stopped."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        stand_in("codex", row.script);
        {
            std::lock_guard lock(mutex);
            reports.clear();
        }
        agent_login::start(context(), "codex");
        ASSERT_TRUE(reported(State::failed));
        ASSERT_TRUE(flow_ended());
        EXPECT_EQ(seen().back().message, row.message);
    }
    EXPECT_EQ(signed_in, 0);
}

TEST_F(SignIn, MissingCodexFailsWithTheShellsWords) {
    agent_login::start(context(), "codex");
    ASSERT_TRUE(reported(State::failed));
    EXPECT_NE(seen().back().message->find("codex"), std::string::npos) << *seen().back().message;
}

TEST_F(SignIn, CancelKillsTheWholeGroup) {
    stand_in("codex", "sleep 300 & echo $! > \"$HOME/child.new\"; mv \"$HOME/child.new\" \"$HOME/child\"; echo started; " +
                          std::string(runner_test::kStayUntilEnded));
    agent_login::cancel(*flows, "codex");  // nothing under way: nothing happens
    EXPECT_TRUE(seen().empty());
    agent_login::start(context(), "codex");
    ASSERT_TRUE(runner_test::eventually("the stand-in's child", [&] { return fs::exists(home / "child"); }));
    agent_login::cancel(*flows, "codex");
    ASSERT_TRUE(reported(State::cancelled));
    ASSERT_TRUE(flow_ended());
    EXPECT_FALSE(seen().back().message);
    const auto child = std::stoi(runner_test::read_file(home / "child"));
    EXPECT_TRUE(runner_test::eventually("the group's other process to end", [&] {
        return ::kill(child, 0) != 0 || runner_test::read_file("/proc/" + std::to_string(child) + "/stat").find(") Z ") != std::string::npos;
    }));
    // A finished flow leaves room for a new one.
    stand_in("codex", "exit 0");
    agent_login::start(context(), "codex");
    ASSERT_TRUE(reported(State::done));
}

TEST_F(SignIn, CodeThatExpires) {
    stand_in("codex", "echo 'Preparing...'; " + std::string(runner_test::kStayUntilEnded));
    agent_login::start(context(std::chrono::seconds(0)), "codex");
    ASSERT_TRUE(reported(State::cancelled));
    EXPECT_EQ(seen().back().message, "The code expired before sign-in finished.");
}

// A sign-in that closes its output but keeps running still ends by a stop or by the code's expiry, and the
// program is stopped with it.
TEST_F(SignIn, OutputClosedButStillRunning) {
    const struct {
        const char* name;
        std::chrono::seconds code_wait;
        bool cancel;
        std::optional<std::string> message;
    } rows[] = {
        {"cancelled", agent_login::kCodeWait, true, std::nullopt},
        {"expired", std::chrono::seconds(2), false, "The code expired before sign-in finished."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(home / "child");
        {
            std::lock_guard lock(mutex);
            reports.clear();
        }
        // The id is written once both outputs are closed, so the flow has seen their end or soon will.
        stand_in("codex", "exec >&- 2>&-; echo $$ > \"$HOME/child.new\"; mv \"$HOME/child.new\" \"$HOME/child\"; "
                          "exec sleep 300");
        agent_login::start(context(row.code_wait), "codex");
        ASSERT_TRUE(runner_test::eventually("the sign-in to close its output", [&] { return fs::exists(home / "child"); }));
        if (row.cancel) agent_login::cancel(*flows, "codex");
        ASSERT_TRUE(reported(State::cancelled));
        ASSERT_TRUE(flow_ended());
        EXPECT_EQ(seen().back().message, row.message);
        const auto child = std::stoi(runner_test::read_file(home / "child"));
        EXPECT_NE(::kill(child, 0), 0) << "the sign-in is stopped and reaped";
    }
}

TEST_F(SignIn, RunsWithoutTheAgentSessionVariables) {
    ::setenv("CLAUDECODE", "1", 1);
    ::setenv("CLAUDE_PID", "7", 1);
    stand_in("codex", "echo \"${CLAUDECODE-none}${CLAUDE_PID-none}\"; exit 1");
    agent_login::start(context(), "codex");
    ::unsetenv("CLAUDECODE");
    ::unsetenv("CLAUDE_PID");
    ASSERT_TRUE(reported(State::failed));
    EXPECT_EQ(seen().back().message, "nonenone");
}

// Through the dispatcher: the factory's frame, the runner's message as it goes on the wire.
TEST_F(SignIn, FramesFromTheFactory) {
    std::vector<std::string> sent;
    const dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), [&](protocol::Outbound m) {
        std::lock_guard lock(mutex);
        sent.push_back(m.to_text());
    });
    dispatch::handle(shared, R"({"type":"agent.login","agent":"claude"})");
    dispatch::handle(shared, R"({"type":"agent.login","agent":"codex","cancel":true})");
    std::lock_guard lock(mutex);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"type":"agent.login_status","status":{"agent":"claude","state":"failed",)"
                       R"("message":"Sign in to claude from a terminal on this machine."}})");
}

TEST_F(SignIn, ASignInAskedByTheFactoryWakesTheHealthReporter) {
    stand_in("codex", "echo 'Signed in.'; exit 0");
    std::vector<std::string> sent;
    const dispatch::Shared shared = runner_test::handlers_without_tmux(io.get_executor(), [&](protocol::Outbound m) {
        std::lock_guard lock(mutex);
        sent.push_back(m.to_text());
    });
    dispatch::handle(shared, R"({"type":"agent.login","agent":"codex"})");
    auto woken = boost::asio::co_spawn(io, shared.health_wake->wait(std::chrono::seconds(30)), boost::asio::use_future);
    ASSERT_TRUE(runner_test::settles("the health reporter's wake", woken));
    EXPECT_TRUE(woken.get()) << "raised by the sign-in, not ended by the wait's limit";
    auto stopped = boost::asio::co_spawn(io, shared.tasks->stop(std::chrono::seconds(10)), boost::asio::use_future);
    ASSERT_TRUE(runner_test::settles("the sign-in to stop", stopped));
    std::lock_guard lock(mutex);
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find(R"("state":"done")"), std::string::npos) << sent.back();
}

}  // namespace
