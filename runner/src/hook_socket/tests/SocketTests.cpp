// The hook socket on a real Unix-domain socket: the kinds other modules serve, a private folder and file,
// one runner per socket, only the runner's own user, and reads bounded in size and time.
#include "NoTmux.h"
#include "Eventually.h"
#include "HookClient.h"
#include "Support.h"

#include "hook_socket/Listen.h"
#include "runtime/TaskGroup.h"
#include "sessions/Sessions.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/serialize.hpp>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace json = boost::json;
using namespace runner_test;
using namespace std::chrono_literals;

using Client = HookClient;

class HookSocket : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        folder = home / ".config" / "tarvo";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0755));
        path = folder / "runner-t.sock";
        io_thread = std::thread([this] { io.run(); });
    }
    void TearDown() override {
        std::promise<void> stopped;
        asio::co_spawn(io, [this]() -> asio::awaitable<void> { co_await tasks.stop(2s); }, [&](std::exception_ptr) {
            stopped.set_value();
        });
        stopped.get_future().wait();
        work.reset();
        io.stop();
        io_thread.join();
        TempHome::TearDown();
    }

    sessions::Sessions make_sessions() {
        return sessions::Sessions(runner_test::calls(), nullptr,
                                  std::make_shared<hooks::Hooks>(), io.get_executor(), events::ParserFactory{});
    }

    // Starts a listener; its result, when it ends, goes to the returned future.
    std::future<errors::Status> start(hooks::Served served) {
        auto ended = std::make_shared<std::promise<errors::Status>>();
        auto future = ended->get_future();
        tasks.spawn("listener", [](fs::path at, sessions::Sessions sessions, hooks::Served served,
                                   std::shared_ptr<std::promise<errors::Status>> ended) -> asio::awaitable<void> {
            ended->set_value(co_await hooks::listen(at, std::move(sessions), std::move(served)));
        }(path, make_sessions(), std::move(served), ended));
        return future;
    }

    bool listening() {
        return eventually("the socket to answer", [&] { return Client(path).connected(); });
    }

    fs::path folder, path;
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    std::thread io_thread;
    runtime::TaskGroup tasks{io.get_executor()};
};

hooks::Served locks_served(std::shared_ptr<std::atomic<std::uint32_t>> asked_by = nullptr) {
    hooks::Served served;
    served.kinds["locks"] = [asked_by](json::value, hooks::Peer peer) -> asio::awaitable<std::optional<json::value>> {
        if (asked_by && peer.pid) *asked_by = *peer.pid;
        co_return json::value(json::object{{"locks", json::array{}}, {"b", 1}});
    };
    return served;
}

unsigned permissions_of(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

// Served kinds answer one sorted line; the others say they are missing.
TEST_F(HookSocket, Kinds) {
    auto asked_by = std::make_shared<std::atomic<std::uint32_t>>(0);
    start(locks_served(asked_by));
    ASSERT_TRUE(listening());
    EXPECT_EQ(permissions_of(path), 0600u);
    EXPECT_EQ(permissions_of(folder), 0700u);

    const std::pair<const char*, const char*> rows[] = {
        {"{\"locks\":{}}\n", "{\"b\":1,\"locks\":[]}\n"},
        {"{\"locks\":{}}", "{\"b\":1,\"locks\":[]}\n"},
        {"{\"secrets\":{\"repo\":\"a/b\"}}\n",
         "{\"error\":\"This tarvo-runner can't serve \\\"secrets\\\" requests yet; update it and try again.\"}\n"},
        {"{\"usage\":{}}\n", ""},
        {"not json\n", ""},
        {"{\"session\":\"nope\",\"agent\":\"claude\",\"payload\":{}}", ""},
    };
    for (const auto& [request, answer] : rows) {
        Client client(path);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(request));
        client.finish();
        EXPECT_EQ(client.rest(), answer) << request;
    }
    EXPECT_EQ(asked_by->load(), static_cast<std::uint32_t>(::getpid()));
}

