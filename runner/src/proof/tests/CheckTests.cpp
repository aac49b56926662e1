// Check commands with real sh: exit codes, signals, time limits, the process group, the environment a
// command gets, the login PATH and the commit a worktree stands on.
#include "proof/Check.h"
#include "proof/Head.h"

#include "Eventually.h"
#include "Support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::read_file;
using runner_test::run_async;
using runner_test::write_file;

class Checks : public runner_test::TempHome {
protected:
    proof::CheckResult check(const std::string& command, std::chrono::seconds limit = 60s,
                             proof::Variables variables = {}, std::optional<std::string> login = std::nullopt) {
        return run_async(proof::run_check_env(limit, home, command, std::move(variables), std::move(login)));
    }
};

struct ExitCase {
    std::string name;
    std::string command;
    std::optional<std::int32_t> code;
    std::string tail;
};

class CheckExits : public Checks, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CheckExits, RecordHowTheCommandEnded) {
    const auto result = check(GetParam().command);
    EXPECT_EQ(result.command, GetParam().command);
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.tail, GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CheckExits,
    ::testing::Values(ExitCase{"Passes", "echo fine", 0, "fine"},
                      ExitCase{"ExitsWithThree", "echo broken; exit 3", 3, "broken"},
                      ExitCase{"ErrorOutputJoinsTheOutput", "echo one; echo two >&2; echo three", 0,
                               "one\ntwo\nthree"},
                      ExitCase{"KilledByASignal", "echo going; kill -9 $$", std::nullopt, "going"},
                      ExitCase{"StandardInputIsClosed", "cat; echo read", 0, "read"},
                      ExitCase{"MultiLineCommand", "echo a\necho b", 0, "a\nb"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Checks, RunsInTheGivenFolder) {
    const auto result = check("pwd");
    EXPECT_EQ(result.tail, fs::canonical(home).string());
}

TEST_F(Checks, AFolderThatIsGoneMeansShCouldNotStart) {
    const auto result = run_async(proof::run_check(60s, home / "missing", "echo hi", std::nullopt));
    EXPECT_EQ(result.code, std::nullopt);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.tail.starts_with("Couldn't start sh: No such file or directory")) << result.tail;
    EXPECT_EQ(result.command, "echo hi");
}

TEST_F(Checks, ARunOutOfTimeIsStoppedAndSaysSo) {
    const auto result = check("echo started; sleep 120", 1s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.code, std::nullopt);
    EXPECT_EQ(result.tail, "started\nStopped after 1 seconds.");
}

TEST_F(Checks, ARunOutOfTimeWithoutOutputGivesTheStopLineAlone) {
    const auto result = check("sleep 120", 1s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.tail, "Stopped after 1 seconds.");
}

struct StopCase {
    std::chrono::seconds limit;
    std::string line;
};

class StopLines : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopLines, NameSecondsUnderAMinuteElseWholeMinutes) {
    EXPECT_EQ(proof::stop_line(GetParam().limit), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Limits, StopLines,
                         ::testing::Values(StopCase{45s, "Stopped after 45 seconds."},
                                           StopCase{59s, "Stopped after 59 seconds."},
                                           StopCase{60s, "Stopped after 1 minutes."},
                                           StopCase{119s, "Stopped after 1 minutes."},
                                           StopCase{600s, "Stopped after 10 minutes."}));

bool gone(pid_t pid) {
    const auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty()) return true;
    const auto state = stat.find(") ");
    return state != std::string::npos && stat.substr(state + 2, 1) == "Z";
}

TEST_F(Checks, WhatTheCommandLeftRunningInTheBackgroundIsKilled) {
    const auto pid_file = root / "server.pid";
    const auto result = check("sleep 300 & echo $! > '" + pid_file.string() + "'; exit 0");
    EXPECT_EQ(result.code, 0);
    const pid_t server = std::stoi(read_file(pid_file));
    EXPECT_TRUE(runner_test::eventually("the background server to be gone", [&] { return gone(server); }));
}

TEST_F(Checks, AnOutputHeldOpenOutsideTheGroupGivesAnEmptyTail) {
    const auto pid_file = root / "escaped.pid";
    // The command waits until the escaped process has left its group and written its pid.
    const auto result = check("echo before; setsid sh -c 'echo $$ > \"" + pid_file.string() +
                              "\"; exec sleep 60' & until [ -s '" + pid_file.string() + "' ]; do sleep 0.01; done");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.tail, "");
    ::kill(std::stoi(read_file(pid_file)), SIGKILL);
}

