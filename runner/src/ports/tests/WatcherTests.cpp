// The ports watcher on this machine: a web server started in a real tmux session is reported with its
// session and folder, and the HTTP proxy reaches it through the watcher's report; another user's servers
// and folders are never reported, in a folder laid out as /proc is and, where the test may start a program
// as another user, on the machine itself.
#include "ports/Proc.h"
#include "ports/Report.h"
#include "proxy/Proxy.h"

#include "Eventually.h"
#include "Messages.h"
#include "NoTmux.h"
#include "ProcFolder.h"
#include "Support.h"
#include "TmuxServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using runner_test::eventually;

const auto kAgentSession = *wire::Uuid::parse("44444444-4444-4444-8444-444444444444");
const auto kOtherSession = *wire::Uuid::parse("55555555-5555-4555-8555-555555555555");

std::uint16_t free_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

std::optional<ports::Port> listed(const ports::Report& report, std::uint16_t number) {
    for (const auto& port : report.ports)
        if (port.port == number) return port;
    return std::nullopt;
}

class Watcher : public runner_test::TmuxServer {
protected:
    // The processes a round finds holding listening sockets, one per socket in the round's order.
    static std::vector<std::uint32_t> holders_of(ports::proc::Seen& seen, const ports::proc::Source& source) {
        std::vector<std::uint32_t> pids;
        for (const auto& listener : ports::proc::listening(seen, source)) pids.push_back(listener.pid);
        return pids;
    }

    void SetUp() override {
        TmuxServer::SetUp();
        table.emplace(runner_test::without_tmux(io.get_executor()));
    }

    // A web server in a session of its own, under a shell whose pid the session table records.
    void start_app(std::uint16_t port, const std::string& bind = "127.0.0.1", const std::string& name = "svc",
                   const wire::Uuid& id = kAgentSession) {
        app_folder = root / "app";
        std::filesystem::create_directories(app_folder);
        // The command after the server keeps the shell from replacing itself with it: the server stays the
        // shell's child, as a program an agent starts is.
        const auto command = fmt::format("/usr/bin/python3 -m http.server {} --bind {}; true", port, bind);
        const auto started = server->run(
            tmux::Command("new-session").args({"-d", "-s", name, "-c"}).format_arg(app_folder.string()).args({"/bin/sh", "-c", command}));
        ASSERT_TRUE(started) << started.error().chain();
        const auto pane = server->run(tmux::Command("display-message").args({"-p", "-t", name, "#{pane_pid}"}));
        ASSERT_TRUE(pane) << pane.error().chain();
        record_session(id, static_cast<std::uint32_t>(std::stoul(*pane)));
    }

    ports::Report scan() { return runner_test::run_async(ports::scan(*table, std::nullopt)); }

    void record_session(const wire::Uuid& id, std::uint32_t pid) {
        sessions::Session session;
        session.id = id;
        session.pid = pid;
        std::lock_guard lock(table->state()->table_mutex);
        table->state()->table.emplace(id, std::move(session));
    }

    boost::asio::io_context io;
    std::optional<sessions::Sessions> table;
    std::filesystem::path app_folder;
};

// Rounds over a folder laid out as /proc is, holding a server (301) that listens on 8080 (socket 71), all
// of one user's, looked at by rounds that keep what they saw.
class WatcherOverAFolder : public Watcher {
protected:
    static constexpr std::uint32_t own = 4100;

    void SetUp() override {
        Watcher::SetUp();
        proc.emplace(root / "proc");
        proc->process(301, 1, own, "devserver", "/home/me/app", {71});
        proc->listening(8080, own, 71);
    }

    std::vector<std::uint32_t> holders() { return holders_of(seen, source()); }
    ports::proc::Source source() const { return {root / "proc", own}; }
    // The process holds the socket at descriptor `fd`.
    void hold(std::uint32_t pid, int fd, std::uint64_t inode) const {
        std::filesystem::create_symlink(fmt::format("socket:[{}]", inode), root / "proc" / std::to_string(pid) / "fd" / std::to_string(fd));
    }

    std::optional<runner_test::ProcFolder> proc;
    ports::proc::Seen seen;
};

