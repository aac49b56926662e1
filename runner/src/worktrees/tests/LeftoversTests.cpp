// Programs left running in a worktree: picking them by working folder, the texts about them, and stopping
// real processes whose working folder lies in a real worktree; another user's programs there are never
// found or stopped, in a folder laid out as /proc is and, where the test may start a program as another
// user, on the machine itself.
#include "Eventually.h"
#include "GitFixture.h"
#include "LogCapture.h"
#include "PrivateServer.h"
#include "ProcFolder.h"
#include "ports/Proc.h"
#include "worktrees/Names.h"
#include "worktrees/Programs.h"

#include <csignal>
#include <ostream>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace worktrees {

// A program in a failed comparison reads as its name and id.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name << " (pid " << program.pid << ")"; }

}  // namespace worktrees

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::run_async;
using worktree_test::git;
using worktrees::Program;

TEST(WorkingFolders, ProgramsWorkingInTheFolder) {
    const fs::path dir = fs::temp_directory_path() / ("tarvo-working-folders-" + std::to_string(::getpid()));
    const std::string d = dir.string();
    fs::create_directories(dir / "src");
    fs::create_directories(d + "-other");
    fs::create_directory_symlink(dir / "src", d + "-link");
    using worktrees::Running;
    struct Case {
        std::string label;
        std::vector<Running> running;
        std::vector<Program> programs;
    };
    const std::vector<Case> cases = {
        {"the folder itself and one inside it", {{10, "node", dir}, {11, "sh", dir / "src"}}, {{"node", 10}, {"sh", 11}}},
        {"reached through a link", {{12, "vite", d + "-link"}}, {{"vite", 12}}},
        {"a sibling sharing the name's start", {{13, "vim", d + "-other"}}, {}},
        {"elsewhere", {{14, "bash", "/"}, {15, "bash", fs::temp_directory_path()}}, {}},
        {"a removed folder inside it", {{16, "node", d + "/gone (deleted)"}}, {{"node", 16}}},
        {"no command name", {{17, "", dir / "src"}}, {{"", 17}}},
        {"one process listed twice", {{18, "node", dir}, {18, "node", dir / "src"}}, {{"node", 18}}},
        {"a name that is not UTF-8", {{19, "a\xff", dir}}, {{"a\xef\xbf\xbd", 19}}},
    };
    for (const auto& c : cases) EXPECT_EQ(worktrees::working_in(c.running, dir), c.programs) << c.label;
    fs::remove_all(dir);
    fs::remove_all(d + "-other");
    fs::remove(d + "-link");
}

TEST(LeftoverTexts, StoppedLineAndEnglishLists) {
    EXPECT_EQ(worktrees::stopped_line({}), std::nullopt);
    EXPECT_EQ(worktrees::stopped_line({{"node", 3}}), "stopped 1 leftover program (node)");
    EXPECT_EQ(worktrees::stopped_line({{"node", 3}, {"sh", 4}, {"node", 5}}), "stopped 3 leftover programs (node, sh)");
    struct Case {
        std::vector<std::string> items;
        std::string text;
    };
    const std::vector<Case> cases = {{{}, ""}, {{"a"}, "a"}, {{"a", "b"}, "a and b"}, {{"a", "b", "c"}, "a, b and c"}};
    for (const auto& c : cases) EXPECT_EQ(worktrees::and_list(c.items), c.text);
}

class SessionLabels : public runner_test::TempHome {};

TEST_F(SessionLabels, TheAgentsDisplayNameAndTheIdsFirstDigits) {
    const auto id = *wire::Uuid::parse("1A2B3C4D-0000-4000-8000-000000000000");
    struct Case {
        std::string agent;
        std::string label;
    };
    const std::vector<Case> cases = {{"claude", "Claude Code (1a2b3c4d)"}, {"mystery", "mystery (1a2b3c4d)"}};
    for (const auto& c : cases)
        EXPECT_EQ(worktrees::session_label(sessions::SessionInfo{c.agent, "~/p", std::nullopt, id, 0}), c.label);
}

class Leftovers : public worktree_test::Repository {
protected:
    fs::path folder;
    std::vector<pid_t> started;

    void SetUp() override {
        Repository::SetUp();
        git(repo, "worktree add -q -b agent/w ../.worktrees/proj/w");
        folder = worktree("w");
    }

    void TearDown() override {
        for (const pid_t pid : started) ::kill(pid, SIGKILL);
        Repository::TearDown();
    }

