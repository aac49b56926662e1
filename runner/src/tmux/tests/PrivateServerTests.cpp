// The private tmux server of a test ends with it: its panes' programs too, even those that ignore the
// signals tmux sends, with nothing on PATH, and also when the test program is killed before its clean-up.
#include "Eventually.h"
#include "PrivateServer.h"
#include "TmuxServer.h"

#include "tmux/Command.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using runner_test::eventually;
using runner_test::processes_naming;

constexpr const char* kReportVariable = "TARVO_KILLED_TEST_REPORT";


class PrivateServers : public runner_test::TmuxServer {};

TEST_F(PrivateServers, NothingOfTheServerOutlivesItsEnd) {
    // A pane program that ignores hang-ups and requests to end, and one it left running in the background.
    const auto pids = root / "pids";
    const auto command = "trap '' HUP TERM; sleep 600 & echo $$ $! > '" + pids.string() + "'; wait; exec sleep 600";
    const auto started = server->run(tmux::Command("new-session").args({"-d", "-s", "stubborn", "/bin/sh", "-c", command}));
    ASSERT_TRUE(started) << started.error().chain();
    pid_t pane = 0, background = 0;
    ASSERT_TRUE(eventually("the pane's programs to start", [&] {
        std::ifstream(pids) >> pane >> background;
        return pane > 0 && background > 0;
    }));
    const auto socket = server->socket();
    ASSERT_FALSE(processes_naming(socket).empty()) << "the server names its socket";

    // The test took tmux off PATH; its server still ends.
    const runner_test::PathSwap empty_path(bin.string());
    stop_server();
    EXPECT_TRUE(eventually("nothing on the socket", [&] { return processes_naming(socket).empty(); }));
    EXPECT_TRUE(eventually("the pane's program gone", [&] { return runner_test::process_gone(pane); }));
    EXPECT_TRUE(eventually("its background program gone", [&] { return runner_test::process_gone(background); }));
}

// Run only as a child of the next test: a fixture's server with a session in it, and the test program
// killed as a test past its time limit is, before any clean-up. It says where its server and folder are.
TEST_F(PrivateServers, DISABLED_KilledWithAServerRunning) {
    const char* report = std::getenv(kReportVariable);
    ASSERT_NE(report, nullptr);
    const auto started = server->run(tmux::Command("new-session").args({"-d", "-s", "left", "exec tail -f /dev/null"}));
    ASSERT_TRUE(started) << started.error().chain();
    std::ofstream(report) << server->socket().string() << "\n" << root.string() << "\n";
    ::kill(::getpid(), SIGKILL);
}

TEST(PrivateServerWatch, AServerEndsWhenTheTestProgramIsKilled) {
    const auto folder = fs::temp_directory_path() / ("tarvo-watch-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto report = folder / "report";
    std::vector<std::string> args{fs::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
                                  "--gtest_filter=PrivateServers.DISABLED_KilledWithAServerRunning"};
    std::vector<std::string> env_texts{std::string(kReportVariable) + "=" + report.string()};
    // The child runs the one test it is asked for: not this program's folder, nor its share of a sharded run.
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view item(*entry);
        const bool ours = item.starts_with("TARVO_TEST_FOLDER=") || item.starts_with("GTEST_SHARD_INDEX=") ||
                          item.starts_with("GTEST_TOTAL_SHARDS=") || item.starts_with("GTEST_SHARD_STATUS_FILE=");
        if (!ours) env_texts.emplace_back(*entry);
    }
    std::vector<char*> argv, env;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto& text : env_texts) env.push_back(text.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child test ran to its end";

    std::istringstream reported(runner_test::read_file(report));
    std::string socket, child_root;
    std::getline(reported, socket);
    std::getline(reported, child_root);
    ASSERT_FALSE(socket.empty()) << "the child test started no server";
    EXPECT_TRUE(eventually("the killed test's server to end", [&] { return processes_naming(socket).empty(); }));
    // Whatever is left goes, so a failure here leaves nothing running either.
    EXPECT_TRUE(runner_test::end_tmux_server(runner_test::tmux_program(), socket));
    if (child_root.starts_with((fs::temp_directory_path() / "tarvo-runner-test-").string())) fs::remove_all(child_root);
    fs::remove_all(folder);
}

}  // namespace
