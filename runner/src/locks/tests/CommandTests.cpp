// The `lock` and `locks` commands as people and scripts run them: the built tarvo-runner against a lock
// table served on a real hook socket in a temporary configuration folder.
#include "Eventually.h"
#include "Messages.h"
#include "NoTmux.h"
#include "Support.h"

#include "hook_socket/Listen.h"
#include "locks/Command.h"
#include "runtime/TaskGroup.h"
#include "sessions/Sessions.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace runner_test;
using namespace std::chrono_literals;

// One run of the built tarvo-runner, its output and error in files.
class Program {
public:
    Program(const fs::path& folder, const std::vector<std::string>& words, const std::vector<std::string>& env) {
        static int count = 0;
        const std::string stem = "run-" + std::to_string(++count);
        m_out = folder / (stem + ".out");
        m_err = folder / (stem + ".err");
        std::vector<std::string> all{TARVO_RUNNER_BINARY};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (auto& word : all) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** at = environ; *at; ++at) variables.emplace_back(*at);
        variables.insert(variables.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Started as from a terminal: a test run in the background may have inherited ignored interrupts.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        m_started = ::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (!m_status && m_started) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t pid() const { return m_pid; }
    // The exit code, or 128 plus the signal that ended the program; none until it has ended.
    std::optional<int> status() {
        if (m_status || !m_started) return m_status;
        int raw = 0;
        if (::waitpid(m_pid, &raw, WNOHANG) == m_pid)
            m_status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
        return m_status;
    }
    ::testing::AssertionResult ends() {
        return eventually("tarvo-runner to end", [&] { return status().has_value(); });
    }
    std::string out() const { return read_file(m_out); }
    std::string err() const { return read_file(m_err); }

private:
    pid_t m_pid = 0;
    bool m_started = false;
    std::optional<int> m_status;
    fs::path m_out, m_err;
};

// Whether something accepts connections at `path`.
bool answers(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class LockCommands : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // A short home: a socket's path must fit in 108 bytes, which the test's own folder need not.
        char pattern[] = "/tmp/tarvo-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        ::setenv("HOME", home.c_str(), 1);
        folder = home / ".config" / "tarvo";
        fs::create_directories(folder);
        socket = folder / "runner-tarvo.sock";
        io_thread = std::thread([this] { io.run(); });
    }
    void TearDown() override {
        std::promise<void> stopped;
        asio::co_spawn(io, [this]() -> asio::awaitable<void> { co_await tasks.stop(2s); },
                       [&](std::exception_ptr) { stopped.set_value(); });
        stopped.get_future().wait();
        work.reset();
        io.stop();
        io_thread.join();
        fs::remove_all(home);
        TempHome::TearDown();
    }

    // A runner's hook socket serving `table`, answering once it listens.
    ::testing::AssertionResult serve() {
        hooks::Served served;
        served.locks = table;
        tasks.spawn("listener", [](fs::path at, sessions::Sessions sessions, hooks::Served served) -> asio::awaitable<void> {
            [[maybe_unused]] const auto ended = co_await hooks::listen(at, std::move(sessions), std::move(served));
        }(socket, sessions, std::move(served)));
        return eventually("the hook socket to answer", [&] { return answers(socket); });
    }

    std::unique_ptr<Program> run(const std::vector<std::string>& words, const std::vector<std::string>& env = {}) {
        return std::make_unique<Program>(root, words, env);
    }

    std::string snapshot() const { return wire::tree_text(table->snapshot()); }
    std::size_t waiters(const std::string& name) const {
        const auto snapshot = table->snapshot();
        for (const auto& lock : snapshot.at("locks").as_array())
            if (lock.at("name").as_string() == name) return lock.at("waiters").as_array().size();
        return 0;
    }
    bool held_by(const std::string& name, pid_t pid) const {
        const auto snapshot = table->snapshot();
        for (const auto& lock : snapshot.at("locks").as_array())
            if (lock.at("name").as_string() == name)
                for (const auto& holder : lock.at("holders").as_array())
                    if (holder.as_object().contains("pid") && holder.at("pid").to_number<std::int64_t>() == pid) return true;
        return false;
    }
    // Whether `pid` has a child process running, started from any of its threads.
    static bool has_child(pid_t pid) {
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
            if (!read_file(task.path() / "children").empty()) return true;
        return false;
    }

