// Proof runs on a real repository whose origin is a GitHub address served from a local bare repository:
// checks that pass, fail, time out and are skipped for a missing capability, settings read from the fetched
// base (never from the task's worktree), progress messages, and one run per task at a time.
#include "proof_run/Prove.h"

#include "Eventually.h"
#include "Support.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::run_async;
using runner_test::command_output;
using runner_test::git_as_tester;
using runner_test::write_file;
using Kind = Wire::NotRunKind;

// What the run sent: progress lines and answers, in order, from any thread.
struct Sent {
    std::mutex mutex;
    std::vector<protocol::Outbound> messages;

    void add(protocol::Outbound message) {
        const std::lock_guard lock(mutex);
        messages.push_back(std::move(message));
    }
    template <class T>
    std::vector<T> of() {
        const std::lock_guard lock(mutex);
        std::vector<T> found;
        for (const auto& message : messages)
            if (const auto* m = std::get_if<T>(&message.kind)) found.push_back(*m);
        return found;
    }
};

class ProveRun : public runner_test::TempHome {
protected:
    fs::path bare, worktree;
    Sent sent;
    std::vector<proof::ScreensRequest> captures;

    void SetUp() override {
        TempHome::SetUp();
        bare = root / "widgets.git";
        const auto seed = root / "seed";
        fs::create_directories(seed);
        git_as_tester(root, "init -q --bare -b main '" + bare.string() + "'");
        git_as_tester(seed, "init -q -b main");
        write_file(seed / "README.md", "widgets\n");
        git_as_tester(seed, "add -A");
        git_as_tester(seed, "commit -q -m first");
        git_as_tester(seed, "push -q '" + bare.string() + "' main");
        worktree = home / "task";
        git_as_tester(root, "clone -q '" + bare.string() + "' '" + worktree.string() + "'");
        // The origin reads as GitHub's address and is fetched from the local repository.
        git_as_tester(worktree, "remote set-url origin https://github.com/Acme/Widgets.git");
        git_as_tester(worktree, "config url.'" + bare.string() + "'.insteadOf https://github.com/Acme/Widgets.git");
        git_as_tester(worktree, "checkout -q -b agent/fix");
    }

    // Commits a settings file on the remote's main branch.
    void base_settings(const std::string& toml) {
        const auto seed = root / "seed";
        write_file(seed / ".zezuzoz.toml", toml);
        git_as_tester(seed, "add -A");
        git_as_tester(seed, "commit -q -m settings");
        git_as_tester(seed, "push -q '" + bare.string() + "' main");
    }

    static zezuzoz::Project project(std::string repo, std::optional<std::string> test) {
        zezuzoz::Project out{std::move(repo), "Widgets", {}};
        out.settings.test = std::move(test);
        return out;
    }

    proof::Prove request(std::optional<std::string> test, std::string cwd = "~/task") {
        return proof::Prove{"T-1", std::move(cwd), std::string("main"), {project("acme/widgets", std::move(test))}};
    }

    proof::ProveSetup setup(std::vector<std::string> capabilities = {"linux"}, std::chrono::seconds limit = 60s) {
        proof::ProveSetup out;
        out.emit = [this](protocol::Outbound message) { sent.add(std::move(message)); };
        // The base fetch as a task's own fetch makes it: the base branch into origin's remote-tracking ref.
        out.fetch_base = [](fs::path folder, std::string, std::optional<std::string> base)
            -> asio::awaitable<errors::Result<std::string>> {
            const std::string branch = base.value_or("main");
            const std::string command = "git -C '" + folder.string() + "' fetch -q origin '" + branch +
                                        ":refs/remotes/origin/" + branch + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) co_return errors::Error("couldn't fetch " + branch, {"no such branch"});
            co_return branch;
        };
        out.capabilities = std::move(capabilities);
        out.login_path = []() -> asio::awaitable<std::optional<std::string>> { co_return std::nullopt; };
        out.check_limit = limit;
        out.capture = [this](proof::ScreensRequest asked) -> asio::awaitable<std::vector<proof::ScreenProof>> {
            captures.push_back(asked);
            co_return std::vector<proof::ScreenProof>{{"screen", "The home page", std::nullopt, std::string("k1")}};
        };
        return out;
    }

    protocol::outbound::TaskProved prove(proof::Prove asked, proof::ProveSetup with) {
        return run_async(proof::prove_task(std::move(asked), std::move(with)));
    }
};

