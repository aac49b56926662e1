// Finishing and handing off tasks end to end: the factory's order goes over a real connection from the fake
// factory through the dispatcher to real git, and the branch arrives in the bare repository standing in for
// the remote; each order is answered once.
#include "ConnectionHarness.h"
#include "NoTmux.h"
#include "TaskRepo.h"
#include "base/SecretValues.h"
#include "dispatch/Handle.h"

#include <boost/json.hpp>
#include <testing/FakeFactory.h>

namespace {

namespace fs = std::filesystem;
namespace fake = tarvo::fake;
using namespace std::chrono_literals;

const std::string kFinishSecret = "s3cr3t-value-0123";
const std::string kPushToken = "ghs_task_token_0123456789";

class TaskJobs : public tasks_test::TaskRepo {
protected:
    void SetUp() override {
        TaskRepo::SetUp();
        ::unsetenv("TARVO_TASK_PUSH_URL");
        factory.addRunner("runner-1", "runner-token");
        factory.onFrame(fake::Endpoint::Runner, [this](fake::FakeSocket socket, const fake::Frame& frame) {
            if (runner_test::type_of(frame) == "task.token_request") answer_token(socket, frame);
        });
        harness.wiring.handle = [this](std::string text) { dispatch::handle(shared, text); };
        harness.start_connect(harness.settings_for(factory));
        auto connected = factory.waitForConnection(fake::Endpoint::Runner);
        ASSERT_TRUE(connected) << connected.error();
        runner.emplace(connected.value());
    }

    void TearDown() override {
        harness.io.stop();
        if (harness.thread.joinable()) harness.thread.join();
        ::unsetenv("TARVO_TASK_PUSH_URL");
        secrets::forget_all();
        TaskRepo::TearDown();
    }

    // The factory grants the token for acme/web, naming where the App's settings are.
    void answer_token(const fake::FakeSocket& socket, const fake::Frame& frame) {
        const auto request = boost::json::parse(frame.data).as_object();
        boost::json::object reply{{"type", "task.token"}, {"reqId", request.at("reqId")}};
        if (request.at("owner") == "acme") {
            reply["token"] = kPushToken;
            reply["settingsUrl"] = "https://github.com/settings/apps/tarvo";
        } else {
            reply["error"] = "The Tarvo GitHub App isn't installed on this repository...";
            reply["code"] = "not_installed";
        }
        socket.sendText(boost::json::serialize(reply));
    }

    boost::json::object order(const std::string& type, const std::string& task) const {
        return {{"type", type},       {"taskId", task},     {"cwd", "~/src/.worktrees/repo/x"},
                {"repoDir", "~/src/repo"}, {"branch", "agent/x"}, {"base", "main"},
                {"title", "Add the page"}, {"fallback", true}};
    }

    void send(const boost::json::object& message) { ASSERT_TRUE(runner->sendText(boost::json::serialize(message))); }

    // The answer of that type for the task, waited for with a deadline.
    boost::json::object answer(const std::string& type, const std::string& task) {
        auto frame = runner->waitFor(
            [&](const fake::Frame& f) {
                if (runner_test::type_of(f) != type) return false;
                return boost::json::parse(f.data).as_object().at("taskId") == task.c_str();
            },
            30s);
        if (!frame) {
            ADD_FAILURE() << "no " << type << " for " << task << ": " << frame.error();
            return {};
        }
        return boost::json::parse(frame.value().data).as_object();
    }

    // How many answers of the type the factory has had.
    std::size_t answers(const std::string& type) const {
        std::size_t count = 0;
        for (const auto& frame : runner->frames()) count += runner_test::type_of(frame) == type;
        return count;
    }

    // The worktree back at the base, the remote without the branch, no secrets, the usual origin.
    void start_over() {
        git(worktree, "reset -q --hard main");
        git(worktree, "clean -q -fdx");
        sh("git -C '" + remote.string() + "' branch -q -D agent/x 2>/dev/null || true");
        sh("rm -f '" + (remote / "hooks" / "pre-receive").string() + "'");
        git(repo, "remote set-url origin 'file://" + remote.string() + "'");
        ::unsetenv("TARVO_TASK_PUSH_URL");
        secrets::forget_all();
    }

    std::string remote_head(const std::string& branch) { return out(remote, "rev-parse --verify --quiet refs/heads/" + branch); }

    void use_github_origin() {
        git(repo, "remote set-url origin https://github.com/acme/web.git");
        std::string url = "file://";
        url += remote.string();
        ::setenv("TARVO_TASK_PUSH_URL", url.c_str(), 1);
    }