    // A session of this runner's, straight into its table, working on `task`.
    wire::Uuid add_session(const std::string& task) {
        sessions::Session session;
        session.id = wire::Uuid::v4();
        session.agent = "claude";
        session.cwd = "~";
        session.name = "tarvo-" + session.id.text();
        session.task = tmux::TaskTag{task, "tarvo/" + task};
        session.output_count = std::make_shared<std::atomic<std::uint64_t>>(0);
        const auto id = session.id;
        std::lock_guard lock(sessions.state()->table_mutex);
        sessions.state()->table.emplace(id, std::move(session));
        return id;
    }
    // The activity lines the sessions have shown, in order.
    std::vector<std::string> shown() {
        std::lock_guard lock(messages_mutex);
        std::vector<std::string> out;
        for (const auto& message : messages)
            if (const auto* activity = message_as<wire::message::SessionActivity>(message))
                out.push_back(activity->activity.step.value_or(""));
        return out;
    }

    std::shared_ptr<locks::Locks> table = locks::Locks::make();
    fs::path folder, socket;
    asio::io_context io;
    std::mutex messages_mutex;
    std::vector<protocol::Outbound> messages;
    sessions::Sessions sessions{runner_test::calls([this](protocol::Outbound message) {
                                    std::lock_guard lock(messages_mutex);
                                    messages.push_back(std::move(message));
                                }),
                                nullptr, std::make_shared<hooks::Hooks>(), io.get_executor(), events::ParserFactory{}};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    std::thread io_thread;
    runtime::TaskGroup tasks{io.get_executor()};
};

TEST_F(LockCommands, AFreeLockRunsTheCommandAtOnceAndPassesItsStatusOn) {
    ASSERT_TRUE(serve());
    auto lock = run({"lock", "db", "--", "sh", "-c", "echo ran; exit 7"});
    ASSERT_TRUE(lock->ends());
    EXPECT_EQ(lock->status(), 7);
    EXPECT_EQ(lock->out(), "ran\n");
    EXPECT_EQ(lock->err(), "");
    EXPECT_TRUE(eventually("the slot back", [&] { return snapshot() == R"({"locks":[]})"; }));
}

TEST_F(LockCommands, ASecondRequestWaitsItsTurnAndSaysWhere) {
    ASSERT_TRUE(serve());
    std::optional<locks::Ticket> first = table->enqueue("db", 1, locks::Holder{});
    auto lock = run({"lock", "db", "--", "sh", "-c", "echo ran"});
    ASSERT_TRUE(eventually("the request in line", [&] { return waiters("db") == 1; }));
    ASSERT_TRUE(eventually("the waiting line", [&] { return lock->err().ends_with("\n"); }));
    EXPECT_EQ(lock->err(), "tarvo-runner lock: waiting for db \u00b7 next in line (your terminal has it)\n");
    EXPECT_EQ(lock->out(), "");
    EXPECT_FALSE(lock->status());
    first.reset();
    ASSERT_TRUE(lock->ends());
    EXPECT_EQ(lock->status(), 0);
    EXPECT_EQ(lock->out(), "ran\n");
}

