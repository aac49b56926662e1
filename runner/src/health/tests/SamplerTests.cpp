#include "health/Sampler.h"

#include "PrivateServer.h"
#include "StandInShell.h"
#include "Support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SamplerTest : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        runner_test::use_plain_login_shell(bin);
    }
};

TEST_F(SamplerTest, AReadingOfThisMachine) {
    auto sampler = health::Sampler::create();
    ASSERT_TRUE(sampler) << sampler.error().chain();
    const auto health = runner_test::run_async(sampler->sample());
    EXPECT_GE(health.cpu, 0.0);
    EXPECT_LE(health.cpu, 100.0);
    EXPECT_GE(health.cores, 1u);
    EXPECT_GE(health.load1, 0.0);
    EXPECT_GT(health.memTotal, 0u);
    EXPECT_LE(health.memUsed, health.memTotal);
    EXPECT_GT(health.diskTotal, 0u);
    EXPECT_LE(health.diskUsed, health.diskTotal);
    EXPECT_GT(health.uptime, 0u);
    EXPECT_TRUE(health.agents.empty());
}

TEST_F(SamplerTest, AgentsAreListedByNameWithTheirVersionAndSignIn) {
    stand_in("claude", "case \"$1\" in --version) echo '2.0.14 (Claude Code)';; auth) echo '{\"loggedIn\":false}'; exit 1;; esac");
    stand_in("codex", "case \"$1\" in --version) echo 'codex-cli 0.46.0';; login) echo 'Logged in using ChatGPT';; esac");
    auto found = runner_test::run_async(health::agents());
    auto installs = health::installs(found);
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installs[0].name, "claude");
    EXPECT_EQ(installs[0].version, "2.0.14");
    EXPECT_FALSE(installs[0].loggedIn);
    EXPECT_EQ(installs[1].name, "codex");
    EXPECT_TRUE(installs[1].loggedIn);

    // An error message is no sign-in; neither is codex saying so with a failing status.
    stand_in("claude", "case \"$1\" in --version) echo '2.0.14';; auth) echo 'Error: something broke'; exit 1;; esac");
    stand_in("codex", "case \"$1\" in --version) echo 'codex-cli 0.46.0';; login) echo 'Not logged in'; exit 1;; esac");
    found = runner_test::run_async(health::agents());
    EXPECT_FALSE(found.at("claude").signed_in);
    EXPECT_EQ(found.at("codex").signed_in, false);

    stand_in("claude", "case \"$1\" in --version) echo 'claude';; esac");
    EXPECT_FALSE(runner_test::run_async(health::agents()).contains("claude"));
}

TEST_F(SamplerTest, ProbesDoNotSeeTheAgentsOwnVariables) {
    ::setenv("CLAUDECODE", "1", 1);
    stand_in("claude", "case \"$1\" in --version) echo \"2.0.${CLAUDECODE-0}\";; esac");
    const auto found = runner_test::run_async(health::agents());
    ::unsetenv("CLAUDECODE");
    EXPECT_EQ(found.at("claude").version, "2.0.0");
}

// A program named like an agent that does more than answer: it writes where it runs, reads what it is
// given and never ends. Its probe leaves the runner's folder as it was, reads nothing and is ended with
// what it started; the agent is then reported as hung, never as found.
TEST_F(SamplerTest, AProbeRunsAloneInAFolderOfItsOwnAndAHungOneIsEnded) {
    const fs::path runner_folder = root / "runner-folder";
    fs::create_directories(runner_folder);
    const fs::path pid_file = root / "agent.pid";
    stand_in("claude", "echo here > note.txt\nIFS= read -r line && echo \"read:$line\" >> \"" + (root / "calls.log").string() +
                           "\"\necho $$ > \"" + pid_file.string() + "\"\nexec sleep 600");
    // The runner's own standard input holds an answer the agent must never get.
    int given[2];
    ASSERT_EQ(::pipe(given), 0);
    ASSERT_EQ(::write(given[1], "1\n", 2), 2);
    ::close(given[1]);
    const int saved_input = ::dup(STDIN_FILENO);
    ::dup2(given[0], STDIN_FILENO);
    ::close(given[0]);
    const fs::path saved_folder = fs::current_path();
    fs::current_path(runner_folder);

    const auto found = runner_test::run_async(health::agents());

    fs::current_path(saved_folder);
    ::dup2(saved_input, STDIN_FILENO);
    ::close(saved_input);
    ASSERT_TRUE(found.contains("claude"));
    EXPECT_TRUE(found.at("claude").hung);
    EXPECT_FALSE(found.at("claude").version);
    EXPECT_TRUE(health::installs(found).empty());
    EXPECT_TRUE(fs::is_empty(runner_folder));
    EXPECT_EQ(calls().find("read:"), std::string::npos) << calls();
    const std::string pid = runner_test::read_file(pid_file);
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(runner_test::eventually("the hung probe to be ended",
                                        [&] { return runner_test::process_gone(static_cast<pid_t>(std::stol(pid))); }));
}

}  // namespace