    fake::FakeFactory factory;
    runner_test::ConnectionHarness harness{runner_test::patient_timing()};
    std::shared_ptr<connection::Sender> outbox{std::shared_ptr<void>(), &harness.outbox};
    dispatch::Shared shared{harness.io.get_executor(), outbox, runner_test::without_tmux(harness.io.get_executor(), outbox)};
    std::optional<fake::FakeSocket> runner;
};

TEST_F(TaskJobs, FinishCommitsTheWorkAndPushesTheBranchWithTheMachinesCredentials) {
    runner_test::write_file(worktree / "page.html", "<h1>hi</h1>\n");
    send(order("task.finish", "t1"));
    const auto reply = answer("task.finished", "t1");
    ASSERT_EQ(reply.at("ok"), true) << boost::json::serialize(reply);
    const auto head = out(worktree, "rev-parse HEAD");
    EXPECT_EQ(reply.at("commit"), head.c_str());
    EXPECT_EQ(reply.at("pushed"), "fallback");
    EXPECT_EQ(reply.at("reason"), ("origin (file://" + remote.string() + ") isn't on GitHub").c_str());
    EXPECT_EQ(reply.at("base"), "main");
    EXPECT_FALSE(reply.contains("owner"));
    EXPECT_FALSE(reply.contains("checks"));
    EXPECT_EQ(remote_head("agent/x"), head);
    EXPECT_EQ(out(worktree, "log -1 --format=%s"), "Add the page");
    EXPECT_EQ(answers("task.finished"), 1U);
}

TEST_F(TaskJobs, FinishPushesAsTheAppWithTheFactorysToken) {
    use_github_origin();
    commit_file("page.html", "<h1>hi</h1>\n");
    send(order("task.finish", "t1"));
    const auto reply = answer("task.finished", "t1");
    ASSERT_EQ(reply.at("ok"), true) << boost::json::serialize(reply);
    EXPECT_EQ(reply.at("pushed"), "app");
    EXPECT_EQ(reply.at("owner"), "acme");
    EXPECT_EQ(reply.at("repo"), "web");
    EXPECT_FALSE(reply.contains("reason"));
    EXPECT_EQ(remote_head("agent/x"), out(worktree, "rev-parse HEAD"));
}

TEST_F(TaskJobs, RefusedPushesSayWhyAndPushNothing) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        bool fallback;
        std::string message;
    };
    const Row rows[] = {
        {"a secret's value in the changes",
         [&] {
             secrets::remember(kFinishSecret);
             runner_test::write_file(worktree / "config.env", "KEY=" + kFinishSecret + "\n");
         },
         true,
         "The task's changes hold the value of a secret, so nothing was committed or pushed. Take it out and try again."},
        {"a secret's value in the commits",
         [&] {
             secrets::remember(kFinishSecret);
             commit_file("config.env", "KEY=" + kFinishSecret + "\n");
         },
         true, "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again."},
        {"a secret's value in a commit that a later one takes out",
         [&] {
             secrets::remember(kFinishSecret);
             commit_file("config.env", "KEY=" + kFinishSecret + "\n");
             commit_file("config.env", "KEY=\n");
         },
         true, "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again."},
        {"a workflow change the App may not push",
         [&] {
             use_github_origin();
             runner_test::write_file(remote / "hooks" / "pre-receive",
                                     "#!/bin/sh\necho 'refusing to allow a GitHub App to create or update workflow "
                                     "`.github/workflows/ci.yml` without `workflows` permission' >&2\nexit 1\n");
             fs::permissions(remote / "hooks" / "pre-receive", fs::perms(0755));
             commit_file(".github/workflows/ci.yml", "on: push\n");
         },
         true,
         "GitHub refused to push agent/x to acme/web because it changes .github/workflows and the Tarvo GitHub App "
         "doesn't have the Workflows: write permission. Approve it in the app's settings "
         "(https://github.com/settings/apps/tarvo) and on the installation, then retry."},
        {"no App and no fallback",
         [&] { commit_file("page.html", "x\n"); },
         false,
         "Can't push with the GitHub App: origin (file://" + remote.string() +
             ") isn't on GitHub. To push such branches with this machine's own git credentials (without a pull "
             "request), turn that on in Settings → Tasks."},
        {"nothing beyond the base", [] {}, true,
         "The agent didn't change anything (no commits beyond main), so there's nothing to push."},
    };
    int task = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start_over();
        row.arrange();
        const auto id = "t" + std::to_string(++task);
        auto message = order("task.finish", id);
        message["fallback"] = row.fallback;
        send(message);
        const auto reply = answer("task.finished", id);
        EXPECT_EQ(reply.at("ok"), false);
        EXPECT_EQ(reply.at("message"), row.message.c_str());
        EXPECT_EQ(reply.at("branch"), "agent/x");
        EXPECT_EQ(reply.at("base"), "main");
        EXPECT_FALSE(reply.contains("checks"));
        EXPECT_EQ(remote_head("agent/x"), "failed: ");
    }
}

