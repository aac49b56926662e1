// The tool server: how each line is answered, how lines are read, and the real `tarvo-runner mcp`
// process driven over pipes by a scripted client, outside a session and inside one whose runner is a
// scripted hook socket.
#include "ScriptedRunner.h"

#include "Eventually.h"
#include "mcp/Server.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <algorithm>
#include <atomic>
#include <boost/json/parse.hpp>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kSession = "123e4567-e89b-12d3-a456-426614174000";

// What handle_line gives, as text: "" for nothing, "later: <method>" for work handed to a worker.
std::string handled(std::string_view line) {
    const mcp::Handling handling = mcp::handle_line(line);
    if (const auto* reply = std::get_if<boost::json::object>(&handling)) return wire::tree_text(*reply);
    if (const auto* later = std::get_if<mcp::Deferred>(&handling)) {
        const auto* call = std::get_if<mcp::CallTool>(&later->work);
        return "later " + wire::tree_text(later->id) + ": " +
               (call ? call->name + " " + wire::tree_text(call->arguments) : std::string("tools/list"));
    }
    return "";
}

TEST(HandleLine, AnswersEachKindOfMessage) {
    const struct {
        const char* name;
        std::string line;
        std::string reply;
    } rows[] = {
        {"a known protocol version", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
         R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},"instructions":"Tools for )"
         R"(reporting to the tarvo factory: the task this session works on, its plan, progress, proofs and reviews. )"
         R"(Which tools there are depends on the session's role.","protocolVersion":"2024-11-05","serverInfo":{"name":)"
         R"("tarvo","title":"tarvo factory","version":"0.114.0"}}})"},
        {"a notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
        {"the same with an id", R"({"id":2,"method":"notifications/initialized"})",
         R"({"error":{"code":-32601,"message":"Method not found: notifications/initialized"},"id":2,"jsonrpc":"2.0"})"},
        {"a null id", R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {"a text id", R"({"id":"a","method":"prompts/list"})", R"({"id":"a","jsonrpc":"2.0","result":{"prompts":[]}})"},
        {"resources", R"({"id":3,"method":"resources/list"})", R"({"id":3,"jsonrpc":"2.0","result":{"resources":[]}})"},
        {"not JSON", "{nope", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"only an id", R"({"id":3})", R"({"error":{"code":-32600,"message":"Invalid request"},"id":3,"jsonrpc":"2.0"})"},
        {"an answer from the client", R"({"id":3,"result":{}})", ""},
        {"spaces", "   ", ""},
        {"empty", "", ""},
        {"a batch", R"([{"id":1,"method":"ping"}])", ""},
        {"a carriage return", "{\"id\":4,\"method\":\"ping\"}\r", R"({"id":4,"jsonrpc":"2.0","result":{}})"},
        {"a call without a name", R"({"id":5,"method":"tools/call","params":{"arguments":{}}})",
         R"({"error":{"code":-32602,"message":"tools/call needs a tool name"},"id":5,"jsonrpc":"2.0"})"},
        {"a call without arguments", R"({"id":6,"method":"tools/call","params":{"name":"list_projects"}})",
         "later 6: list_projects null"},
        {"the list", R"({"id":[7],"method":"tools/list"})", "later [7]: tools/list"},
    };
    for (const auto& row : rows) EXPECT_EQ(handled(row.line), row.reply) << row.name;
}

TEST(HandleLine, VersionsItDoesNotKnowGetTheNewest) {
    for (const char* params : {R"({"protocolVersion":"1999-01-01"})", R"({"protocolVersion":5})", "null"}) {
        const std::string reply =
            handled(std::string(R"({"id":1,"method":"initialize","params":)") + params + "}");
        EXPECT_NE(reply.find(R"("protocolVersion":"2025-06-18")"), std::string::npos) << params;
    }
}

TEST(HandleLine, DeepNestingIsAParseErrorNotACrash) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(handled(deep), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
}

// A pipe whose both ends close with the test.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        close_write();
        if (fds[0] >= 0) ::close(fds[0]);
    }
    void write(std::string_view bytes) const { EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void close_write() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST(LineReader, ReadsLinesWithinItsLimit) {
    Pipe pipe;
    pipe.write("one\r\n" + std::string(40, 'x') + "\ntwo\n" + std::string(17, 'y') + "\nlast");
    pipe.close_write();
    mcp::LineReader reader(pipe.fds[0], 16);
    std::vector<std::string> seen;
    while (const auto line = reader.next()) seen.push_back(line->too_long ? "<too long>" : line->text);
    EXPECT_EQ(seen, (std::vector<std::string>{"one\r", "<too long>", "two", "<too long>", "last"}));
}

// The real tool server, its standard streams on pipes.
class ToolServer {
public:
    explicit ToolServer(std::vector<std::string> environment) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, m_in.fds[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, m_out.fds[1], STDOUT_FILENO);
        std::vector<char*> env;
        for (auto& entry : environment) env.push_back(entry.data());
        env.push_back(nullptr);
        std::string program = TARVO_RUNNER_BINARY;
        std::string word = "mcp";
        char* argv[] = {program.data(), word.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(m_in.fds[0]);
        m_in.fds[0] = -1;
        m_out.close_write();
    }
    ~ToolServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void send(std::string_view line) { m_in.write(std::string(line) + "\n"); }
    void close_input() { m_in.close_write(); }

    // The next reply line, or none when none comes before the deadline.
    std::optional<std::string> reply(std::chrono::milliseconds limit = runner_test::kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd ready{m_out.fds[0], POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(m_out.fds[0], chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // The exit status, once the process has ended.
    std::optional<int> exit_status() {
        std::optional<int> status;
        EXPECT_TRUE(runner_test::eventually("the tool server to end", [&] {
            int raw = 0;
            if (::waitpid(m_pid, &raw, WNOHANG) != m_pid) return false;
            m_pid = -1;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return true;
        }));
        return status;
    }

private:
    Pipe m_in;
    Pipe m_out;
    pid_t m_pid = -1;
    std::string m_buffer;
};

std::string call(int id, std::string_view tool, std::string_view arguments) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
           std::string(tool) + R"(","arguments":)" + std::string(arguments) + "}}";
}