TEST_F(Checks, TheCommandGetsOnlyTheAllowedEnvironment) {
    ::setenv("TARVO_TOKEN", "secret-token", 1);
    ::setenv("CLAUDECODE", "1", 1);
    ::setenv("CLAUDE_CODE_SESSION_ID", "abc", 1);
    ::setenv("DEPLOY_API_KEY", "hunter2", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const auto result = check("env | sort", 60s, {{"TASK_ID", "T-1"}, {"PATH", "/given/bin:/usr/bin:/bin"}},
                              "/login/bin:/usr/bin:/bin");
    ::unsetenv("CLAUDECODE");
    ::unsetenv("CLAUDE_CODE_SESSION_ID");
    ::unsetenv("DEPLOY_API_KEY");
    ::unsetenv("LC_ALL");
    EXPECT_EQ(result.tail.find("secret-token"), std::string::npos) << result.tail;
    EXPECT_EQ(result.tail.find("hunter2"), std::string::npos) << result.tail;
    EXPECT_EQ(result.tail.find("CLAUDE"), std::string::npos) << result.tail;
    EXPECT_NE(result.tail.find("HOME=" + home.string()), std::string::npos) << result.tail;
    EXPECT_NE(result.tail.find("LC_ALL=C.UTF-8"), std::string::npos) << result.tail;
    EXPECT_NE(result.tail.find("TASK_ID=T-1"), std::string::npos) << result.tail;
    EXPECT_NE(result.tail.find("PATH=/given/bin:/usr/bin:/bin"), std::string::npos) << result.tail;
}

TEST_F(Checks, TheLoginPathReplacesTheRunnersPath) {
    const auto result = check("echo \"$PATH\"", 60s, {}, "/login/bin:/usr/bin:/bin");
    EXPECT_EQ(result.tail, "/login/bin:/usr/bin:/bin");
}

struct LoginCase {
    std::string name;
    std::string script;
    std::optional<std::string> path;
};

class LoginPaths : public runner_test::TempHome, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginPaths, ComeFromTheMarkerLine) {
    const auto shell = bin / "login-shell";
    write_file(shell, "#!/bin/sh\n" + GetParam().script + "\n");
    fs::permissions(shell, fs::perms(0755));
    EXPECT_EQ(run_async(proof::read_login_path(shell.string())), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, LoginPaths,
    ::testing::Values(
        LoginCase{"BannerBeforeTheMarker", "printf 'Welcome back'; PATH=/opt/tools:/usr/bin; eval \"$4\"",
                  "/opt/tools:/usr/bin"},
        LoginCase{"TheScriptAsGiven", "[ \"$1 $2 $3\" = '-l -i -c' ] && PATH=/checked && eval \"$4\"", "/checked"},
        LoginCase{"NoMarkerLine", "echo PATH=/usr/bin", std::nullopt},
        LoginCase{"EmptyPath", "printf '\\n__tarvo_path__=\\n'", std::nullopt},
        LoginCase{"MarkerNotAtTheStartOfALine", "echo 'x __tarvo_path__=/nope'", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(Checks, AMissingLoginShellGivesNoPath) {
    EXPECT_EQ(run_async(proof::read_login_path((root / "no-such-shell").string())), std::nullopt);
}

struct LastLinesCase {
    std::string name;
    std::string contents;
    std::size_t n;
    std::string expected;
};

class LastLines : public runner_test::TempHome, public ::testing::WithParamInterface<LastLinesCase> {};

TEST_P(LastLines, OfATextFile) {
    const auto file = root / "dev.log";
    write_file(file, GetParam().contents);
    EXPECT_EQ(proof::last_lines(file, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LastLines,
                         ::testing::Values(LastLinesCase{"FewerThanAsked", "a\nb\n", 5, "a\nb"},
                                           LastLinesCase{"MoreThanAsked", "a\nb\nc\nd", 2, "c\nd"},
                                           LastLinesCase{"Empty", "", 3, ""},
                                           LastLinesCase{"InvalidBytes", "ok\n\xff\n", 1, "\xEF\xBF\xBD"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Checks, AFileThatCannotBeReadHasNoLastLines) { EXPECT_EQ(proof::last_lines(root / "none.log", 3), ""); }

void plain_git(const fs::path& folder, const std::string& args) {
    ASSERT_EQ(std::system(("git -C '" + folder.string() + "' " + args + " >/dev/null 2>&1").c_str()), 0) << args;
}

TEST_F(Checks, HeadIsTheCommitOfABornBranchOnly) {
    const auto repo = root / "repo";
    fs::create_directories(repo);
    plain_git(repo, "init -q -b main");
    EXPECT_EQ(proof::head(repo), std::nullopt);
    plain_git(repo, "-c user.name=t -c user.email=t@e commit -q --allow-empty -m first");
    const auto commit = proof::head(repo);
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->size(), 40u);
    EXPECT_EQ(proof::head(root / "not-a-repo"), std::nullopt);
}

}  // namespace