// A second runner leaves a live socket alone; a stale one is replaced.
TEST_F(HookSocket, OneRunnerEach) {
    // A socket file nobody listens on, left by a runner that died.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    auto first = start(locks_served());
    ASSERT_TRUE(listening()) << (first.wait_for(0s) == std::future_status::ready ? first.get().error().chain() : "");

    auto second = start(locks_served());
    ASSERT_TRUE(settles("the second listener to give up", second));
    const auto refused = second.get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().chain(), "listening on " + path.string() + ": another runner is listening there");
    Client client(path);
    ASSERT_TRUE(client.send("{\"locks\":{}}\n"));
    EXPECT_EQ(client.rest(), "{\"b\":1,\"locks\":[]}\n");
}

// A stop takes the socket file away with the listener; none is left to look like a runner that died.
TEST_F(HookSocket, AStopRemovesTheSocketFile) {
    auto served = start(locks_served());
    ASSERT_TRUE(listening());
    ASSERT_TRUE(fs::exists(fs::symlink_status(path)));
    std::promise<void> stopped;
    asio::co_spawn(io, [this]() -> asio::awaitable<void> { co_await tasks.stop(2s); }, [&](std::exception_ptr) {
        stopped.set_value();
    });
    ASSERT_EQ(stopped.get_future().wait_for(runner_test::kPatience), std::future_status::ready);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(HookSocket, UnsafePaths) {
    path = folder / (std::string(120, 'x') + ".sock");
    auto long_path = start({});
    ASSERT_TRUE(settles("the listener to give up", long_path));
    EXPECT_NE(long_path.get().error().chain().find("too long"), std::string::npos);

    fs::create_symlink(folder, home / "link");
    path = home / "link" / "runner-t.sock";
    auto linked = start({});
    ASSERT_TRUE(settles("the listener to give up", linked));
    EXPECT_NE(linked.get().error().chain().find("is not a folder of this user's own"), std::string::npos);
}

TEST_F(HookSocket, SizeBound) {
    start(locks_served());
    ASSERT_TRUE(listening());
    const std::string open = "{\"locks\":{}";
    const std::string fits = open + std::string(hooks::kRequestLimit - open.size() - 2, ' ') + "}\n";
    const std::string too_big = open + std::string(hooks::kRequestLimit, ' ') + "}\n";
    Client fitting(path);
    ASSERT_TRUE(fitting.send(fits));
    EXPECT_EQ(fitting.rest(), "{\"b\":1,\"locks\":[]}\n");
    Client big(path);
    big.send(too_big);
    EXPECT_EQ(big.rest(), "");
}

// A client that sends nothing is let go.
TEST_F(HookSocket, TimeBound) {
    auto served = locks_served();
    served.request_time = 100ms;
    start(std::move(served));
    ASSERT_TRUE(listening());
    Client silent(path);
    ASSERT_TRUE(silent.connected());
    EXPECT_EQ(silent.rest(), "");  // closed by the server, with nothing said
    // A slow half line is let go the same way.
    Client slow(path);
    ASSERT_TRUE(slow.send("{\"locks\""));
    EXPECT_EQ(slow.rest(), "");
}

// Only the runner's own user gets through.
TEST_F(HookSocket, OwnUserOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    start(locks_served());
    ASSERT_TRUE(listening());
    // Opened up by hand, so that only the peer check stands between another user and the listener.
    fs::permissions(home, fs::perms(0755));
    fs::permissions(home / ".config", fs::perms(0755));
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(path, fs::perms(0666));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        Client other(path);
        if (!other.connected()) ::_exit(4);
        other.send("{\"locks\":{}}\n");
        const auto answer = other.rest();
        ::_exit(answer && answer->empty() ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no other user, 4: could not connect, 5: was answered";
    Client mine(path);
    ASSERT_TRUE(mine.send("{\"locks\":{}}\n"));
    EXPECT_EQ(mine.rest(), "{\"b\":1,\"locks\":[]}\n");
}

}  // namespace
