// A task's whole life on the real runner, the fake factory's sample organisation and the stand-in agent,
// with the runner killed outright (SIGKILL) at one instant of it and started again: from the dispatch to the
// merge, finer around the open of the agent's session and its first permission prompt, and around the
// merge. Whatever the instant, the task ends merged, or ends as failed to open with its reason, and
// nothing the killed runner had going is left behind. The app's side is played over the fake's app
// socket, as the app plays it: the question the task waits on is answered with its "Yes" and the change
// merged.
#include "Eventually.h"
#include "PrivateServer.h"
#include "RunnerProgram.h"
#include "Support.h"
#include "base/ProcFiles.h"
#include "base/Text.h"
#include "testing/FakeFactory.h"
#include "testing/FakeOrganisation.h"
#include "testing/SampleRepository.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <atomic>
#include <csignal>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;
using runner_test::RunningRunner;
using runner_test::write_file;

constexpr const char* kToken = "runner-token-of-the-kill-road";
// A whole task, start to merge, on a loaded machine running sanitized builds side by side.
constexpr auto kLife = std::chrono::seconds(60);

// The app's socket to the fake: what it sends goes in order, and every message the fake sends it is kept.
class AppSocket {
public:
    AppSocket(std::uint16_t port, const std::string& token) : m_socket(m_io) {
        asio::ip::tcp::socket& tcp = beast::get_lowest_layer(m_socket).socket();
        tcp.connect({asio::ip::make_address("127.0.0.1"), port});
        m_socket.set_option(beast::websocket::stream_base::decorator(
            [token](beast::websocket::request_type& request) { request.set("Authorization", "Bearer " + token); }));
        m_socket.handshake("127.0.0.1", "/client/connect");
        asio::co_spawn(m_io, read(), asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~AppSocket() {
        m_io.stop();
        m_thread.join();
    }
    AppSocket(const AppSocket&) = delete;
    AppSocket& operator=(const AppSocket&) = delete;

    void send(json::object message) {
        auto write = [this, text = json::serialize(message)]() -> asio::awaitable<void> {
            co_await m_socket.async_write(asio::buffer(text), asio::use_awaitable);
        };
        asio::co_spawn(m_io, write(), asio::use_future).wait_for(runner_test::kPatience);
    }

    // The newest record of the task the fake sent.
    std::optional<json::object> task(const std::string& id) const {
        std::lock_guard lock(m_mutex);
        return m_tasks.count(id) ? std::optional(m_tasks.at(id)) : std::nullopt;
    }
    // What the fake told the person, oldest first: why an answer reached no one, for one.
    std::vector<std::string> toasts() const {
        std::lock_guard lock(m_mutex);
        return m_toasts;
    }

private:
    asio::awaitable<void> read() {
        for (;;) {
            beast::flat_buffer buffer;
            const auto [error, size] = co_await m_socket.async_read(buffer, asio::as_tuple(asio::use_awaitable));
            if (error) co_return;
            json::error_code bad;
            const json::value message = json::parse(beast::buffers_to_string(buffer.data()), bad);
            if (bad || !message.is_object()) continue;
            std::lock_guard lock(m_mutex);
            if (const auto* tasks = message.as_object().if_contains("tasks"); tasks && tasks->is_array())
                for (const auto& one : tasks->as_array()) keep(one);
            if (message.at("type") == "task.updated") keep(message.at("task"));
            if (message.at("type") == "toast") m_toasts.push_back(json::serialize(message.at("text")));
        }
    }
    void keep(const json::value& task) { m_tasks[std::string(task.at("id").as_string())] = task.as_object(); }

    asio::io_context m_io;
    beast::websocket::stream<beast::tcp_stream> m_socket;
    mutable std::mutex m_mutex;
    std::map<std::string, json::object> m_tasks;
    std::vector<std::string> m_toasts;
    std::thread m_thread;
};

// What the kill waits for before its delay: a line of the runner's log, or a message the runner sends
// (holding a text, when given one). The app answers the agent's question only once the runner is back:
// so an instant timed from the open always falls between the open and the wait on the person, however
// fast the agent. An instant after the answer (the agent's turn end, the checks, the merge) is late: the
// app answers and merges from the start.
struct Instant {
    const char* name;
    const char* log_line;
    const char* message;
    std::chrono::milliseconds after;
    const char* holding = nullptr;
    bool late = false;
};

class KilledRunner : public runner_test::TempHome, public ::testing::WithParamInterface<Instant> {
protected:
    tarvo::fake::FakeFactory factory;
    tarvo::fake::FakeOrganisation organisation{factory};
    tarvo::fake::SampleRepository repository;
    std::optional<RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    std::optional<runner_test::PrivateServer> tmux_server;
    fs::path temporary;
    std::optional<std::string> given_temporary;

    void SetUp() override {
        TempHome::SetUp();
        ::setenv("SHELL", "/bin/sh", 1);
        write_file(home / ".profile", "PATH=\"" + fs::path(TARVO_STAND_IN_AGENT).parent_path().string() + ":$PATH\"\n");
        write_file(home / ".gitconfig", "[user]\n\tname = Road Tester\n\temail = road@localhost\n");
        // The runner's probe folders go here, where the test sees what is left of them.
        temporary = root / "tmp";
        fs::create_directories(temporary);
        if (const char* given = std::getenv("TMPDIR")) given_temporary = given;
        factory.addRunner("runner-1", kToken);
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
    }

    void TearDown() override {
        runner.reset();
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        for (const char* name : {"TARVO_TASK_FETCH_URL", "TARVO_TASK_PUSH_URL"}) ::unsetenv(name);
        if (given_temporary) ::setenv("TMPDIR", given_temporary->c_str(), 1);
        else ::unsetenv("TMPDIR");
        TempHome::TearDown();
    }

    fs::path log() const { return root / "runner.log"; }

    void start() {
        for (const auto& [name, value] : {std::pair{"TMPDIR", temporary.string()},
                                          {"TARVO_TASK_FETCH_URL", repository.addressTemplate()},
                                          {"TARVO_TASK_PUSH_URL", repository.addressTemplate()}})
            ::setenv(name, value.c_str(), 1);
        runner.emplace(std::vector<std::string>{TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token", kToken,
                                                "--runner-id", "runner-1", "--test"},
                       log());
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
        ASSERT_TRUE(connected) << connected.error() << "\n"
                               << runner_test::read_file(log());
        socket = *connected;
    }

    // Waits for the instant's sign, then kills the runner once its delay has passed; whether the sign came.
    bool kill_at(const Instant& instant, pid_t pid) const {
        bool seen = false;
        if (instant.message) {
            const std::string holding = instant.holding ? instant.holding : "";
            const auto sign = [holding](const json::object& message) {
                return json::serialize(message).find(holding) != std::string::npos;
            };
            seen = static_cast<bool>(socket->waitFor(tarvo::fake::jsonType(instant.message, sign), kLife));
        } else {
            seen = runner_test::eventually(
                "the runner's log line",
                [&] { return runner_test::read_file(log()).find(instant.log_line) != std::string::npos; }, kLife);
        }
        // The kill is placed in time after its sign, as a person's kill -9 would be: no wait for a condition.
        if (seen) std::this_thread::sleep_for(instant.after);
        ::kill(pid, SIGKILL);
        return seen;
    }

    // The processes of this user's whose environment names the test's home, but the runner and the
    // private tmux server: what a runner of this home left running.
    std::vector<std::string> left_running() const {
        const auto server = runner_test::processes_naming(home / ".config/tarvo/tmux/tarvo.sock");
        std::vector<std::string> left;
        std::error_code ec;
        for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto pid = static_cast<pid_t>(std::stol(name));
            if (pid == ::getpid() || (runner && pid == runner->pid())) continue;
            if (std::find(server.begin(), server.end(), pid) != server.end()) continue;
            const auto environment = proc_files::words(pid, "environ");
            if (std::find(environment.begin(), environment.end(), "HOME=" + home.string()) == environment.end()) continue;
            const auto argv = proc_files::words(pid, "cmdline");
            left.push_back(name + " " + (argv.empty() ? std::string("?") : argv.front()));
        }
        return left;
    }
};

// The task's state, what it waits for and asks and its last events, for a failure message.
std::string story(const std::optional<json::object>& task) {
    if (!task) return "the app has no such task";
    std::string out = json::serialize(task->at("state"));
    if (const auto* waiting = task->if_contains("waiting")) out += ", waiting: " + json::serialize(*waiting);
    if (const auto* question = task->if_contains("question")) out += ", asking: " + json::serialize(*question);
    if (const auto* events = task->if_contains("events"); events && events->is_array())
        for (const auto& event : events->as_array()) out += " [" + json::serialize(event.at("text")) + "]";
    return out;
}

// The names in a folder and below it, for a failure message.
std::string left_in(const fs::path& folder) {
    std::string out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out += " " + fs::relative(it->path(), folder, ec).string();
    return out;
}

bool failed_to_open(const json::object& task) {
    const auto* events = task.if_contains("events");
    if (!events || !events->is_array()) return false;
    return std::any_of(events->as_array().begin(), events->as_array().end(), [](const json::value& event) {
        return std::string_view(event.at("text").as_string()).find("failed to open: ") != std::string_view::npos;
    });
}

TEST_P(KilledRunner, TheTaskEndsMergedOrFailedToOpenAndNothingIsLeft) {
    const Instant& instant = GetParam();
    start();
    if (HasFatalFailure()) return;
    AppSocket app(factory.port(), "member-token");
    app.send({{"type", "subscribe"}});
    const std::string id = "SMP-101";
    app.send({{"type", "task.create"},
              {"goal", "goal-sample"},
              {"title", "Leave a note from the kill road"},
              {"brief", "Write one file and commit it."},
              {"shareable", false},
              {"plan", true},
              {"tickets", json::array{}}});
    // The kill comes at its instant while the task goes on; the runner is started again once it is dead.
    std::atomic<bool> killed = false;
    bool seen = false;
    std::thread killer([&, pid = runner->pid()] {
        seen = kill_at(instant, pid);
        killed = true;
    });
    bool restarted = false;

    // The app's side: a question the task waits on is answered with its Yes, a change in review merged.
    json::value answered;
    bool merging = false;
    const auto plays = [&] { return restarted || instant.late; };
    const auto ended = [&] {
        if (killed && !restarted) {
            killer.join();
            restarted = true;
            const auto status = runner->ended(runner_test::kPatience);
            EXPECT_TRUE(status && WIFSIGNALED(*status)) << "the runner was not killed";
            start();
        }
        const auto task = app.task(id);
        if (!task) return false;
        const auto& state = task->at("state");
        if (restarted && (state == "merged" || failed_to_open(*task))) return true;
        const auto* question = task->if_contains("question");
        if (plays() && question && !question->is_null() && *question != answered) {
            answered = *question;
            app.send({{"type", "task.answer"}, {"id", id}, {"text", "Yes"}});
        }
        if (plays() && state == "reviewing" && !merging) {
            merging = true;
            app.send({{"type", "task.merge"}, {"id", id}});
        }
        return false;
    };
    const bool over = runner_test::eventually("the task to end", ended, 2 * kLife);
    if (killer.joinable()) killer.join();
    ASSERT_TRUE(seen) << "the instant's sign never came\n"
                      << runner_test::read_file(log());
    ASSERT_TRUE(over) << story(app.task(id)) << "\nthe app was told: " << text::join(app.toasts(), "; ") << "\n"
                      << runner_test::read_file(log());
    const auto task = *app.task(id);
    if (task.at("state") == "merged") {
        EXPECT_NE(repository.files("main").find("STAND-IN-AGENT.md"), std::string::npos) << repository.files("main");
        // Done with, its session goes, then its worktree.
        EXPECT_TRUE(runner_test::eventually("the task to be cleaned up", [&] {
            const auto now = app.task(id);
            return now && story(now).find("Cleaned up") != std::string::npos;
        })) << story(app.task(id));
    }

    // Nothing of a runner of this home is left running but the runner and its tmux server, nothing of
    // the task's words, state or probes left on disk.
    EXPECT_TRUE(runner_test::eventually_seen(
        "nothing left running", [&] { return left_running(); },
        [](const auto& left) { return left.empty(); }));
    const auto empty = [](const fs::path& folder) {
        std::error_code ec;
        return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
    };
    EXPECT_TRUE(runner_test::eventually("the task's words to go", [&] { return empty(home / ".config/tarvo/prompts"); }));
    EXPECT_TRUE(runner_test::eventually("the kept session state to go",
                                        [&] { return empty(home / ".config/tarvo/session-state"); }));
    // The runner back removed the probe folders the killed one left; its own go as its probes end.
    EXPECT_TRUE(runner_test::eventually("the temporary folder to empty", [&] { return empty(temporary); }))
        << "left in the temporary folder:" << left_in(temporary);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, KilledRunner,
    ::testing::Values(Instant{"AtTheRepositoryToken", nullptr, "task.token_request", 0ms},
                      Instant{"AtTheWorktree", nullptr, "task.started", 0ms},
                      Instant{"AtTheOpen", "opened claude session", nullptr, 0ms},
                      Instant{"Open100ms", "opened claude session", nullptr, 100ms},
                      Instant{"Open200ms", "opened claude session", nullptr, 200ms},
                      Instant{"Open300ms", "opened claude session", nullptr, 300ms},
                      Instant{"Open400ms", "opened claude session", nullptr, 400ms},
                      Instant{"Open450ms", "opened claude session", nullptr, 450ms},
                      Instant{"Open500ms", "opened claude session", nullptr, 500ms},
                      Instant{"Open550ms", "opened claude session", nullptr, 550ms},
                      Instant{"Open600ms", "opened claude session", nullptr, 600ms},
                      Instant{"Open650ms", "opened claude session", nullptr, 650ms},
                      Instant{"Open700ms", "opened claude session", nullptr, 700ms},
                      Instant{"Open800ms", "opened claude session", nullptr, 800ms},
                      Instant{"Open1000ms", "opened claude session", nullptr, 1000ms},
                      Instant{"Open1500ms", "opened claude session", nullptr, 1500ms},
                      Instant{"Open2000ms", "opened claude session", nullptr, 2000ms},
                      Instant{"AtTheToolCall", nullptr, "session.activity", 0ms, "git add STAND-IN-AGENT.md"},
                      Instant{"AtTheWait", nullptr, "session.activity", 0ms, "\"waiting\""},
                      Instant{"AtThePromptsEvent", nullptr, "session.events", 0ms, "\"permission\""},
                      Instant{"AtTheTurnEnd", nullptr, "session.activity", 0ms, "\"state\":\"done\"", true},
                      Instant{"AtTheChecks", "running its check:", nullptr, 0ms, nullptr, true},
                      Instant{"AtTheFinish", nullptr, "task.finished", 0ms, nullptr, true},
                      Instant{"AtTheMerge", "merging task", nullptr, 0ms, nullptr, true},
                      Instant{"Merge50ms", "merging task", nullptr, 50ms, nullptr, true},
                      Instant{"Merge150ms", "merging task", nullptr, 150ms, nullptr, true},
                      Instant{"AtTheMerged", nullptr, "task.merged", 0ms, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