// A server in a session is reported with its session and folder, and the proxy may reach it.
TEST_F(Watcher, SessionServer) {
    const auto port = free_port();
    start_app(port);
    ports::Report report;
    ASSERT_TRUE(eventually("the server to listen", [&] {
        report = scan();
        return listed(report, port).has_value();
    }));
    const auto found = *listed(report, port);
    EXPECT_EQ(found.bind, "127.0.0.1");
    EXPECT_EQ(found.sessionId, kAgentSession.text());
    EXPECT_EQ(found.cwd, std::filesystem::canonical(app_folder).string());
    EXPECT_FALSE(found.process.empty());
    EXPECT_FALSE(found.shared);
    EXPECT_FALSE(found.url);
    EXPECT_FALSE(report.tailnet);

    ports::Watch watch(io.get_executor());
    watch.store(report);
    EXPECT_EQ(*watch.proxy_host(port), "127.0.0.1");
}

// Rounds after the first read only what may have changed: a server started since is still found with its
// session, and one that ended goes.
TEST_F(Watcher, LaterRoundsFindNewServersAndDropEndedOnes) {
    ports::proc::Seen seen;
    const auto round = [&] { return runner_test::run_async(ports::scan(*table, std::nullopt, seen)); };
    const auto port = free_port();
    EXPECT_FALSE(listed(round(), port));
    start_app(port);
    ASSERT_TRUE(eventually("the server to be reported", [&] { return listed(round(), port).has_value(); }));
    EXPECT_EQ(listed(round(), port)->sessionId, kAgentSession.text());
    ASSERT_TRUE(server->run(tmux::Command("kill-session").args({"-t", "svc"})));
    EXPECT_TRUE(eventually("the ended server to go", [&] { return !listed(round(), port); }));
}

// While the same sockets listen and their holders live, a round reads no process; a child holding its
// parent's socket shows once the parent is gone.
TEST_F(WatcherOverAFolder, UnchangedSocketsWithLiveHoldersReadNoProcess) {
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{301});
    proc->process(302, 301, own, "worker", "/home/me/app", {71});
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{301});
    std::filesystem::remove_all(root / "proc" / "301");
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{302});
    // A new socket of a new process is found among the new processes; one a process seen before opened,
    // by reading every process again.
    proc->process(303, 1, own, "another", "/home/me/other", {72});
    proc->listening(8081, own, 72);
    EXPECT_EQ(holders(), (std::vector<std::uint32_t>{302, 303}));
    hold(302, 9, 73);
    proc->listening(8082, own, 73);
    EXPECT_EQ(holders(), (std::vector<std::uint32_t>{302, 303, 302}));
}

// A new socket that a process seen before opened is looked for among those, first the ones that listened
// and then the others, each the latest first: once it is found the rest are not read again and keep what
// they held. Here the server is read first and is seen to have let go of its socket; the later of the two
// others holds the new one, so the earlier one, which holds it as well, is not read.
TEST_F(WatcherOverAFolder, ANewSocketOfAKnownProcessIsLookedForAmongListenersFirstThenFromTheLatest) {
    proc->process(302, 1, own, "editor", "/home/me/app", {});
    proc->process(303, 1, own, "shell", "/home/me/app", {});
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{301});
    std::filesystem::remove(root / "proc" / "301" / "fd" / "3");
    hold(302, 3, 72);
    hold(303, 3, 72);
    proc->listening(8081, own, 72);
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{303});
}

// A server that opens another port is found at once, before the processes started after it.
TEST_F(WatcherOverAFolder, AServersNewPortIsFoundWithoutReadingTheProcessesAfterIt) {
    proc->process(302, 1, own, "editor", "/home/me/app", {});
    EXPECT_EQ(holders(), std::vector<std::uint32_t>{301});
    hold(301, 4, 72);
    // Were the editor read, it would be listed as well: it holds the socket too.
    hold(302, 3, 72);
    proc->listening(8081, own, 72);
    EXPECT_EQ(holders(), (std::vector<std::uint32_t>{301, 301}));
}