struct RunCase {
    std::string name;
    std::string test;
    std::vector<std::string> capabilities;
    std::vector<std::optional<std::int32_t>> codes;
    std::vector<std::pair<std::string, Kind>> not_run;
    bool screens;
};

class ProveRuns : public ProveRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ProveRuns, RunChecksInOrderAndPhotographOnlyAfterAllPassed) {
    const auto& c = GetParam();
    const auto answer = prove(request(c.test), setup(c.capabilities));
    EXPECT_EQ(answer.taskId, "T-1");
    EXPECT_EQ(answer.error, std::nullopt);
    std::vector<std::optional<std::int32_t>> codes;
    for (const auto& result : answer.results) codes.push_back(result.code);
    EXPECT_EQ(codes, c.codes);
    std::vector<std::pair<std::string, Kind>> not_run;
    for (const auto& entry : answer.notRun) not_run.emplace_back(entry.command, *entry.kind);
    EXPECT_EQ(not_run, c.not_run);
    EXPECT_EQ(answer.screens.empty(), !c.screens);
    EXPECT_EQ(captures.size(), c.screens ? 1u : 0u);
    ASSERT_TRUE(answer.head);
    EXPECT_EQ(*answer.head + "\n", command_output("git -C '" + worktree.string() + "' rev-parse HEAD"));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ProveRuns,
    ::testing::Values(
        RunCase{"AllPass", "echo one\n  echo two  \n\n", {"linux"}, {0, 0}, {}, true},
        RunCase{"SecondFails", "echo one\nexit 4\necho three", {"linux"}, {0, 4}, {{"echo three", Kind::afterFailure}},
                false},
        RunCase{"MissingCapabilityIsSkipped", "[macos] xcodebuild test\necho a\necho b", {"linux"}, {0, 0},
                {{"xcodebuild test", Kind::requirement}}, true},
        RunCase{"LaterChecksAreNotReachedWhateverTheirTags", "false\n[macos] xcodebuild\necho c", {"linux"},
                {1}, {{"xcodebuild", Kind::afterFailure}, {"echo c", Kind::afterFailure}}, false},
        RunCase{"NoChecks", "", {"linux"}, {}, {}, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProveRun, ACheckThatRunsOutOfTimeStopsTheRest) {
    const auto answer = prove(request("true\nsleep 60\necho three"), setup({"linux"}, 1s));
    ASSERT_EQ(answer.results.size(), 2u);
    EXPECT_TRUE(answer.results[1].timedOut);
    EXPECT_EQ(answer.results[1].code, std::nullopt);
    EXPECT_EQ(answer.results[1].tail, "Stopped after 1 seconds.");
    ASSERT_EQ(answer.notRun.size(), 1u);
    EXPECT_EQ(answer.notRun[0].command, "echo three");
    EXPECT_EQ(answer.notRun[0].kind, Kind::timedOut);
    EXPECT_EQ(answer.notRun[0].reason, "timed out budget");
    EXPECT_TRUE(answer.screens.empty());
}

TEST_F(ProveRun, ProgressNamesEachCheckThatRunsAmongAllLines) {
    prove(request("echo a\n[macos] xcodebuild\necho c"), setup());
    const auto progress = sent.of<protocol::outbound::TaskCheck>();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].command, "echo a");
    EXPECT_EQ(progress[0].n, 1u);
    EXPECT_EQ(progress[1].command, "echo c");
    EXPECT_EQ(progress[1].n, 3u);
    for (const auto& p : progress) {
        EXPECT_EQ(p.of, 3u);
        EXPECT_EQ(p.taskId, "T-1");
    }
}

