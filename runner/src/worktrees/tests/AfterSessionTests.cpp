// What a task's session leaves running after its end: the programs of its pane's terminal session in its
// linked worktree are asked to end, made to after the grace, and left alone where another session still
// works. The stand-in program blocks the request to end, so a request sent stays pending where the test
// reads it.
#include "Eventually.h"
#include "GitFixture.h"
#include "Support.h"

#include "runtime/TaskGroup.h"
#include "worktrees/Programs.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <csignal>
#include <future>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::eventually;
using runner_test::kPatience;

class AfterSession : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        const fs::path repo = home / "proj";
        fs::create_directories(repo);
        worktree_test::git(repo, "init -q -b main");
        worktree_test::git(repo, "commit -q --allow-empty -m first");
        folder = fs::canonical(home) / "task";
        worktree_test::git(repo, "worktree add -q -b agent/task '" + folder.string() + "'");
        fs::create_directories(folder / "sub");
        fs::create_directories(home / "elsewhere");
        io_thread = std::thread([this] { io.run(); });
    }
    void TearDown() override {
        if (group.running() > 0) stop(kPatience);
        for (const pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        work.reset();
        io.stop();
        if (io_thread.joinable()) io_thread.join();
        TempHome::TearDown();
    }

    // A program that leads a terminal session of its own (as a pane's first program does), works in
    // `cwd` and holds back any request to end it.
    pid_t start_program(const fs::path& cwd) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            if (::chdir(cwd.c_str()) != 0) ::_exit(127);
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &held, nullptr);
            ::execl("/bin/sleep", "sleep", "300", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        started.push_back(pid);
        EXPECT_TRUE(eventually("the program to work in its folder", [&] {
            std::error_code ec;
            return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec) == cwd &&
                   fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == "sleep";
        }));
        return pid;
    }

    // Whether the program was asked to end: the request it holds back is pending.
    static bool asked(pid_t pid) {
        std::istringstream status(runner_test::read_file("/proc/" + std::to_string(pid) + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            if (!line.starts_with("ShdPnd:")) continue;
            const auto pending = std::stoull(line.substr(7), nullptr, 16);
            return (pending >> (SIGTERM - 1)) & 1u;
        }
        return false;
    }

    static bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    static asio::awaitable<void> stop_left(sessions::Leftover leftover, std::chrono::milliseconds grace) {
        (void)co_await worktrees::stop_after_session(std::move(leftover), grace);
    }

    void clean_up(sessions::Leftover leftover, std::chrono::milliseconds grace) {
        ASSERT_TRUE(group.spawn("stopping leftovers", stop_left(std::move(leftover), grace)));
    }

    runtime::Stopped stop(std::chrono::milliseconds grace) {
        auto stopped = asio::co_spawn(io, group.stop(grace), asio::use_future);
        EXPECT_EQ(stopped.wait_for(kPatience), std::future_status::ready) << "the stop never ended";
        return stopped.get();
    }

    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    std::thread io_thread;
    runtime::TaskGroup group{io.get_executor()};
    fs::path folder;
    std::vector<pid_t> started;
};

TEST_F(AfterSession, AProgramStillThereAfterTheGraceIsEnded) {
    const pid_t pid = start_program(folder);
    clean_up({"task-1", folder.string(), static_cast<std::uint32_t>(pid), {}}, 100ms);
    int status = 0;
    ASSERT_TRUE(eventually("the program to be ended", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    started.clear();
    EXPECT_TRUE(eventually("the clean-up to end", [&] { return group.running() == 0; }));
}

TEST_F(AfterSession, AStopDuringTheGraceEndsTheCleanUpAndForcesNothing) {
    const pid_t pid = start_program(folder);
    clean_up({"task-1", folder.string(), static_cast<std::uint32_t>(pid), {}}, 10min);
    ASSERT_TRUE(eventually("the program to be asked to end", [&] { return asked(pid); }));

    const auto stopped = stop(kPatience);
    EXPECT_TRUE(stopped.clean()) << stopped.abandoned.size();
    EXPECT_EQ(group.running(), 0u);
    EXPECT_TRUE(running(pid));
}

TEST_F(AfterSession, ProgramsOutsideTheCleanUpAreLeftAlone) {
    struct Case {
        const char* name;
        fs::path works_in;
        std::vector<std::string> others;
        bool other_terminal = false;
    };
    const std::vector<Case> cases{
        {"another session works in the folder", folder, {folder.string()}},
        {"another session works below the folder", folder, {(folder / "sub").string()}},
        {"the program works elsewhere", home / "elsewhere", {}},
        {"the program belongs to another terminal", folder, {}, true},
    };
    for (const auto& row : cases) {
        const pid_t pid = start_program(row.works_in);
        const auto terminal = static_cast<std::uint32_t>(row.other_terminal ? ::getpid() : pid);
        clean_up({"task-1", folder.string(), terminal, row.others}, 10min);
        ASSERT_TRUE(eventually("the clean-up to end", [&] { return group.running() == 0; })) << row.name;
        EXPECT_FALSE(asked(pid)) << row.name;
        EXPECT_TRUE(running(pid)) << row.name;
    }
}

}  // namespace
