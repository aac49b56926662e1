#include "child/Child.h"

#include "Eventually.h"
#include "Support.h"

#include <boost/asio/write.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include <gtest/gtest.h>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using runner_test::run_async;

// Running, not just waiting to be reaped.
bool alive(pid_t pid) {
    const std::string stat = runner_test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto state = stat.rfind(") ");
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

class ChildTest : public runner_test::TempHome {};

TEST_F(ChildTest, RunCapturesBothOutputsAndTheExitStatus) {
    child::Spec spec;
    spec.argv = {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"};
    const auto finished = run_async(child::run(spec, std::chrono::seconds(30)));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->out, "out\n");
    EXPECT_EQ(finished->err, "err\n");
    EXPECT_EQ(finished->status, 3);
    EXPECT_FALSE(finished->success());
}

TEST_F(ChildTest, TheEnvironmentLosesWhatIsUnsetAndGetsWhatIsSet) {
    ::setenv("TARVO_TOKEN", "secret", 1);
    child::Spec spec;
    spec.argv = {"/bin/sh", "-c", "echo \"[${TARVO_TOKEN-none}] [$EXTRA] $(pwd)\""};
    spec.unset = {"TARVO_TOKEN"};
    spec.set = {{"EXTRA", "yes"}};
    spec.cwd = root;
    const auto finished = run_async(child::run(spec, std::chrono::seconds(30)));
    ::unsetenv("TARVO_TOKEN");
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->out, "[none] [yes] " + root.string() + "\n");
}

TEST_F(ChildTest, AProgramThatCannotStartGivesNothing) {
    child::Spec spec;
    spec.argv = {"no-such-program-anywhere"};
    EXPECT_FALSE(run_async(child::run(spec, std::chrono::seconds(30))));
}

TEST_F(ChildTest, AProgramPastItsLimitIsKilledWithItsGroup) {
    const auto pid_file = root / "grandchild.pid";
    child::Spec spec;
    spec.argv = {"/bin/sh", "-c", "sleep 300 & echo $! > '" + pid_file.string() + "'; wait"};
    spec.own_group = true;
    spec.errors = false;
    EXPECT_FALSE(run_async(child::run(spec, std::chrono::seconds(3))));
    ASSERT_TRUE(std::filesystem::exists(pid_file));
    const pid_t grandchild = std::stoi(runner_test::read_file(pid_file));
    EXPECT_TRUE(runner_test::eventually("the grandchild to end with its group", [&] { return !alive(grandchild); }));
}

// A probe keeps no more of an output than an answer takes: a program that writes more waits on its full
// pipe, where it would otherwise have finished, and the limit ends it without an answer.
TEST_F(ChildTest, AProbeThatWritesMoreThanAnAnswerIsEndedAtItsLimit) {
    const auto done = root / "written";
    child::Spec spec;
    spec.argv = {"/bin/sh", "-c", "head -c 10000000 /dev/zero && touch '" + done.string() + "'"};
    const auto ran = run_async(child::probe(spec, std::chrono::seconds(3)));
    EXPECT_TRUE(ran.late);
    EXPECT_FALSE(ran.finished);
    EXPECT_FALSE(std::filesystem::exists(done)) << "the program wrote all it had";
}

// Programs a probe leaves running, each of which writes its pid to the file it is given: left in the
// background, in a session of its own, with its environment cleared, and orphaned by a double fork.
constexpr struct {
    const char* name;
    const char* script;
} kLeftovers[] = {
    {"background", "echo $$ > \"$1\"; exec sleep 61"},
    {"own session", "echo $$ > \"$1\"; exec setsid sleep 61"},
    {"own session, cleared environment", "echo $$ > \"$1\"; exec env -i /usr/bin/setsid /bin/sleep 61"},
    {"double fork, own session, cleared environment",
     "sh -c 'echo $$ > \"$1\"; exec env -i /usr/bin/setsid /bin/sleep 61' leftover \"$1\" & exit 0"},
};

// A shell command that starts the leftover `script` with its pid going to `pid_file`, and waits for the pid.
std::string leave(const fs::path& root, const char* script, const fs::path& pid_file) {
    const auto file = root / "leave.sh";
    runner_test::write_file(file, script);
    return "/bin/sh '" + file.string() + "' '" + pid_file.string() + "' >/dev/null 2>&1 </dev/null & until [ -s '" +
           pid_file.string() + "' ]; do sleep 0.01; done; ";
}

// Nothing a probe started outlives it, whatever it did to its environment, group or session, whether the
// probe answers or runs past its limit.
TEST_F(ChildTest, WhatAProbeStartedEndsWithIt) {
    const struct {
        const char* name;
        const char* then;  // how the probe goes on
        bool late;
    } endings[] = {{"answered", "echo 1.0", false}, {"past the limit", "exec sleep 60", true}};
    for (const auto& leftover : kLeftovers) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(std::string(leftover.name) + ", " + ending.name);
            const auto pid_file = root / "left.pid";
            fs::remove(pid_file);
            child::Spec spec;
            spec.argv = {"/bin/sh", "-c", leave(root, leftover.script, pid_file) + ending.then};
            const auto ran = run_async(child::probe(spec, std::chrono::seconds(ending.late ? 3 : 30)));
            EXPECT_EQ(ran.late, ending.late);
            const std::string written = runner_test::read_file(pid_file);
            ASSERT_FALSE(written.empty()) << "the probe started nothing";
            const pid_t left = std::stoi(written);
            EXPECT_TRUE(runner_test::eventually("the program the probe left to end", [&] { return !alive(left); }));
            if (alive(left)) ::kill(left, SIGKILL);
        }
    }
}