TEST_F(TaskJobs, ChecksAndHooksStopTheFinishBeforeAnythingIsCommitted) {
    struct Row {
        const char* name;
        std::optional<std::string> checks;
        std::optional<std::string> check_lines;
        bool refusing_hook;
        bool ok;
        std::string message;
        std::size_t runs;
        std::size_t not_run;
    };
    const Row rows[] = {
        {"a passing check", "true", std::nullopt, false, true, "", 1, 0},
        {"a failing check", std::nullopt, "echo first\nexit 2\necho never", false, false,
         "The check `exit 2` exited 2, so nothing was committed or pushed.", 2, 1},
        {"blank check lines over checks", "exit 2", " \n", false, true, "", 0, 0},
        {"a refusing pre-commit hook", std::nullopt, std::nullopt, true, false,
         "The check `git commit (pre-commit hook)` exited 1, so nothing was committed or pushed.", 1, 0},
    };
    int task = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start_over();
        const auto hook = repo / ".git" / "hooks" / "pre-commit";
        sh("rm -f '" + hook.string() + "'");
        if (row.refusing_hook) {
            runner_test::write_file(hook, "#!/bin/sh\necho 'lint failed'\nexit 1\n");
            fs::permissions(hook, fs::perms(0755));
        }
        runner_test::write_file(worktree / "page.html", "x\n");
        const auto id = "c" + std::to_string(++task);
        auto message = order("task.finish", id);
        if (row.checks) message["checks"] = *row.checks;
        if (row.check_lines) message["checkLines"] = *row.check_lines;
        send(message);
        const auto reply = answer("task.finished", id);
        EXPECT_EQ(reply.at("ok"), row.ok) << boost::json::serialize(reply);
        if (!row.ok) {
            EXPECT_EQ(reply.at("message"), row.message.c_str());
            EXPECT_EQ(out(worktree, "status --porcelain"), "?? page.html");
            EXPECT_EQ(remote_head("agent/x"), "failed: ");
        }
        EXPECT_EQ(reply.contains("checks") ? reply.at("checks").as_array().size() : 0U, row.runs);
        EXPECT_EQ(reply.contains("notRun") ? reply.at("notRun").as_array().size() : 0U, row.not_run);
    }
}

TEST_F(TaskJobs, AFolderThatIsNotTheTasksWorktreeOnItsBranchIsRefusedBeforeAnyCommit) {
    runner_test::write_file(worktree / "page.html", "x\n");
    struct Row {
        const char* name;
        std::string cwd;
        std::string branch;
        std::optional<std::string> base;
        std::string message;
    };
    const Row rows[] = {
        {"not a task branch", "~/src/.worktrees/repo/x", "feature/x", "main", "`feature/x` isn't a task branch."},
        {"a base like an option", "~/src/.worktrees/repo/x", "agent/x", "-x", "`-x` isn't a branch."},
        {"the main checkout", "~/src/repo", "agent/x", "main",
         "~/src/repo isn't a task's worktree, so it was left alone."},
        {"another branch than the worktree's", "~/src/.worktrees/repo/x", "agent/y", "main",
         "~/src/.worktrees/repo/x has agent/x checked out, not agent/y, so it was left alone."},
        {"a folder that is gone", "~/src/.worktrees/repo/gone", "agent/gone", std::nullopt,
         "The task's worktree ~/src/.worktrees/repo/gone is gone."},
    };
    int task = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string type : {"task.finish", "task.handoff"}) {
            const auto id = "t" + std::to_string(++task);
            auto message = order(type, id);
            message["cwd"] = row.cwd;
            message["branch"] = row.branch;
            if (row.base) message["base"] = *row.base;
            else message["base"] = nullptr;
            send(message);
            const auto reply = answer(type == "task.finish" ? "task.finished" : "task.handed_off", id);
            EXPECT_EQ(reply.at("ok"), false);
            EXPECT_EQ(reply.at("message"), row.message.c_str());
        }
    }
    EXPECT_EQ(out(repo, "status --porcelain"), "");
    EXPECT_EQ(out(worktree, "status --porcelain"), "?? page.html");
    EXPECT_EQ(out(worktree, "rev-list --count main..HEAD"), "0");
}

