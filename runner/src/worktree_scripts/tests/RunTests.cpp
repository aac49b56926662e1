// Worktree scripts run for real through sh: where they run, what they see, what is said when they succeed
// or fail, the check lines one after another, and the preflight that its stamp lets run once per change.
#include "worktree_scripts/Checks.h"
#include "worktree_scripts/Preflight.h"
#include "worktree_scripts/Scripts.h"

#include "Support.h"
#include "base/SecretValues.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace ws = worktree_scripts;
namespace fs = std::filesystem;
using runner_test::run_async;

const std::string SECRET = "hunter2-0123";

class ScriptRun : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        task.task_id = "t1";
        task.root = root / "repo";
        task.worktree = root / "wt";
        task.branch = "agent/x";
        task.base = "main";
        task.secrets = {{"API_KEY", SECRET}};
        task.progress = [this](protocol::Outbound message) {
            const auto sent = boost::json::parse(message.to_text()).as_object();
            EXPECT_EQ(sent.at("type"), "task.progress");
            EXPECT_EQ(sent.at("taskId"), "t1");
            told.emplace_back(sent.at("text").as_string());
        };
        fs::create_directories(task.root);
        fs::create_directories(task.worktree);
    }
    void TearDown() override {
        secrets::forget_all();
        TempHome::TearDown();
    }

    Wire::WorktreeScripts scripts_with(std::optional<std::string> setup, std::optional<std::uint32_t> limit = {}) {
        Wire::WorktreeScripts scripts;
        scripts.setup = std::move(setup);
        scripts.timeoutSecs = limit;
        return scripts;
    }

    static std::string progress(const std::string& text) { return text; }

    ws::ForTask task;
    std::vector<std::string> told;
};

TEST_F(ScriptRun, NothingRunsWithoutAScript) {
    Wire::WorktreeScripts checks_only;
    checks_only.checks = "touch ran";
    struct Row {
        const char* name;
        std::optional<Wire::WorktreeScripts> scripts;
        ws::Phase phase;
    };
    const Row rows[] = {
        {"no record", std::nullopt, ws::Phase::setup},
        {"a blank script", scripts_with(" \n \n"), ws::Phase::setup},
        {"another phase's script", scripts_with("touch ran"), ws::Phase::teardown},
        {"the checks phase", checks_only, ws::Phase::checks},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto ran = run_async(ws::run(row.scripts, task, row.phase));
        ASSERT_TRUE(ran);
        EXPECT_FALSE(*ran);
    }
    EXPECT_FALSE(fs::exists(task.root / "ran"));
    EXPECT_TRUE(told.empty());
}

TEST_F(ScriptRun, AScriptRunsInTheMainCheckoutWithTheTasksVariablesAndItsOutputMasked) {
    const auto ran = run_async(ws::run(
        scripts_with("  echo \"$TARVO_PHASE $TARVO_BRANCH $TARVO_BASE $API_KEY\"; pwd > where\n"), task, ws::Phase::setup));
    ASSERT_TRUE(ran) << ran.error().chain();
    ASSERT_TRUE(*ran);
    const auto& done = **ran;
    EXPECT_EQ(done.command, "echo \"$TARVO_PHASE $TARVO_BRANCH $TARVO_BASE $API_KEY\"; pwd > where");
    EXPECT_EQ(done.output, "setup agent/x main ***");
    EXPECT_EQ(done.phase, ws::Phase::setup);
    EXPECT_FALSE(done.reason);
    EXPECT_EQ(runner_test::read_file(task.root / "where"), fs::canonical(task.root).string() + "\n");
    EXPECT_EQ(secrets::scrub("x " + SECRET), "x ***");
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told[0], progress(done.line()));
}