// While no socket and no holder changes, a round reads neither the holders' folders nor their parents
// again: a server's folder changed since shows once a socket changes, or at the next full look.
TEST_F(WatcherOverAFolder, FoldersAreReadAgainOnceSomethingChanged) {
    const auto folder = [&]() -> std::optional<std::string> {
        const auto port = listed(runner_test::run_async(ports::scan(*table, std::nullopt, seen, source())), 8080);
        return port ? port->cwd : std::optional<std::string>("not listed");
    };
    const auto move_to = [&](const std::string& cwd) {
        std::filesystem::remove(root / "proc" / "301" / "cwd");
        std::filesystem::create_symlink(cwd, root / "proc" / "301" / "cwd");
    };
    EXPECT_EQ(folder(), "/home/me/app");
    move_to("/home/me/site");
    EXPECT_EQ(folder(), "/home/me/app") << "nothing changed that a round looks at";
    proc->process(302, 1, own, "another", "/home/me/other", {72});
    proc->listening(8081, own, 72);
    EXPECT_EQ(folder(), "/home/me/site");
    move_to("/home/me/docs");
    while (seen.looks % ports::proc::Seen::full_every != 0) EXPECT_EQ(folder(), "/home/me/site");
    EXPECT_EQ(folder(), "/home/me/docs");
}

// The sockets are read from the kernel, not from an outside program: with nothing on PATH, servers on
// IPv4 and IPv6 are still reported with their session.
TEST_F(Watcher, ServersFoundWithNothingOnPath) {
    struct Case {
        std::string bind;
        wire::Uuid session;
    };
    const std::vector<Case> cases = {{"127.0.0.1", kAgentSession}, {"::1", kOtherSession}};
    using Seen = std::map<std::uint16_t, std::pair<std::string, std::optional<std::string>>>;
    Seen expected;
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const auto port = free_port();
        start_app(port, cases[at].bind, fmt::format("svc{}", at), cases[at].session);
        expected.emplace(port, std::pair{cases[at].bind, cases[at].session.text()});
    }
    const runner_test::PathSwap empty_path(bin.string());
    Seen found;
    ASSERT_TRUE(eventually("the servers to be reported", [&] {
        const auto report = scan();
        found.clear();
        for (const auto& [port, bind] : expected)
            if (const auto listed_port = listed(report, port)) found.emplace(port, std::pair{listed_port->bind, listed_port->sessionId});
        return found == expected;
    }));
    EXPECT_EQ(found, expected);
}

// The runner's user has a shell of a session with a server under it; another user has a server under
// that same shell and one of their own. Only the runner's user's server is reported, with its session and
// folder; nothing of the other user's servers, not even the folders they work in.
TEST_F(Watcher, AnotherUsersServersAndFoldersAreNeverReported) {
    constexpr std::uint32_t own = 4100, other = 4200;
    runner_test::ProcFolder proc(root / "proc");
    proc.process(300, 1, own, "sh", "/home/me/app", {});
    proc.process(301, 300, own, "devserver", "/home/me/app", {71});
    proc.process(302, 300, other, "theirs", "/srv/theirs/under-the-session", {72});
    proc.process(303, 1, other, "theirs", "/srv/theirs/elsewhere", {73});
    proc.listening(8080, own, 71);
    proc.listening(8081, other, 72);
    proc.listening(3000, other, 73);
    record_session(kAgentSession, 300);

    const auto report = runner_test::run_async(ports::scan(*table, std::nullopt, ports::proc::Source{root / "proc", own}));
    ASSERT_EQ(report.ports.size(), 1u);
    const auto& port = report.ports.front();
    EXPECT_EQ(port.port, 8080);
    EXPECT_EQ(port.pid, 301u);
    EXPECT_EQ(port.cwd, "/home/me/app");
    EXPECT_EQ(port.sessionId, kAgentSession.text());
    EXPECT_EQ(ports::proc::working_folders({301, 302, 303}, ports::proc::Source{root / "proc", own}),
              (std::map<std::uint32_t, std::string>{{301, "/home/me/app"}}));
}