TEST_F(LockCommands, FailuresEndWithStatusOneAndAClearMessageAndRunNothing) {
    struct Row {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> env;
        const char* message;
    };
    const std::string marker = (root / "ran").string();
    const std::string too_long(65, 'x');
    const Row rows[] = {
        {"a name that is too long", {"lock", too_long, "--", "touch", marker}, {},
         "Error: a lock needs a name of at most 64 characters\n"},
        {"a timeout of zero", {"lock", "--timeout", "0", "free", "--", "touch", marker}, {},
         "Error: Gave up waiting for free after 0s.\n"},
        {"a timeout that runs out", {"lock", "--timeout", "1", "held", "--", "touch", marker}, {},
         "Error: Gave up waiting for held after 1s.\n"},
        {"no runner inside an agent session", {"lock", "db", "--", "touch", marker},
         {"TARVO_HOOK_SOCKET=" + (root / "nobody.sock").string(), "TARVO_SESSION_ID=0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a"},
         "Error: No runner answers here, so the db lock can't be taken; inside an agent session the command doesn't "
         "run unlocked.\n"},
    };
    ASSERT_TRUE(serve());
    const locks::Ticket held = table->enqueue("held", 1, locks::Holder{});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto lock = run(row.words, row.env);
        ASSERT_TRUE(lock->ends());
        EXPECT_EQ(lock->status(), 1);
        EXPECT_NE(lock->err().find(row.message), std::string::npos) << lock->err();
        EXPECT_FALSE(fs::exists(marker));
    }
    EXPECT_TRUE(eventually("only the test's own hold left", [&] { return waiters("held") == 0; }));
    EXPECT_EQ(table->snapshot().at("locks").as_array().size(), 1u);
}

TEST_F(LockCommands, WithoutARunnerTheCommandRunsUnlocked) {
    const std::vector<std::vector<std::string>> envs = {{}, {"TARVO_HOOK_SOCKET=" + (root / "nobody.sock").string()}};
    for (const auto& env : envs) {
        auto lock = run({"lock", "db", "--", "sh", "-c", "exit 3"}, env);
        ASSERT_TRUE(lock->ends());
        EXPECT_EQ(lock->status(), 3);
        EXPECT_EQ(lock->err(), "tarvo-runner lock: no runner here, so running without the db lock\n");
    }
}

TEST_F(LockCommands, SignalsReachTheCommandAndItsEndIsTheExitStatus) {
    const std::pair<int, int> rows[] = {{SIGINT, 130}, {SIGTERM, 143}};
    ASSERT_TRUE(serve());
    for (const auto& [signal, status] : rows) {
        SCOPED_TRACE(signal);
        auto lock = run({"lock", "sim", "--", "sleep", "60"});
        ASSERT_TRUE(eventually("the command running", [&] { return has_child(lock->pid()); }));
        ASSERT_TRUE(held_by("sim", lock->pid()));
        ::kill(lock->pid(), signal);
        ASSERT_TRUE(lock->ends());
        EXPECT_EQ(lock->status(), status);
        EXPECT_TRUE(eventually("the slot back", [&] { return snapshot() == R"({"locks":[]})"; }));
    }
}

TEST_F(LockCommands, ASignalWhileWaitingGivesUpThePlaceInLine) {
    ASSERT_TRUE(serve());
    const locks::Ticket held = table->enqueue("sim", 1, locks::Holder{});
    auto lock = run({"lock", "sim", "--", "true"});
    ASSERT_TRUE(eventually("the request in line", [&] { return waiters("sim") == 1; }));
    ::kill(lock->pid(), SIGINT);
    ASSERT_TRUE(lock->ends());
    EXPECT_EQ(lock->status(), 128 + SIGINT);
    EXPECT_TRUE(eventually("the place given up", [&] { return waiters("sim") == 0; }));
}

TEST_F(LockCommands, ADyingHolderGivesItsSlotToTheNextInLine) {
    ASSERT_TRUE(serve());
    auto holder = run({"lock", "sim", "--", "sleep", "60"});
    ASSERT_TRUE(eventually("the command running", [&] { return has_child(holder->pid()); }));
    const locks::Ticket next = table->enqueue("sim", 1, locks::Holder{});
    EXPECT_FALSE(std::holds_alternative<locks::Granted>(next.state()));
    ::kill(holder->pid(), SIGKILL);
    ASSERT_TRUE(holder->ends());
    EXPECT_TRUE(eventually("the slot handed on", [&] { return std::holds_alternative<locks::Granted>(next.state()); }));
}

