// Hook events end to end: a stand-in Claude in a real tmux session writes its transcript and runs the
// real `tarvo-runner hook`, and the session's activity, events and conversation record follow. Also the
// hook command's own behaviour when no runner listens.
#include "Eventually.h"
#include "Support.h"
#include "TmuxRegistry.h"

#include "agent_sessions/AgentSessions.h"
#include "hook_socket/Listen.h"
#include "runtime/TaskGroup.h"
#include "transcript/Parser.h"

#include <boost/json/serialize.hpp>
#include <future>
#include <sys/wait.h>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace json = boost::json;
using namespace runner_test;
using namespace std::chrono_literals;

constexpr const char* kConversation = "6d1f0e2a-4b3c-4d5e-8f70-8192a3b4c5d6";

class HookEvents : public TmuxRegistry {
protected:
    void TearDown() override {
        std::promise<void> stopped;
        asio::co_spawn(io, [this]() -> asio::awaitable<void> { co_await tasks.stop(2s); }, [&](std::exception_ptr) {
            stopped.set_value();
        });
        stopped.get_future().wait();
        TmuxRegistry::TearDown();
    }

    sessions::Sessions& make_with_hooks(hooks::Served served) {
        auto prepared = hooks::Hooks::prepare_for(TARVO_RUNNER_BINARY, home / ".config" / "tarvo", "t");
        EXPECT_TRUE(prepared) << prepared.error().chain();
        auto shared = std::make_shared<hooks::Hooks>(std::move(*prepared));
        registry.emplace(sink.outbound(), server, shared, io.get_executor(), transcript::parsers());
        tasks.spawn("listener", [](fs::path at, sessions::Sessions sessions,
                                   hooks::Served served) -> asio::awaitable<void> {
            (void)co_await hooks::listen(at, std::move(sessions), std::move(served));
        }(shared->socket, *registry, std::move(served)));
        return *registry;
    }

    std::optional<Wire::Activity> last_activity() {
        const auto all = sink.all<wire::message::SessionActivity>();
        if (all.empty()) return std::nullopt;
        return all.back().activity;
    }

    std::vector<std::string> event_types() {
        std::vector<std::string> out;
        for (const auto& batch : sink.all<wire::message::SessionEvents>())
            for (const auto& event : batch.events)
                out.emplace_back(event.kind());
        return out;
    }

    runtime::TaskGroup tasks{io.get_executor()};
};

// One hook call from the stand-in, with its payload on standard input.
std::string hook_call(const std::string& payload) {
    return "printf '%s' '" + payload + "' | \"$TARVO_RUNNER\" hook claude\n";
}

// A Claude turn becomes activity, events and a conversation record.
TEST_F(HookEvents, ClaudeTurn) {
    const std::string transcript_dir = "$HOME/.claude/projects/work";
    const std::string answer_line =
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"All tests pass now."}]}})";
    std::string script = "IFS= read -r go\nmkdir -p \"" + transcript_dir + "\"\nt=\"" + transcript_dir + "/" +
                         kConversation + ".jsonl\"\nprintf '%s\\n' '" + answer_line + "' > \"$t\"\n";
    const auto with_transcript = [](const std::string& fields) {
        return "{" + fields + R"(,"session_id":")" + kConversation + R"(","transcript_path":"'"$t"'"})";
    };
    script += hook_call(with_transcript(R"("hook_event_name":"UserPromptSubmit","prompt":"fix <pasted_content>\nthe\n</pasted_content> tests")"));
    script += hook_call(with_transcript(R"("hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"make test"},"tool_use_id":"toolu_1")"));
    script += "echo pre-tool-sent\nIFS= read -r next\n";
    script += hook_call(with_transcript(R"("hook_event_name":"Stop")"));
    script += kStayUntilEnded;
    stand_in("claude", script);

    auto& sessions = make_with_hooks({});
    sessions::OpenRequest request;
    request.agent = "claude";
    request.cwd = "~";
    request.id = wire::Uuid::v4();
    ASSERT_TRUE(sessions.open(request));
    sessions.subscribe_events(request.id, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt);
    sessions.write(request.id, "go\r");

    EXPECT_TRUE(eventually_seen("the tool call as the session's activity", [&] { return last_activity(); },
                                [](const std::optional<Wire::Activity>& a) {
                                    return a && a->message == "Running make test" && a->step == "fix the tests";
                                }));
    EXPECT_TRUE(eventually("the running turn in the session's events", [&] {
        const auto types = event_types();
        return std::find(types.begin(), types.end(), "turn") != types.end();
    }));
    sessions.write(request.id, "next\r");
    EXPECT_TRUE(eventually_seen("the turn's end with its summary", [&] { return last_activity(); },
                                [](const std::optional<Wire::Activity>& a) {
                                    return a && a->state == Wire::AgentState::done && a->summary == "All tests pass now." &&
                                           a->step == "fix the tests" && !a->message;
                                }));
    EXPECT_TRUE(eventually("the conversation record", [&] {
        return agent_sessions::resumable(request.id, "claude", "~") == std::optional<std::string>(kConversation);
    }));
}

// Events for unknown or malformed sessions change nothing, but a codex event wakes the readers.
TEST_F(HookEvents, UnknownSessions) {
    auto woken = std::make_shared<std::atomic<int>>(0);
    hooks::Served served;
    served.codex_event = [woken] { ++*woken; };
    auto& sessions = make_with_hooks(std::move(served));
    const auto socket = sessions.state()->hooks->socket;
    const auto send = [&](const std::string& agent, const std::string& session, const std::string& payload) {
        const std::string command = "TARVO_HOOK_SOCKET='" + socket.string() + "' TARVO_SESSION_ID='" + session + "' '" +
                                    TARVO_RUNNER_BINARY + "' hook " + agent + " '" + payload + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    send("claude", "not-a-uuid", R"({"hook_event_name":"Stop"})");
    send("claude", wire::Uuid::v4().text(), R"({"hook_event_name":"Stop"})");
    send("codex", wire::Uuid::v4().text(), R"({"type":"agent-turn-complete"})");
    EXPECT_TRUE(eventually("the codex event to wake the readers", [&] { return woken->load() == 1; }));
    EXPECT_TRUE(sink.all<wire::message::SessionActivity>().empty());
}

// Runs the real hook command with this environment; its status, standard output and standard error.
struct Ran {
    int status = -1;
    std::string out, err;
};
Ran run_hook_command(const fs::path& root, const std::string& environment) {
    const auto out = root / "out.txt";
    const auto err = root / "err.txt";
    const std::string command = "env -i " + environment + " '" + TARVO_RUNNER_BINARY +
                                "' hook claude < /dev/null > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

// The hook command never fails the agent.
TEST_F(HookEvents, NeverFails) {
    const auto outside = run_hook_command(root, "");
    EXPECT_EQ(outside.status, 0);
    EXPECT_EQ(outside.out, "");
    EXPECT_EQ(outside.err, "");

    const auto absent = root / "absent.sock";
    const auto stopped = run_hook_command(
        root, "TARVO_HOOK_SOCKET='" + absent.string() + "' TARVO_SESSION_ID=" + wire::Uuid::v4().text());
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.out, "");
    EXPECT_TRUE(stopped.err.starts_with("tarvo-runner hook: connecting to the runner: ")) << stopped.err;
    EXPECT_TRUE(stopped.err.ends_with("\n"));
}

}  // namespace