// A program whose descendants end with it is seen to end as it did, though a keeper stands between, and
// leads a process group of its own when asked to.
TEST_F(ChildTest, AProgramWithAKeeperEndsAsItDid) {
    const std::string leads_its_group = "set -- $(cat /proc/$$/stat); [ \"$5\" = \"$$\" ]";
    const struct {
        std::string script;
        bool own_group;
        int status;
        std::optional<int> signal;
    } rows[] = {
        {"exit 3", false, 3, std::nullopt},
        {"echo said", false, 0, std::nullopt},
        {"kill -TERM $$", false, -1, SIGTERM},
        {leads_its_group, true, 0, std::nullopt},
        {leads_its_group, false, 1, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script + (row.own_group ? ", own group" : ""));
        auto work = [&]() -> asio::awaitable<std::pair<int, std::optional<int>>> {
            child::Spec spec;
            spec.argv = {"sh", "-c", row.script};
            spec.own_group = row.own_group;
            spec.descendants_end_with_it = true;
            auto started = child::Child::start(co_await asio::this_coro::executor, spec);
            if (!started) co_return std::pair(-2, std::nullopt);
            const int status = co_await started->wait();
            co_return std::pair(status, started->signal());
        };
        const auto [status, signal] = run_async(work());
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(signal, row.signal);
    }
}

// Letting go of a running program with a keeper ends all it started, as the runner's own end would.
TEST_F(ChildTest, LettingGoOfAProgramWithAKeeperEndsAllItStarted) {
    for (const auto& leftover : kLeftovers) {
        SCOPED_TRACE(leftover.name);
        const auto pid_file = root / "left.pid";
        fs::remove(pid_file);
        pid_t keeper = 0;
        {
            asio::io_context io;
            child::Spec spec;
            spec.argv = {"/bin/sh", "-c", leave(root, leftover.script, pid_file) + "exec sleep 60"};
            spec.descendants_end_with_it = true;
            auto started = child::Child::start(io.get_executor(), spec);
            ASSERT_TRUE(started);
            keeper = started->pid();
            ASSERT_TRUE(runner_test::eventually("the leftover to start", [&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; }));
        }
        EXPECT_FALSE(alive(keeper));
        const pid_t left = std::stoi(runner_test::read_file(pid_file));
        EXPECT_TRUE(runner_test::eventually("the program left to end", [&] { return !alive(left); }));
        if (alive(left)) ::kill(left, SIGKILL);
    }
}

// A probe's folder is named for its runner, and one a runner killed during a probe left behind is removed
// at the next start: never one whose runner still runs, one that is a link, or one of another name.
TEST_F(ChildTest, ProbeFoldersOfRunnersThatAreGoneAreRemoved) {
    const auto temporary = root / "tmp";
    std::filesystem::create_directories(temporary);
    const char* given = std::getenv("TMPDIR");
    const std::optional<std::string> before = given ? std::optional<std::string>(given) : std::nullopt;
    ::setenv("TMPDIR", temporary.c_str(), 1);
    child::Spec spec;
    spec.argv = {"/bin/sh", "-c", "pwd"};
    const auto ran = run_async(child::probe(spec, std::chrono::seconds(30)));
    ASSERT_TRUE(ran.finished);
    const std::string used = std::filesystem::path(ran.finished->out.substr(0, ran.finished->out.find('\n'))).filename().string();
    EXPECT_TRUE(used.starts_with("tarvo-probe-" + std::to_string(::getpid()) + "-")) << used;

    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto left = temporary / ("tarvo-probe-" + std::to_string(gone) + "-Ab12Cd");
    std::filesystem::create_directories(left / "inside");
    const auto live = temporary / ("tarvo-probe-" + std::to_string(::getpid()) + "-Ef34Gh");
    std::filesystem::create_directories(live);
    const auto linked = temporary / ("tarvo-probe-" + std::to_string(gone) + "-Ij56Kl");
    std::filesystem::create_directory_symlink(live, linked);
    const auto other = temporary / "tarvo-probe-Mn78Op";
    std::filesystem::create_directories(other);

    child::remove_left_probe_folders();
    if (before) ::setenv("TMPDIR", before->c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(ChildTest, InputGoesThroughItsPipe) {
    auto work = []() -> asio::awaitable<std::string> {
        child::Spec spec;
        spec.argv = {"/bin/sh", "-c", "read line; echo \"got $line\""};
        spec.input = true;
        auto started = child::Child::start(co_await asio::this_coro::executor, spec);
        if (!started) co_return started.error().chain();
        co_await asio::async_write(started->input(), asio::buffer(std::string("hello\n")), asio::use_awaitable);
        std::string out = co_await child::read_all(started->output());
        const int status = co_await started->wait();
        co_return out + std::to_string(status);
    };
    EXPECT_EQ(run_async(work()), "got hello\n0");
}

TEST_F(ChildTest, LettingGoOfARunningChildKillsAndReapsIt) {
    pid_t pid = 0;
    {
        asio::io_context io;
        child::Spec spec;
        spec.argv = {"/bin/sh", "-c", runner_test::kStayUntilEnded};
        auto started = child::Child::start(io.get_executor(), spec);
        ASSERT_TRUE(started);
        pid = started->pid();
        EXPECT_TRUE(alive(pid));
    }
    EXPECT_FALSE(alive(pid));
}

}  // namespace