TEST_F(TaskJobs, HandOffCommitsWorkInProgressAndPushesIt) {
    send(order("task.handoff", "t0"));
    const auto nothing = answer("task.handed_off", "t0");
    EXPECT_EQ(nothing.at("ok"), false);
    EXPECT_EQ(nothing.at("message"), "it had no commits beyond main, so there was nothing to carry");
    EXPECT_FALSE(nothing.contains("commit"));

    runner_test::write_file(worktree / "draft.txt", "half done\n");
    send(order("task.handoff", "t1"));
    const auto reply = answer("task.handed_off", "t1");
    ASSERT_EQ(reply.at("ok"), true) << boost::json::serialize(reply);
    const auto head = out(worktree, "rev-parse HEAD");
    EXPECT_EQ(reply.at("commit"), head.c_str());
    EXPECT_EQ(reply.at("pushed"), "fallback");
    EXPECT_FALSE(reply.contains("message"));
    EXPECT_EQ(out(worktree, "log -1 --format=%s"), "WIP: Add the page");
    EXPECT_EQ(remote_head("agent/x"), head);
    EXPECT_EQ(out(worktree, "status --porcelain"), "");

    auto without_fallback = order("task.handoff", "t2");
    without_fallback.erase("fallback");
    send(without_fallback);
    const auto refused = answer("task.handed_off", "t2");
    EXPECT_EQ(refused.at("ok"), false);
    EXPECT_EQ(refused.at("message"), ("Can't push with the GitHub App: origin (file://" + remote.string() +
                                      ") isn't on GitHub. To push such branches with this machine's own git "
                                      "credentials (without a pull request), turn that on in Settings → Tasks.")
                                         .c_str());
}

TEST_F(TaskJobs, HandOffWithoutAKnownBaseReadsTheAgentsOwnCommitsForSecrets) {
    git(repo, "checkout -q --detach");
    secrets::remember(kFinishSecret);
    commit_file("config.env", "KEY=" + kFinishSecret + "\n");
    runner_test::write_file(worktree / "draft.txt", "half done\n");
    auto without_base = order("task.handoff", "t1");
    without_base.erase("base");
    send(without_base);
    const auto refused = answer("task.handed_off", "t1");
    EXPECT_EQ(refused.at("ok"), false);
    EXPECT_EQ(refused.at("message"),
              "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again.");
    EXPECT_EQ(remote_head("agent/x"), "failed: ");

    git(worktree, "reset -q --hard main");
    commit_file("page.html", "x\n");
    without_base["taskId"] = "t2";
    send(without_base);
    const auto carried = answer("task.handed_off", "t2");
    ASSERT_EQ(carried.at("ok"), true) << boost::json::serialize(carried);
    EXPECT_EQ(remote_head("agent/x"), out(worktree, "rev-parse HEAD"));
}

TEST_F(TaskJobs, AFinishAndAHandOffOnOneWorktreeTakeTurns) {
    // The finish's pre-commit hook holds it inside its commit until the test lets it go.
    const auto started = root / "hook-started";
    const auto go = root / "go";
    runner_test::write_file(repo / ".git" / "hooks" / "pre-commit",
                            "#!/bin/sh\ntouch '" + started.string() + "'\nfor i in $(seq 1 600); do\n  [ -f '" +
                                go.string() + "' ] && exit 0\n  sleep 0.1\ndone\nexit 1\n");
    fs::permissions(repo / ".git" / "hooks" / "pre-commit", fs::perms(0755));
    runner_test::write_file(worktree / "page.html", "x\n");

    send(order("task.finish", "t1"));
    ASSERT_TRUE(runner_test::eventually("the finish to reach its commit", [&] { return fs::exists(started); }));
    send(order("task.handoff", "t1"));
    ASSERT_TRUE(runner_test::eventually("the hand-off to wait for the finish",
                                        [&] { return shared.worktree_jobs->queued(worktree) == 2; }));
    runner_test::write_file(go, "");

    const auto finished = answer("task.finished", "t1");
    const auto handed_off = answer("task.handed_off", "t1");
    ASSERT_EQ(finished.at("ok"), true) << boost::json::serialize(finished);
    ASSERT_EQ(handed_off.at("ok"), true) << boost::json::serialize(handed_off);
    EXPECT_EQ(handed_off.at("commit"), finished.at("commit"));
    EXPECT_EQ(out(worktree, "log --format=%s main..HEAD"), "Add the page");
    EXPECT_EQ(shared.worktree_jobs->queued(worktree), 0U);
}

}  // namespace