    // A program working in the folder that the runner did not start: the shell that starts it ends at once
    // and leaves it to the system. `ignore_term` makes it ignore SIGTERM. Its process id.
    // With `own_terminal` it leads a terminal session of its own, as a pane's first program does.
    pid_t foreign(bool ignore_term, bool own_terminal = false) {
        const std::string trap = ignore_term ? "trap '' TERM; " : "";
        return left_in_folder(trap + (own_terminal ? "exec setsid sleep 600" : "exec sleep 600"));
    }

    // A program of the user "nobody" working in the folder, leading a terminal session of its own; starting
    // it needs the rights of the superuser.
    pid_t nobodys() {
        return left_in_folder("exec setsid /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups sleep 600");
    }

    // Runs `program` in the folder through a shell that ends at once; its process id.
    pid_t left_in_folder(const std::string& program) {
        const fs::path pid_file = root / ("pid-" + std::to_string(started.size()));
        const std::string command = "cd '" + folder.string() + "' && (" + program + ") >/dev/null 2>&1 & echo $! > '" +
                                    pid_file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const pid_t pid = std::stoi(runner_test::read_file(pid_file));
        started.push_back(pid);
        return pid;
    }

    // A program the runner itself started in the folder.
    pid_t own_child() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const char* argv[] = {"sleep", "600", nullptr};
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawnp(&pid, "sleep", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }


    std::size_t seen() { return run_async(worktrees::programs_in(registry, folder)).size(); }

    // The end of a task's session in the worktree whose pane `pane` leads.
    static sessions::Leftover ended_pane(pid_t pane) {
        return {"t1", "~/.worktrees/proj/w", static_cast<std::uint32_t>(pane), {}};
    }
};

// Two real programs work in the worktree; the /proc-like folder says one is the runner's user's and the
// other another user's. Only the first is found and stopped, by every way in; the other is never named,
// never signalled, also when it is handed to be stopped by its id or leads the ended session's pane.
TEST_F(Leftovers, AnotherUsersProgramsInTheFolderAreNeverFoundOrStopped) {
    constexpr std::uint32_t own = 4100, other = 4200;
    const pid_t mine = foreign(false);
    const pid_t theirs = foreign(false);
    runner_test::ProcFolder proc(root / "proc");
    proc.process(static_cast<std::uint32_t>(mine), 1, own, "sleep", folder.string(), {});
    proc.process(static_cast<std::uint32_t>(theirs), 1, other, "sleep", folder.string(), {});
    const ports::proc::Source source{root / "proc", own};
    const std::vector<Program> only_mine{{"sleep", mine}};

    EXPECT_EQ(run_async(worktrees::programs_in(registry, folder, source)), only_mine);
    EXPECT_EQ(worktrees::pane_programs(static_cast<std::uint32_t>(theirs), folder, source), std::vector<Program>{});
    EXPECT_TRUE(run_async(worktrees::stop_after_session(ended_pane(theirs), 100ms, source)).empty());
    run_async(worktrees::stop({{"sleep", theirs}}, 100ms, source));
    EXPECT_EQ(run_async(worktrees::stop_leftovers(registry, worktrees::canonical(folder), source)), only_mine);
    EXPECT_TRUE(runner_test::eventually("this user's program gone", [&] { return runner_test::process_gone(mine); }));
    EXPECT_FALSE(runner_test::process_gone(theirs)) << "another user's program was stopped";
}

// On the machine itself, with the superuser's rights to read and signal every process: a program of
// "nobody" in the worktree is not found, not stopped with the leftovers, and not stopped after a session
// whose pane it leads; the runner's user's own leftover beside it is.
TEST_F(Leftovers, AnotherUsersProgramOnThisMachineIsNeverFoundOrStopped) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a program as another user needs the superuser";
    const pid_t theirs = nobodys();
    const auto as_nobody = [&] {
        const auto status = runner_test::read_file(fmt::format("/proc/{}/status", theirs));
        return status.find("Uid:\t65534\t65534") != std::string::npos;
    };
    ASSERT_TRUE(runner_test::eventually("the program to run as nobody", as_nobody));
    const pid_t mine = foreign(false);
    ASSERT_TRUE(runner_test::eventually("this user's program seen", [&] { return seen() >= 1; }));

    EXPECT_EQ(run_async(worktrees::programs_in(registry, folder)), (std::vector<Program>{{"sleep", mine}}));
    EXPECT_TRUE(run_async(worktrees::stop_after_session(ended_pane(theirs), 100ms)).empty());
    EXPECT_EQ(run_async(worktrees::stop_leftovers(registry, worktrees::canonical(folder))),
              (std::vector<Program>{{"sleep", mine}}));
    EXPECT_TRUE(runner_test::eventually("this user's program gone", [&] { return runner_test::process_gone(mine); }));
    EXPECT_FALSE(runner_test::process_gone(theirs)) << "another user's program was stopped";
}

