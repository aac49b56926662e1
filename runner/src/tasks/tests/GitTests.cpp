// The task work's git runner on real git and on stand-ins that print what a test needs: success output,
// failure texts, time-outs, the token's environment and its masking.
#include "Support.h"
#include "base/SecretValues.h"
#include "tasks/Git.h"
#include "remotes/Github.h"

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using strings = std::vector<std::string>;

const std::string TOKEN = "ghs_0123456789abcdef";

class TaskGit : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        repo = home / "repo";
        fs::create_directories(repo);
        ASSERT_EQ(std::system(("/usr/bin/git init -q -b main '" + repo.string() + "'").c_str()), 0);
    }
    void TearDown() override {
        secrets::forget_all();
        TempHome::TearDown();
    }

    errors::Result<std::string> git(strings args, std::optional<std::string> token = std::nullopt,
                                    std::chrono::milliseconds limit = tasks::GIT_LIMIT) {
        return run_async(tasks::git(repo, std::move(args), std::move(token), limit));
    }

    fs::path repo;
};

TEST_F(TaskGit, SucceedsWithUntrimmedOutputOfRealGit) {
    const auto out = git(strings{"rev-parse", "--git-dir"});
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(*out, ".git\n");
    const auto failed = git(strings{"rev-parse", "--verify", "--end-of-options", "nothing-here"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Needed a single revision");
}

TEST_F(TaskGit, FailureTexts) {
    struct Row {
        std::string stderr_script;
        strings args;
        std::optional<std::string> token;
        std::string want;
    };
    const Row rows[] = {
        {"printf 'fatal: fatal: no such remote\\n'", {"fetch"}, std::nullopt, "no such remote"},
        {"printf 'error: cannot lock ref\\nhint: first\\r\\nhint: second\\n'", {"push"}, std::nullopt,
         "cannot lock ref hint: first hint: second"},
        {"printf 'fatal: error: both\\n\\n   \\n'", {"push"}, std::nullopt, "both"},
        {"true", {"-c", "credential.helper=", "fetch", "origin"}, std::nullopt, "git fetch failed"},
        {"true", {"-c", "x=y"}, std::nullopt, "git  failed"},
        {"true", {"", "fetch"}, std::nullopt, "git  failed"},
        {"true", {}, std::nullopt, "git  failed"},
        {"printf 'fatal: unable to access https://x-access-token:" + TOKEN + "@github.com/a/b.git\\n'", {"fetch"},
         TOKEN, "unable to access https://x-access-token:***@github.com/a/b.git"},
        {"printf 'fatal: bad token short7x\\n'", {"fetch"}, std::optional<std::string>("short7x"),
         "bad token short7x"},
        {"printf 'fatal: remote said hunter2-secret\\n'", {"fetch"}, std::nullopt, "remote said ***"},
    };
    secrets::remember("hunter2-secret");
    for (const auto& row : rows) {
        stand_in("git", row.stderr_script + " >&2; exit 1");
        const auto out = git(row.args, row.token);
        ASSERT_FALSE(out) << row.want;
        EXPECT_EQ(out.error().message(), row.want);
    }
}

TEST_F(TaskGit, TimeOutNamesTheFirstArgumentAndKillsGit) {
    stand_in("git", "echo $$ > '" + (root / "pid").string() + "'; exec sleep 300");
    const auto out = git(strings{"-c", "credential.helper=", "fetch"}, std::nullopt, std::chrono::milliseconds(300));
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message(), "git -c timed out");
    const auto pid = std::stoi(runner_test::read_file(root / "pid"));
    EXPECT_NE(::kill(pid, 0), 0) << "git still runs";
}

TEST_F(TaskGit, CannotStartGivesTheSystemsText) {
    ::setenv("PATH", bin.c_str(), 1);
    const auto out = git(strings{"status"});
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message(), errors::os_error(ENOENT).message());
}

TEST_F(TaskGit, TokenReachesGitOnlyThroughItsEnvironment) {
    stand_in("git", "env | grep -E '^GIT_(REFLOG_ACTION|TERMINAL_PROMPT|CONFIG_)' | sort");
    const auto without = git(strings{"fetch"});
    ASSERT_TRUE(without) << without.error().message();
    EXPECT_EQ(*without, "GIT_TERMINAL_PROMPT=0\n");

    const auto with = git(strings{"fetch"}, TOKEN);
    ASSERT_TRUE(with) << with.error().message();
    EXPECT_EQ(*with, "GIT_CONFIG_COUNT=1\n"
                     "GIT_CONFIG_KEY_0=http.https://github.com/.extraHeader\n"
                     "GIT_CONFIG_VALUE_0=Authorization: Basic " + tasks::basic_credentials(TOKEN) + "\n"
                     "GIT_REFLOG_ACTION=tarvo-runner fetch\n"
                     "GIT_TERMINAL_PROMPT=0\n");
    EXPECT_EQ(runner_test::read_file(root / "calls.log"), "git -C " + repo.string() + " -c core.quotePath=false -c "
                                                          "color.ui=false fetch\ngit -C " + repo.string() +
                                                          " -c core.quotePath=false -c color.ui=false fetch\n");
}

TEST_F(TaskGit, RealGitSendsTheHeaderToGithubAlone) {
    const auto github = git(strings{"config", "--get-urlmatch", "http.extraHeader", "https://github.com/a/b.git"}, TOKEN);
    ASSERT_TRUE(github) << github.error().message();
    EXPECT_EQ(*github, "Authorization: Basic " + tasks::basic_credentials(TOKEN) + "\n");
    const auto elsewhere = git(strings{"config", "--get-urlmatch", "http.extraHeader", "https://git.example/a/b"}, TOKEN);
    EXPECT_FALSE(elsewhere);
    const auto no_token = git(strings{"config", "--get-urlmatch", "http.extraHeader", "https://github.com/a/b.git"});
    EXPECT_FALSE(no_token);
}

}  // namespace
