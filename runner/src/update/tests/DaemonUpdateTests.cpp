// The whole cycle in the daemon: the installed copy of the runner, enrolled and connected to the fake
// factory, is asked to update, installs the release over itself and ends with status 75 for its service
// to start the new executable.
#include "base/Version.h"

#include "Eventually.h"
#include "Feed.h"
#include "PrivateServer.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace update_test;
namespace json = boost::json;

class DaemonUpdate : public Feed {
public:
    void SetUp() override {
        Feed::SetUp();
        ::setenv("TARVO_RELEASE_KEY", key.public_text().c_str(), 1);
        ::setenv("TARVO_AUTO_UPDATE", "0", 1);
        installed = home / ".local/share/tarvo/bin/tarvo-runner";
        fs::create_directories(installed.parent_path());
        fs::copy_file(TARVO_RUNNER_BINARY, installed);
        runner_test::write_file(home / ".config/tarvo/runner.json",
                                json::serialize(json::object{{"url", factory.baseUrl()}, {"runnerId", "runner-1"},
                                                             {"token", "runner-token"}, {"test", false}}));
        factory.addRunner("runner-1", "runner-token");
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        ::unsetenv("TARVO_RELEASE_KEY");
        ::unsetenv("TARVO_AUTO_UPDATE");
        Feed::TearDown();
    }

    void start() {
        std::string program = installed.string(), run = "run", force = "--force";
        char* argv[] = {program.data(), run.data(), force.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    }

    std::optional<int> ended() {
        std::optional<int> status;
        const auto reaped = [&] {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
            status = raw;
            pid = -1;
            return true;
        };
        if (!runner_test::eventually("the runner to end", reaped)) return std::nullopt;
        return status;
    }

    fs::path installed;
    pid_t pid = -1;
    std::optional<runner_test::PrivateServer> tmux_server;
};

json::object status_of(const tarvo::fake::Frame& frame) { return json::parse(frame.data).as_object(); }

TEST_F(DaemonUpdate, InstallsOverItselfAndEndsForTheRestart) {
    const std::string binary = stand_in_binary("echo 'tarvo-runner 0.115.0'");
    factory.setReleaseFile(kAssetPath, binary);
    publish(fmt::format(R"({{"version":"0.115.0","targets":{{"{}":{{"path":"{}","size":{},"sha256":"{}"}}}}}})",
                        version::target, kAssetPath, binary.size(), sha256_hex(binary)));
    start();
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
    ASSERT_TRUE(socket) << socket.error();
    ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello"), runner_test::kPatience));

    ASSERT_TRUE(socket->sendText(R"({"type":"runner.update","version":"v0.115.0"})"));
    std::vector<std::string> states;
    for (const char* expected : {"checking", "installing", "updating"}) {
        auto frame = socket->waitFor(tarvo::fake::jsonType("update.status"), runner_test::kPatience);
        ASSERT_TRUE(frame) << frame.error();
        const auto status = status_of(*frame);
        EXPECT_EQ(status.at("state").as_string(), expected) << frame->data;
    }
    const auto status = ended();
    ASSERT_TRUE(status) << "the runner kept running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 75);
    EXPECT_EQ(contents(installed), binary);
}

TEST_F(DaemonUpdate, ARequestThatFailsLeavesTheRunnerRunning) {
    const std::string binary = stand_in_binary("echo 'tarvo-runner 0.115.0'");
    factory.setReleaseFile(kAssetPath, binary + "tampered");
    publish(fmt::format(R"({{"version":"0.115.0","targets":{{"{}":{{"path":"{}","size":{},"sha256":"{}"}}}}}})",
                        version::target, kAssetPath, binary.size(), sha256_hex(binary)));
    const std::string before = file_sha256_hex(installed);
    start();
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
    ASSERT_TRUE(socket) << socket.error();
    ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello"), runner_test::kPatience));
    ASSERT_TRUE(socket->sendText(R"({"type":"runner.update"})"));
    auto last = socket->waitFor(
        [](const tarvo::fake::Frame& f) {
            return tarvo::fake::jsonType("update.status")(f) && f.data.find("\"checking\"") == std::string::npos &&
                   f.data.find("\"installing\"") == std::string::npos;
        },
        runner_test::kPatience);
    ASSERT_TRUE(last) << last.error();
    const auto status = status_of(*last);
    EXPECT_EQ(status.at("state").as_string(), "failed");
    EXPECT_EQ(status.at("version").as_string(), "0.115.0");
    EXPECT_EQ(status.at("message").as_string(),
              fmt::format("installing 0.115.0: the download is bigger than the manifest's {} bytes", binary.size()));
    EXPECT_EQ(file_sha256_hex(installed), before);
    EXPECT_TRUE(socket->isOpen());
}

}  // namespace