TEST_F(Leftovers, ForeignProgramsAreStoppedAndTheRunnersOwnAreNot) {
    const pid_t polite = foreign(false);
    const pid_t stubborn = foreign(true);
    const pid_t mine = own_child();
    ASSERT_TRUE(runner_test::eventually("the programs working in the folder", [&] { return seen() >= 3; }));

    const auto stopped = run_async(worktrees::stop_leftovers(registry, worktrees::canonical(folder)));
    std::vector<std::int32_t> pids;
    for (const auto& program : stopped) {
        pids.push_back(program.pid);
        EXPECT_EQ(program.name, "sleep");
    }
    std::sort(pids.begin(), pids.end());
    std::vector<std::int32_t> expected{polite, stubborn};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pids, expected);
    EXPECT_TRUE(runner_test::eventually("the polite program gone", [&] { return runner_test::process_gone(polite); }));
    EXPECT_TRUE(runner_test::eventually("the stubborn program killed", [&] { return runner_test::process_gone(stubborn); }));
    EXPECT_EQ(::waitpid(mine, nullptr, WNOHANG), 0) << "the runner's own program was stopped";
    ::kill(mine, SIGKILL);
    ::waitpid(mine, nullptr, 0);
}

// The working folders are read from /proc, not from an outside program: with nothing on PATH the
// program is still found and stopped.
TEST_F(Leftovers, FoundAndStoppedWithNothingOnPath) {
    EXPECT_TRUE(run_async(worktrees::stop_leftovers(registry, worktrees::canonical(folder))).empty());
    const pid_t program = foreign(false);
    std::vector<Program> stopped;
    {
        const runner_test::PathSwap empty_path(bin.string());
        stopped = run_async(worktrees::stop_leftovers(registry, worktrees::canonical(folder)));
    }
    EXPECT_EQ(stopped, (std::vector<Program>{{"sleep", program}}));
    EXPECT_TRUE(runner_test::eventually("the program gone", [&] { return runner_test::process_gone(program); }));
}

TEST_F(Leftovers, AfterASessionOnlyItsOwnLinkedWorktreeIsCleared) {
    struct Case {
        std::string label;
        std::string folder;
        std::vector<std::string> others;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"the main checkout", "~/proj", {}, false},
        {"another session still in the worktree", "~/.worktrees/proj/w", {"~/.worktrees/proj/w/sub"}, false},
        {"a folder that isn't there", "~/missing", {}, false},
        {"its own worktree, from a folder inside it", "~/.worktrees/proj/w/sub", {"~/proj"}, true},
    };
    fs::create_directories(folder / "sub");
    for (const auto& c : cases) {
        const pid_t program = foreign(false, true);
        ASSERT_TRUE(runner_test::eventually("the program seen", [&] { return seen() >= 1; }));
        const auto pane = static_cast<std::uint32_t>(program);
        const runner_test::LogCapture log;
        const auto stopped = run_async(worktrees::stop_after_session({"t1", c.folder, pane, c.others}, 100ms));
        EXPECT_EQ(stopped.size(), c.stops ? 1u : 0u) << c.label;
        if (c.stops) EXPECT_TRUE(runner_test::eventually("the program gone", [&] { return runner_test::process_gone(program); })) << c.label;
        // Said once it is stopped, after the signals' own lines.
        const std::string said = fmt::format("info task t1: stopped sleep (pid {}) left running in ", program);
        EXPECT_EQ(log.text().find(said) != std::string::npos, c.stops) << c.label << ": " << log.text();
        if (c.stops) EXPECT_GT(log.text().find(said), log.text().find("stopping sleep")) << log.text();
        ::kill(program, SIGKILL);
        ASSERT_TRUE(runner_test::eventually("the program killed", [&] { return runner_test::process_gone(program); }));
    }
}

}  // namespace
