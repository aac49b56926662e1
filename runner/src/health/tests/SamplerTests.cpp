#include "health/Sampler.h"

#include "StandInShell.h"
#include "Support.h"

#include <gtest/gtest.h>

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

}  // namespace