// On the machine itself: a server run as another user (here "nobody", which needs the rights of the
// superuser to start) is not reported beside this user's own.
TEST_F(Watcher, AnotherUsersServerOnThisMachineIsNeverReported) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a program as another user needs the superuser";
    const auto own_port = free_port();
    const auto their_port = free_port();
    start_app(own_port);
    const auto command = fmt::format(
        "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -m http.server {} --bind "
        "127.0.0.1 --directory /; true",
        their_port);
    const auto started = server->run(tmux::Command("new-session").args({"-d", "-s", "theirs", "-c", "/", "/bin/sh", "-c", command}));
    ASSERT_TRUE(started) << started.error().chain();
    const auto accepts = [](std::uint16_t port) {
        boost::asio::io_context probe_io;
        boost::asio::ip::tcp::socket probe(probe_io);
        boost::system::error_code failed;
        probe.connect({boost::asio::ip::make_address("127.0.0.1"), port}, failed);
        return !failed;
    };
    ASSERT_TRUE(eventually("both servers to listen", [&] { return accepts(own_port) && accepts(their_port); }));
    ports::Report report;
    ASSERT_TRUE(eventually("this user's server to be reported", [&] {
        report = scan();
        return listed(report, own_port).has_value();
    }));
    EXPECT_FALSE(listed(report, their_port)) << "another user's server was reported";
}

// The runner's own sockets are never reported.
TEST_F(Watcher, OwnSockets) {
    boost::asio::ip::tcp::acceptor own(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto report = scan();
    EXPECT_FALSE(listed(report, own.local_endpoint().port()));
}

// The loop sends at first, when a new server appears and when a new connection asks again.
TEST_F(Watcher, Resends) {
    std::mutex mutex;
    std::vector<ports::Report> sent;
    auto outbox = runner_test::calls([&](protocol::Outbound message) {
        if (const auto* ports_message = runner_test::message_as<protocol::outbound::Ports>(message)) {
            std::lock_guard lock(mutex);
            sent.push_back(ports_message->report);
        }
    });
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return sent.size();
    };
    auto watch = std::make_shared<ports::Watch>(io.get_executor());
    runtime::TaskGroup tasks(io.get_executor());
    tasks.spawn("the ports watcher", ports::report(*table, watch, outbox));
    auto work = boost::asio::make_work_guard(io);
    std::thread loop([&] { io.run(); });

    EXPECT_TRUE(eventually("the first report", [&] { return count() >= 1; }));
    const auto port = free_port();
    start_app(port);
    watch->wake.raise();
    EXPECT_TRUE(eventually("a report with the new server", [&] {
        std::lock_guard lock(mutex);
        return !sent.empty() && listed(sent.back(), port).has_value();
    }));
    EXPECT_TRUE(eventually("the latest report to be kept", [&] {
        const auto last = watch->last();
        return last && listed(*last, port).has_value();
    }));
    const auto before = count();
    watch->resend_soon();
    EXPECT_TRUE(eventually("the same report sent again", [&] { return count() > before; }));

    tasks.cancel();
    work.reset();
    loop.join();
}

// The proxy reaches a session's server through the watcher's report.
TEST_F(Watcher, Proxied) {
    const auto port = free_port();
    start_app(port);
    auto watch = std::make_shared<ports::Watch>(io.get_executor());
    ASSERT_TRUE(eventually("the server to listen", [&] {
        auto report = scan();
        const bool there = listed(report, port).has_value();
        watch->store(std::move(report));
        return there;
    }));
    std::mutex mutex;
    std::optional<std::uint16_t> status;
    bool ended = false;
    auto outbox = runner_test::calls([&](protocol::Outbound message) {
        std::lock_guard lock(mutex);
        if (const auto* head = runner_test::message_as<protocol::outbound::HttpResponse>(message)) status = head->status;
        if (const auto* piece = runner_test::message_as<protocol::outbound::HttpResponseBody>(message)) ended = ended || piece->end;
    });
    auto tasks = std::make_shared<runtime::TaskGroup>(io.get_executor());
    auto relay = std::make_shared<proxy::Proxy>(io.get_executor(), outbox, tasks,
                                                [watch](std::uint16_t p) { return watch->proxy_host(p); });
    proxy::Head head;
    head.reqId = "e2e";
    head.port = port;
    head.method = "GET";
    head.path = "/";
    head.origin = "https://app.share.example.com";
    relay->request(head);
    auto work = boost::asio::make_work_guard(io);
    std::thread loop([&] { io.run(); });
    EXPECT_TRUE(eventually("the answer to end", [&] {
        std::lock_guard lock(mutex);
        return ended;
    }));
    EXPECT_EQ(status, std::optional<std::uint16_t>(200));
    tasks->cancel();
    work.reset();
    loop.join();
}

}  // namespace