TEST_F(ScriptRun, AFailingScriptSaysHowItFailedWithTheEndOfItsOutput) {
    std::string lines_tail;
    for (int i = 61; i <= 100; ++i) lines_tail += (i > 61 ? "\n" : "") + std::string("line ") + std::to_string(i);
    struct Row {
        const char* name;
        std::string script;
        std::optional<std::uint32_t> limit;
        std::string error;
        std::string progress;
    };
    const Row rows[] = {
        {"an exit code", "echo bad; echo $API_KEY >&2; exit 3", std::nullopt,
         "The repo's setup script (`echo bad; echo $API_KEY >&2; exit 3`) failed with exit code 3:\nbad\n***",
         "the setup script (`echo bad; echo $API_KEY >&2; exit 3`) failed with exit code 3"},
        {"no output", "exit 1", std::nullopt, "The repo's setup script (`exit 1`) failed with exit code 1, with no output.",
         "the setup script (`exit 1`) failed with exit code 1"},
        {"blank output", "printf '\\n  \\n'; exit 1", std::nullopt,
         "The repo's setup script (`printf '\\n  \\n'; exit 1`) failed with exit code 1, with no output.",
         "the setup script (`printf '\\n  \\n'; exit 1`) failed with exit code 1"},
        {"a hundred lines", "for i in $(seq 1 100); do echo line $i; done; exit 2", std::nullopt,
         "The repo's setup script (`for i in $(seq 1 100); do echo line $i; done; exit 2`) failed with exit code 2:\n" +
             lines_tail,
         "the setup script (`for i in $(seq 1 100); do echo line $i; done; exit 2`) failed with exit code 2"},
        {"killed", "kill -9 $$", std::nullopt, "The repo's setup script (`kill -9 $$`) was killed, with no output.",
         "the setup script (`kill -9 $$`) was killed"},
        {"out of time", "exec tail -f /dev/null", 1U,
         "The repo's setup script (`exec tail -f /dev/null`) was stopped after 1s:\nStopped after 1 seconds.",
         "the setup script (`exec tail -f /dev/null`) was stopped after 1s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        told.clear();
        const auto ran = run_async(ws::run(scripts_with(row.script, row.limit), task, ws::Phase::setup));
        ASSERT_FALSE(ran);
        EXPECT_EQ(ran.error().message(), row.error);
        EXPECT_EQ(told, std::vector<std::string>{progress(row.progress)});
    }
}

TEST_F(ScriptRun, AScriptThatSucceedsKeepsAllItsOutput) {
    const auto ran = run_async(ws::run_in("because", task.worktree, "for i in $(seq 1 100); do echo line $i; done", task,
                                          std::nullopt, ws::Phase::teardown));
    ASSERT_TRUE(ran) << ran.error().chain();
    EXPECT_EQ(std::count(ran->output.begin(), ran->output.end(), '\n'), 99);
    EXPECT_EQ(ran->reason, "because");
    EXPECT_EQ(ran->line().rfind("ran the teardown script (`for i in $(seq 1 100); do echo line $i; done`) in ", 0), 0U);
    EXPECT_EQ(ran->line().substr(ran->line().size() - 11), "s (because)");
}

TEST_F(ScriptRun, ChecksRunInOrderUntilTheFirstFailure) {
    struct Row {
        const char* name;
        std::string checks;
        std::vector<std::string> machine;
        std::vector<std::string> ran;
        std::vector<std::string> not_run;
    };
    const Row rows[] = {
        {"all pass", "true\n\n  echo ok  \n", {}, {"true", "echo ok"}, {}},
        {"the second fails", "true\nexit 4\necho never", {}, {"true", "exit 4"},
         {"echo never: skipped after an earlier failure (afterFailure)"}},
        {"a missing tag skips one line only", "[macos] xcodebuild\ntrue", {"linux"}, {"true"},
         {"xcodebuild: needs macos (requirement)"}},
        {"a tag the machine has", "[linux] true", {"linux"}, {"true"}, {}},
        {"lines after a failure whatever their tags", "false\n[macos] x\ntrue", {}, {"false"},
         {"x: skipped after an earlier failure (afterFailure)", "true: skipped after an earlier failure (afterFailure)"}},
        {"lines after a time-out", "exec tail -f /dev/null\ntrue", {}, {"exec tail -f /dev/null"},
         {"true: timed out budget (timedOut)"}},
        {"blank lines only", " \n\n", {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Wire::WorktreeScripts scripts;
        scripts.checks = row.checks;
        scripts.timeoutSecs = 2;
        const auto outcome = run_async(ws::checks(task, scripts, row.machine));
        std::vector<std::string> ran, not_run;
        for (const auto& run : outcome.runs) ran.push_back(run.command);
        for (const auto& skipped : outcome.not_run)
            not_run.push_back(skipped.command + ": " + skipped.reason + " (" +
                              std::string(skipped.kind == Wire::NotRunKind::requirement    ? "requirement"
                                          : skipped.kind == Wire::NotRunKind::afterFailure ? "afterFailure"
                                                                                           : "timedOut") +
                              ")");
        EXPECT_EQ(ran, row.ran);
        EXPECT_EQ(not_run, row.not_run);
    }
    EXPECT_TRUE(run_async(ws::checks(task, std::nullopt, {})).runs.empty());
}

TEST_F(ScriptRun, ACheckRunCarriesItsCodeTimeAndMaskedOutputInTheWorktree) {
    Wire::WorktreeScripts scripts;
    scripts.checks = "pwd; echo $TARVO_PHASE $API_KEY; exit 3";
    told.clear();
    const auto outcome = run_async(ws::checks(task, scripts, {}));
    ASSERT_EQ(outcome.runs.size(), 1U);
    const auto& run = outcome.runs[0];
    EXPECT_EQ(run.code, 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.output, fs::canonical(task.worktree).string() + "\nchecks ***");
    EXPECT_EQ(told, std::vector<std::string>{progress("check `pwd; echo $TARVO_PHASE $API_KEY; exit 3` failed with exit code 3")});
}

class Preflight : public ScriptRun {
protected:
    void SetUp() override {
        ScriptRun::SetUp();
        fs::remove_all(task.root);
        fs::remove_all(task.worktree);
        ASSERT_EQ(std::system(("git init -q -b main '" + task.root.string() + "' && git -C '" + task.root.string() +
                               "' -c user.name=t -c user.email=t@e commit -q --allow-empty -m first && git -C '" +
                               task.root.string() + "' worktree add -q -b agent/x '" + task.worktree.string() + "'")
                                  .c_str()),
                  0);
        scripts.preflight = "echo run >> '" + (root / "runs").string() + "'";
        scripts.preflightWatch = ".nvmrc";
    }

    errors::Result<std::optional<ws::Ran>> preflight() { return run_async(ws::preflight(scripts, task, locks)); }
    std::size_t runs() const {
        const auto text = runner_test::read_file(root / "runs");
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    Wire::WorktreeScripts scripts;
    boost::asio::io_context io;
    ws::Locks locks{io.get_executor()};
};

TEST_F(Preflight, RunsOnceUntilTheScriptOrAWatchedFileChanges) {
    auto first = preflight();
    ASSERT_TRUE(first) << first.error().chain();
    ASSERT_TRUE(*first);
    EXPECT_EQ((*first)->reason, "first run on this checkout");
    EXPECT_EQ((*first)->phase, ws::Phase::preflight);
    const auto stamp = fs::canonical(task.root / ".git") / "tarvo" / "preflight.json";
    EXPECT_EQ(ws::Stamp::parse(runner_test::read_file(stamp)), ws::Stamp::of(*scripts.preflight, task.worktree, {".nvmrc"}));

    auto again = preflight();
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);

    runner_test::write_file(task.worktree / ".nvmrc", "20\n");
    auto changed = preflight();
    ASSERT_TRUE(changed && *changed);
    EXPECT_EQ((*changed)->reason, "changed: .nvmrc");

    scripts.preflight = "  " + *scripts.preflight + "\n";
    EXPECT_FALSE(*preflight());
    scripts.preflight = *scripts.preflight + " # again";
    auto rewritten = preflight();
    ASSERT_TRUE(rewritten && *rewritten);
    EXPECT_EQ((*rewritten)->reason, "the command changed");
    EXPECT_EQ(runs(), 3U);
}

TEST_F(Preflight, AFailedPreflightLeavesNoStampAndADamagedStampRunsItAgain) {
    const auto stamp = fs::canonical(task.root / ".git") / "tarvo" / "preflight.json";
    const auto script = *scripts.preflight;
    scripts.preflight = "exit 5";
    EXPECT_FALSE(preflight());
    EXPECT_FALSE(fs::exists(stamp));

    scripts.preflight = script;
    runner_test::write_file(stamp, R"({"command":"x"})");
    auto ran = preflight();
    ASSERT_TRUE(ran && *ran);
    EXPECT_EQ((*ran)->reason, "first run on this checkout");
    EXPECT_TRUE(ws::Stamp::parse(runner_test::read_file(stamp)));
}

TEST_F(Preflight, TwoPreflightsOfOneCheckoutTogetherRunTheScriptOnce) {
    std::vector<errors::Result<std::optional<ws::Ran>>> outcomes;
    for (int i = 0; i < 2; ++i)
        boost::asio::co_spawn(
            io,
            [&]() -> boost::asio::awaitable<void> { outcomes.push_back(co_await ws::preflight(scripts, task, locks)); },
            boost::asio::detached);
    io.run();
    ASSERT_EQ(outcomes.size(), 2U);
    EXPECT_TRUE(outcomes[0] && outcomes[1]);
    EXPECT_EQ(runs(), 1U);
    EXPECT_EQ(locks.busy(), 0U);
}

TEST_F(Preflight, NoScriptNeedsNoRepository) {
    scripts.preflight = " \n";
    task.worktree = root / "nowhere";
    auto ran = preflight();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(*ran);
}

}  // namespace