TEST(ToolServerProcess, OutsideASessionAnswersTheProtocolAndSaysWhyToolsFail) {
    ToolServer server({"PATH=/usr/bin:/bin", "TARVO_SESSION_ID="});
    server.send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})");
    server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    server.send("not json");
    server.send(std::string(mcp::kMessageLimit + 10, ' ') + "x");
    server.send(R"({"jsonrpc":"2.0","id":"p","method":"ping"})");
    auto first = server.reply();
    ASSERT_TRUE(first);
    EXPECT_NE(first->find(R"("protocolVersion":"2025-03-26")"), std::string::npos) << *first;
    EXPECT_EQ(server.reply(), R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(server.reply(),
              R"({"error":{"code":-32700,"message":"Parse error: the message is too large"},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(server.reply(), R"({"id":"p","jsonrpc":"2.0","result":{}})");

    server.send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    EXPECT_EQ(server.reply(), R"({"id":2,"jsonrpc":"2.0","result":{"tools":[]}})");
    server.send(call(3, "list_projects", "{}"));
    const auto outside = server.reply();
    ASSERT_TRUE(outside);
    EXPECT_NE(outside->find("only work inside a session"), std::string::npos) << *outside;
    EXPECT_NE(outside->find(R"("isError":true)"), std::string::npos) << *outside;
    server.close_input();
    EXPECT_EQ(server.exit_status(), 0);
}

// A runner that holds its answers to "slow" until the test lets them go.
class HeldRunner {
public:
    explicit HeldRunner(std::filesystem::path path)
        : runner(std::move(path), [this](const std::string& line) { return answer(line); }) {}
    // A test that stops early must not leave a held answer waiting for ever.
    ~HeldRunner() { release(); }
    HeldRunner(const HeldRunner&) = delete;
    HeldRunner& operator=(const HeldRunner&) = delete;

    std::optional<std::string> answer(const std::string& line) {
        const auto request = boost::json::parse(line).at("mcp");
        const std::string tool(request.at("tool").as_string());
        if (tool == "slow") {
            std::unique_lock lock(mutex);
            let_go.wait(lock, [this] { return released; });
        }
        return R"({"result":{"summary":")" + tool + R"( done","data":)" + wire::tree_text(request.at("args")) + "}}\n";
    }

    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        let_go.notify_all();
    }

    std::mutex mutex;
    std::condition_variable let_go;
    bool released = false;
    mcp_test::ScriptedRunner runner;
};

TEST(ToolServerProcess, InASessionCallsRunSideBySideAndFinishAfterInputEnds) {
    const auto socket = std::filesystem::temp_directory_path() / ("tarvo-mcp-held-" + std::to_string(::getpid()) + ".sock");
    HeldRunner runner(socket);
    ToolServer server({"PATH=/usr/bin:/bin", "TARVO_HOOK_SOCKET=" + socket.string(),
                       std::string("TARVO_SESSION_ID=") + kSession});
    server.send(call(1, "slow", R"({"n":1})"));
    server.send(call(2, "quick", "null"));
    // The second call is answered while the first still waits for the runner.
    EXPECT_EQ(server.reply(), R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"quick done","type":"text"}],"isError":false}})");
    // The first call's reply still comes after the input has ended.
    server.close_input();
    runner.release();
    EXPECT_EQ(server.reply(), R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"slow done\n\n{\n  \"n\": 1\n}","type":"text"}],"isError":false}})");
    EXPECT_EQ(server.exit_status(), 0);
    const auto lines = runner.runner.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"({"mcp":{"args":{"n":1},"session":")" + std::string(kSession) + R"(","tool":"slow"}})"),
              lines.end());
}

}  // namespace