TEST_F(LockCommands, LocksListsHoldersBeforeWaiters) {
    auto none = run({"locks"});
    ASSERT_TRUE(none->ends());
    EXPECT_EQ(none->status(), 0);
    EXPECT_EQ(none->out(), "The runner isn't running here, so there are no locks.\n");
    EXPECT_EQ(none->err(), "");
    {
        // A killed runner's socket, which nobody listens on, is no runner either.
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(left);
        auto stale = run({"locks"});
        ASSERT_TRUE(stale->ends());
        EXPECT_EQ(stale->status(), 0) << stale->err();
        EXPECT_EQ(stale->out(), "The runner isn't running here, so there are no locks.\n");
        std::filesystem::remove(socket);
    }
    ASSERT_TRUE(serve());
    auto empty = run({"locks"});
    ASSERT_TRUE(empty->ends());
    EXPECT_EQ(empty->status(), 0);
    EXPECT_EQ(empty->out(), "No locks held or waited for.\n");
    const locks::Ticket held = table->enqueue("sim", 1, locks::Holder{std::nullopt, std::string("fix-login"), 77, 0});
    const locks::Ticket waiting = table->enqueue("sim", 1, locks::Holder{});
    auto listed = run({"locks"});
    ASSERT_TRUE(listed->ends());
    EXPECT_EQ(listed->status(), 0);
    const std::string out = listed->out();
    EXPECT_EQ(out.rfind("sim (1 of 1 slots held, 1 waiting)\n  holds:   fix-login pid 77, ", 0), 0u) << out;
    EXPECT_NE(out.find("s\n  waits 1: your terminal, "), std::string::npos) << out;
}

// A raw client of the hook socket, as an older or a hostile command would be.
class RawClient {
public:
    explicit RawClient(const fs::path& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval limit{static_cast<time_t>(kPatience.count() / 1000), 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    bool send(std::string_view bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
    // The next line the runner sends; empty when it closed first or said nothing within the patience.
    std::string line() {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string out = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return out;
            }
            char chunk[4096];
            const auto n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) return {};
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    bool m_connected = false;
    std::string m_buffer;
};

TEST_F(LockCommands, UnusableNamesAreRefusedAndNeverQueued) {
    ASSERT_TRUE(serve());
    const std::string rows[] = {
        R"({"lock":{"name":"","slots":1}})",
        R"({"lock":{"name":"   ","slots":1}})",
        R"({"lock":{"slots":1}})",
        R"({"lock":{"name":7}})",
        R"({"lock":3})",
        R"({"lock":{"name":"a\tb"}})",
        R"({"lock":{"name":"a\u0085b"}})",
        R"({"lock":{"name":"a\u007fb"}})",
        "{\"lock\":{\"name\":\"" + std::string(65, 'x') + "\"}}",
        // 33 characters, but 66 bytes.
        "{\"lock\":{\"name\":\"" + [] { std::string e; for (int i = 0; i < 33; ++i) e += "\u00e9"; return e; }() + "\"}}",
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row);
        RawClient client(socket);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(row + "\n"));
        EXPECT_EQ(client.line(), R"({"error":"a lock needs a name of at most 64 characters"})");
    }
    EXPECT_EQ(snapshot(), R"({"locks":[]})");
}