TEST_F(ProveRun, SettingsComeFromTheFetchedBaseNotTheWorktree) {
    base_settings("test = \"echo from-base\"\n");
    write_file(worktree / ".zezuzoz.toml", "test = \"echo from-the-task\"\n");
    git_as_tester(worktree, "add -A");
    git_as_tester(worktree, "commit -q -m 'loosen my own checks'");
    const auto answer = prove(request("echo from-the-project"), setup());
    ASSERT_EQ(answer.results.size(), 1u);
    EXPECT_EQ(answer.results[0].command, "echo from-base");
    EXPECT_EQ(answer.results[0].tail, "from-base");
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].base_reference, "origin/main");
    EXPECT_EQ(captures[0].task_id, "T-1");
    EXPECT_EQ(captures[0].settings.test, "echo from-base");
}

TEST_F(ProveRun, ChecksRunInTheWorktree) {
    const auto answer = prove(request("pwd"), setup());
    ASSERT_EQ(answer.results.size(), 1u);
    EXPECT_EQ(answer.results[0].tail, fs::canonical(worktree).string());
}

TEST_F(ProveRun, AProjectMatchesIgnoringAsciiCaseAndNoProjectMeansNoChecks) {
    auto asked = request(std::nullopt);
    asked.projects = {project("ACME/widgets", std::string("echo matched"))};
    EXPECT_EQ(prove(asked, setup()).results.size(), 1u);
    asked.projects = {project("acme/gadgets", std::string("echo matched"))};
    const auto unmatched = prove(asked, setup());
    EXPECT_TRUE(unmatched.results.empty());
    EXPECT_TRUE(unmatched.notRun.empty());
}

struct FailCase {
    std::string name;
    std::string cwd;
    std::optional<std::string> base;
    std::string error;
};

class ProveFailures : public ProveRun, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ProveFailures, AnswerWithTheErrorAlone) {
    auto asked = request("echo never");
    asked.cwd = GetParam().cwd;
    asked.base = GetParam().base;
    const auto answer = prove(asked, setup());
    EXPECT_EQ(answer.error, GetParam().error);
    EXPECT_TRUE(answer.results.empty());
    EXPECT_TRUE(answer.notRun.empty());
    EXPECT_TRUE(answer.screens.empty());
    EXPECT_EQ(answer.head, std::nullopt);
    EXPECT_TRUE(sent.of<protocol::outbound::TaskCheck>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ProveFailures,
    ::testing::Values(FailCase{"WorktreeGone", "~/gone", std::string("main"), "The task's worktree ~/gone is gone."},
                      FailCase{"BaseNotFetched", "~/task", std::string("no-such-base"),
                               "couldn't fetch no-such-base: no such branch"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProveRun, ASecondRequestForTheSameTaskIsDroppedWhileTheFirstRuns) {
    const auto go = root / "go";
    const auto started = root / "started";
    proof::Proving proving;
    asio::io_context io;
    const std::string hold = "touch '" + started.string() + "'; until [ -e '" + go.string() + "' ]; do sleep 0.02; done";
    asio::co_spawn(io, proof::run_prove(proving, request(hold), setup()), asio::detached);
    std::thread loop([&io] { io.run(); });
    EXPECT_TRUE(runner_test::eventually("the first run's check to start", [&] { return fs::exists(started); }));
    std::promise<void> second_done;
    asio::co_spawn(io, proof::run_prove(proving, request("echo second"), setup()),
                   [&second_done](std::exception_ptr) { second_done.set_value(); });
    EXPECT_TRUE(runner_test::settles("the second request to be dropped", second_done.get_future()));
    write_file(go, "");
    loop.join();
    const auto answers = sent.of<protocol::outbound::TaskProved>();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].results.size(), 1u);
    EXPECT_EQ(answers[0].results[0].command, hold);
    // Once answered, the task may be proven again.
    run_async(proof::run_prove(proving, request("echo again"), setup()));
    EXPECT_EQ(sent.of<protocol::outbound::TaskProved>().size(), 2u);
}

}  // namespace