TEST_F(LockCommands, TheSocketTellsAWaiterWhereItStandsAndGrantsInTurn) {
    ASSERT_TRUE(serve());
    auto first = std::make_unique<RawClient>(socket);
    RawClient second(socket);
    // A name with white space around it and 64 bytes within, with a session this runner doesn't run.
    const std::string name(64, 'n');
    ASSERT_TRUE(first->send(R"({"lock":{"name":"  )" + name + R"(  ","slots":1}})" "\n"));
    EXPECT_EQ(first->line(), R"({"granted":true})");
    ASSERT_TRUE(second.send(R"({"lock":{"name":")" + name +
                            R"(","session":"0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a","slots":4}})" "\n"));
    const auto queued = wire::parse(second.line());
    ASSERT_TRUE(queued.node);
    auto value = queued.node->to_json();
    auto& holder = value.at("queued").at("holders").at(0).as_object();
    EXPECT_EQ(holder.at("pid").to_number<std::int64_t>(), ::getpid());
    holder["since"] = 0;
    EXPECT_EQ(wire::tree_text(value), "{\"queued\":{\"holders\":[{\"pid\":" + std::to_string(::getpid()) +
                                          ",\"since\":0}],\"position\":1}}");
    RawClient listing(socket);
    ASSERT_TRUE(listing.send("{\"locks\":{}}\n"));
    const auto answer = wire::parse(listing.line());
    ASSERT_TRUE(answer.node);
    const auto tree = answer.node->to_json();
    const auto& lock = tree.at("locks").at(0);
    EXPECT_EQ(lock.at("slots").to_number<std::int64_t>(), 1);
    EXPECT_FALSE(lock.at("waiters").at(0).as_object().contains("session"));
    ASSERT_TRUE(first->send("anything the holder says is ignored"));
    first.reset();
    EXPECT_EQ(second.line(), R"({"granted":true})");
}

TEST_F(LockCommands, ASessionWaitingForALockShowsItsWaitThenItsGrant) {
    ASSERT_TRUE(serve());
    const auto holder = add_session("fix-login");
    const auto waiter = add_session("add-tests");
    auto first = std::make_unique<RawClient>(socket);
    ASSERT_TRUE(first->send(R"({"lock":{"name":"sim","session":")" + holder.text() + R"("}})" "\n"));
    EXPECT_EQ(first->line(), R"({"granted":true})");
    RawClient second(socket);
    ASSERT_TRUE(second.send(R"({"lock":{"name":" sim ","session":")" + waiter.text() + R"("}})" "\n"));
    EXPECT_EQ(second.line().rfind(R"({"queued":{"holders":[{"pid":)", 0), 0u);
    const auto snapshot = table->snapshot();
    const auto& held = snapshot.at("locks").at(0).at("holders").at(0);
    EXPECT_EQ(held.at("session").as_string(), holder.text());
    EXPECT_EQ(held.at("task").as_string(), "fix-login");
    first.reset();
    EXPECT_EQ(second.line(), R"({"granted":true})");
    EXPECT_TRUE(eventually_seen("the wait and the grant shown", [&] { return shown(); },
                                [](const std::vector<std::string>& lines) { return lines.size() >= 2; }));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Waiting for sim \u00b7 next in line (fix-login has it)", "Got sim"}));
}

TEST(LockListing, DescribesEveryLockFromTheSnapshot) {
    struct Row {
        const char* snapshot;
        const char* text;
    };
    const Row rows[] = {
        {R"({"locks":[]})", "No locks held or waited for.\n"},
        {R"({"other":1})", "No locks held or waited for.\n"},
        {R"({"locks":[{"holders":[{"pid":4242,"since":88000}],"name":"db","slots":2,"waiters":[]}]})",
         "db (1 of 2 slots held, 0 waiting)\n  holds:   your terminal pid 4242, 12s\n"},
        {R"({"locks":[{"holders":[{"session":"0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a","since":99000}],"name":"a",)"
         R"("slots":1,"waiters":[{"task":"t1","since":100500},{"since":1,"since":2}]}]})",
         "a (1 of 1 slots held, 2 waiting)\n  holds:   a session, 1s\n  waits 1: t1, 0s\n"
         "  waits 2: your terminal, 100s\n"},
        {R"({"locks":[{"holders":[{}]}]})", "? (1 of null slots held, 0 waiting)\n  holds:   your terminal, 100s\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.snapshot);
        const auto parsed = wire::parse(row.snapshot);
        ASSERT_TRUE(parsed.node);
        EXPECT_EQ(locks::listing(*parsed.node, 100000), row.text);
    }
}

}  // namespace
