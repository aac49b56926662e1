// Clean-up through the fake factory on real repositories with a bare origin: the worktree, the local and
// the remote branch removed as asked, folders that are not the task's worktree refused with nothing lost,
// and the clean-up waiting for the worktree's other job.
#include "TaskRepos.h"

#include "base/SecretValues.h"
#include "runtime/Blocking.h"
#include "tasks/Cleanup.h"

#include <boost/asio/detached.hpp>
#include <atomic>
#include <future>
#include <mutex>
#include <regex>

namespace {

using task_test::git;
using task_test::git_out;
namespace fs = std::filesystem;
namespace json = boost::json;

class CleaningUp : public task_test::TaskRepos {
protected:
    fs::path dir;
    std::string head;

    void TearDown() override {
        secrets::forget_all();
        TaskRepos::TearDown();
    }

    void SetUp() override {
        TaskRepos::SetUp();
        dir = worktree("t1");
        head = commit(dir, "work.txt", "work\n", "Work");
        git(dir, "push -q origin agent/t1");
        git(repo, "fetch -q origin");
    }

    static json::object order(const std::string& task, const std::string& cwd) {
        return {{"type", "task.cleanup"}, {"taskId", task}, {"cwd", cwd}, {"repoDir", "~/proj"},
                {"branch", "agent/t1"}};
    }

    json::object order_with_head(const std::string& task) const {
        auto o = order(task, "~/.worktrees/proj/t1");
        o["heads"] = json::array{json::value(head.c_str())};
        return o;
    }

    // The order with the repository's teardown and archive scripts (blank ones are left out).
    static json::object with_scripts(json::object o, const std::string& teardown, const std::string& archive) {
        json::object scripts;
        if (!teardown.empty()) scripts["teardown"] = teardown;
        if (!archive.empty()) scripts["archive"] = archive;
        o["scripts"] = std::move(scripts);
        return o;
    }

    // The message with each script's time, which differs from run to run, written as "Ns".
    static std::string untimed(const json::value& message) {
        static const std::regex seconds(R"( in [0-9]+\.[0-9]s)");
        return std::regex_replace(std::string(message.as_string()), seconds, " in Ns");
    }

    // origin's copy of the branch moves on from another clone, past what the pull request holds.
    void advance_on_remote(const std::string& branch) {
        const auto other = root / "other";
        fs::remove_all(other);
        git(root, "clone -q -b '" + branch + "' 'file://" + remote.string() + "' '" + other.string() + "'");
        commit(other, "later.txt", "later\n", "Later");
        git(other, "push -q origin HEAD:refs/heads/" + branch);
    }

    bool has_ref(const fs::path& where, const std::string& ref) {
        return !git_out(where, "rev-parse --verify -q '" + ref + "'").empty();
    }
};

// A merged task's branch goes from origin only as the factory's GitHub App, with the token the factory
// grants; without one it stays there, the reply says why, and the rest of the clean-up goes ahead. This
// machine's own git credentials are never used: a clean-up has no leave to use them.
TEST_F(CleaningUp, TheRemoteBranchGoesOnlyWithTheAppsToken) {
    const std::string token = "ghs_cleanup_token_0123456789";
    const std::string off_github = "origin (file://" + remote.string() + ") isn't on GitHub";
    const struct {
        const char* name;
        bool on_github;
        json::object reply;  // the factory's answer to the token request
        bool moved_on;       // origin's branch has a commit the pull request lacks
        std::string note;    // the last of the reply's notes; {} stands for the branch
    } rows[] = {
        {"granted", true, {{"token", token}}, false, "deleted branch {} on origin"},
        {"granted_but_moved_on", true, {{"token", token}}, true,
         "kept branch {} on origin (its tip isn't in the pull request or main)"},
        {"not_installed", true,
         {{"error", "The Tarvo GitHub App isn't installed on acme/proj..."}, {"code", "not_installed"}}, false,
         "kept branch {} on origin (The Tarvo GitHub App isn't installed on acme/proj, and a clean-up never "
         "deletes it with this machine's own git credentials)"},
        {"refused", true, {{"error", "The control plane is restarting."}}, false,
         "kept branch {} on origin (no GitHub token: The control plane is restarting.)"},
        {"off_github", false, {}, false,
         "kept branch {} on origin (" + off_github +
             ", and a clean-up never deletes it with this machine's own git credentials)"},
    };
    task_test::ThroughFactory link;
    std::vector<json::object> asked;
    std::mutex asked_mutex;
    std::atomic<const json::object*> reply = nullptr;
    link.factory.onFrame(tarvo::fake::Endpoint::Runner, [&](tarvo::fake::FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (runner_test::type_of(frame) != "task.token_request") return;
        auto request = json::parse(frame.data).as_object();
        auto answer = *reply.load();
        answer["type"] = "task.token";
        answer["reqId"] = request.at("reqId");
        socket.sendText(json::serialize(answer));
        const std::lock_guard lock(asked_mutex);
        asked.push_back(std::move(request));
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reply = &row.reply;
        if (row.on_github) github_origin(token);
        else git(repo, "remote set-url origin 'file://" + remote.string() + "'");
        const std::string branch = std::string("agent/") + row.name;
        const auto worktree_dir = worktree(row.name);
        const auto pushed = commit(worktree_dir, "work.txt", "work\n", "Work");
        git(worktree_dir, "push -q origin " + branch);
        git(repo, "fetch -q origin");
        if (row.moved_on) advance_on_remote(branch);
        const auto on_origin = on_remote(branch);

        auto o = order(row.name, "~/.worktrees/proj/" + std::string(row.name));
        o["branch"] = branch;
        o["heads"] = json::array{json::value(pushed.c_str())};
        o["merged"] = true;
        o["deleteRemote"] = true;
        const auto answer = link.ask(o, "task.cleaned");
        std::string note = row.note;
        note.replace(note.find("{}"), 2, branch);
        if (row.moved_on) note.replace(note.find("its tip "), 8, "its tip " + on_origin.substr(0, 7) + " ");
        const std::string where = "~/.worktrees/proj/" + std::string(row.name);
        EXPECT_EQ(answer.at("ok"), true) << json::serialize(answer);
        EXPECT_EQ(answer.at("branchDeleted"), true);
        EXPECT_EQ(answer.at("message"), ("Removed " + where + ", deleted branch " + branch + ", dropped origin/" +
                                         branch + ", " + note)
                                            .c_str());
        EXPECT_FALSE(fs::exists(worktree_dir));
        EXPECT_FALSE(has_ref(repo, "refs/heads/" + branch));
        EXPECT_EQ(on_remote(branch), std::string_view(row.name) == "granted" ? "" : on_origin);
    }
    const std::lock_guard lock(asked_mutex);
    ASSERT_EQ(asked.size(), 4u) << "no token is asked for an origin off GitHub";
    for (const auto& request : asked) {
        EXPECT_EQ(request.at("owner"), "acme");
        EXPECT_EQ(request.at("repo"), "proj");
        EXPECT_EQ(request.at("purpose"), "cleanup");
    }
    EXPECT_EQ(calls().find(token), std::string::npos) << "the token is never on a command line";
}

TEST_F(CleaningUp, TheRemoteBranchStaysUnlessAskedForAMergedTask) {
    task_test::ThroughFactory link;
    auto o = order_with_head("c2");
    o["deleteRemote"] = true;
    const auto answer = link.ask(o, "task.cleaned");
    EXPECT_EQ(answer.at("ok"), true) << json::serialize(answer);
    EXPECT_EQ(answer.at("message"), "Removed ~/.worktrees/proj/t1, deleted branch agent/t1, dropped origin/agent/t1");
    EXPECT_FALSE(has_ref(repo, "refs/heads/agent/t1"));
    EXPECT_EQ(git_out(remote, "rev-parse refs/heads/agent/t1"), head);
}

TEST_F(CleaningUp, RefusalsLoseNothing) {
    fs::create_directories(home / "elsewhere");
    task_test::ThroughFactory link;
    const struct {
        const char* name;
        json::object order;
        std::string message;
    } rows[] = {
        {"foreign_folder", order("f", "~/elsewhere"), "~/elsewhere isn't a worktree of ~/proj, so it was left alone."},
        {"main_checkout", order("m", "~/proj"),
         "~/proj is the repository's main checkout; only a task's worktree is removed."},
        {"failing_teardown", with_scripts(order_with_head("s"), "exit 4", "touch \"$HOME/archived\""),
         "The repo's teardown script (`exit 4`) failed with exit code 4, with no output."},
        {"failing_archive", with_scripts(order_with_head("a"), "", "echo kept; exit 2"),
         "The repo's archive script (`echo kept; exit 2`) failed with exit code 2:\nkept"},
        {"main_checkout_with_scripts", with_scripts(order("ms", "~/proj"), "touch \"$HOME/torn-down\"", ""),
         "~/proj is the repository's main checkout; only a task's worktree is cleaned up."},
    };
    for (const auto& row : rows) {
        const auto answer = link.ask(row.order, "task.cleaned");
        EXPECT_EQ(answer.at("ok"), false) << row.name;
        EXPECT_EQ(answer.at("branchDeleted"), false) << row.name;
        EXPECT_EQ(answer.at("message"), row.message.c_str()) << row.name;
        EXPECT_TRUE(fs::exists(dir / "work.txt")) << row.name;
        EXPECT_TRUE(has_ref(repo, "refs/heads/agent/t1")) << row.name;
    }
    EXPECT_FALSE(fs::exists(home / "archived")) << "no archive after a failed teardown";
    EXPECT_FALSE(fs::exists(home / "torn-down"));
    // Blank scripts are no scripts.
    auto blank = order_with_head("b");
    blank["scripts"] = json::object{{"teardown", "  "}, {"archive", ""}};
    EXPECT_EQ(link.ask(blank, "task.cleaned").at("ok"), true);
}

// A commit no remote holds keeps the worktree and its branch, with a refusal that names what is there: the
// pull request's head when there is one, else that nothing of it is on a remote.
TEST_F(CleaningUp, UnpushedWorkIsKeptWithARefusalThatSaysWhy) {
    const auto unpushed = commit(dir, "more.txt", "more\n", "More");
    task_test::ThroughFactory link;
    const std::pair<json::object, std::string> rows[] = {
        {order_with_head("h"), "~/.worktrees/proj/t1 has commits that aren't in the pull request (HEAD " +
                                   unpushed.substr(0, 7) + " isn't the PR's head " + head.substr(0, 7) +
                                   " or behind it), so it was left alone. Push them, or remove it yourself from Worktrees."},
        {order("n", "~/.worktrees/proj/t1"),
         "~/.worktrees/proj/t1 has commits that aren't on any remote (HEAD " + unpushed.substr(0, 7) +
             ") and there's no pull request, so it was left alone. Push them, or remove it yourself from Worktrees."},
    };
    for (const auto& [order, message] : rows) {
        const auto answer = link.ask(order, "task.cleaned");
        EXPECT_EQ(answer.at("ok"), false) << json::serialize(answer);
        EXPECT_EQ(answer.at("message"), message.c_str());
        EXPECT_TRUE(fs::exists(dir / "more.txt"));
        EXPECT_EQ(git_out(repo, "rev-parse refs/heads/agent/t1"), unpushed);
    }
}

// A merge holds the worktree: the clean-up waits for it and then judges what the merge left.
TEST_F(CleaningUp, TakesItsTurnAfterTheWorktreesRunningJob) {
    task_test::ThroughFactory link;
    std::promise<void> release;
    std::promise<void> held;
    auto merge_job = [&]() -> boost::asio::awaitable<void> {
        auto turn = co_await link.shared->worktree_jobs->take(dir);
        held.set_value();
        co_await runtime::blocking([&] {
            release.get_future().wait();
            return true;
        });
    };
    boost::asio::co_spawn(link.harness.io, merge_job(), boost::asio::detached);
    auto holding = held.get_future();
    ASSERT_TRUE(runner_test::settles("the merge to hold the worktree", holding));

    EXPECT_TRUE(link.socket->sendText(json::serialize(order_with_head("waits"))));
    runner_test::write_file(dir / "left-by-the-merge.txt", "unfinished\n");
    release.set_value();

    const auto answer = link.answer("task.cleaned", "waits");
    EXPECT_EQ(answer.at("ok"), false);
    EXPECT_EQ(answer.at("message"), "~/.worktrees/proj/t1 has 1 uncommitted change, so it was left alone.");
    EXPECT_TRUE(fs::exists(dir / "left-by-the-merge.txt"));
}

// A session opened in the worktree while the clean-up waits for its turn keeps the worktree.
TEST_F(CleaningUp, ASessionOpenedWhileItWaitsKeepsTheWorktree) {
    task_test::ThroughFactory link;
    std::promise<void> release;
    std::promise<void> held;
    auto finish_job = [&]() -> boost::asio::awaitable<void> {
        auto turn = co_await link.shared->worktree_jobs->take(dir);
        held.set_value();
        co_await runtime::blocking([&] {
            release.get_future().wait();
            return true;
        });
    };
    boost::asio::co_spawn(link.harness.io, finish_job(), boost::asio::detached);
    auto holding = held.get_future();
    ASSERT_TRUE(runner_test::settles("the finish to hold the worktree", holding));

    EXPECT_TRUE(link.socket->sendText(json::serialize(order_with_head("opened"))));
    ASSERT_TRUE(runner_test::eventually("the clean-up to wait for its turn",
                                        [&] { return link.shared->worktree_jobs->queued(dir) == 2; }));
    const auto id = *wire::Uuid::parse("0b0c5a9e-7f6e-4c53-9a57-2f1d0f0e9a11");
    const auto& table = link.shared->sessions.state();
    {
        sessions::Session session;
        session.agent = "claude";
        session.cwd = "~/.worktrees/proj/t1";
        session.id = id;
        std::lock_guard lock(table->table_mutex);
        table->table.emplace(id, std::move(session));
    }
    release.set_value();

    const auto answer = link.answer("task.cleaned", "opened");
    EXPECT_EQ(answer.at("ok"), false);
    EXPECT_EQ(answer.at("message"), "A session is still using ~/.worktrees/proj/t1. End it first.");
    EXPECT_TRUE(fs::exists(dir / "work.txt"));
    EXPECT_TRUE(has_ref(repo, "refs/heads/agent/t1"));
    std::lock_guard lock(table->table_mutex);
    table->table.erase(id);
}

// The teardown runs in the main checkout with the task's environment and the repository's secrets, the
// removal follows, and the message chains what each did.
TEST_F(CleaningUp, TheTeardownRunsBeforeTheRemoval) {
    task_test::ThroughFactory link;
    link.factory.setSecrets("acme/app", {{"API_KEY", "key-of-acme"}});
    const std::string teardown =
        "echo \"$TARVO_PHASE $TARVO_BRANCH $TARVO_REPO $API_KEY $(pwd -P)\" >> \"$HOME/teardown.log\"";
    auto o = with_scripts(order_with_head("td"), teardown, "");
    o["repo"] = "acme/app";
    const auto answer = link.ask(o, "task.cleaned");
    EXPECT_EQ(answer.at("ok"), true) << json::serialize(answer);
    EXPECT_EQ(answer.at("branchDeleted"), true);
    std::string want = "ran the teardown script (`";
    want += teardown;
    want += "`) in Ns, then Removed ~/.worktrees/proj/t1, deleted branch agent/t1, dropped origin/agent/t1";
    EXPECT_EQ(untimed(answer.at("message")), want);
    EXPECT_EQ(runner_test::read_file(home / "teardown.log"),
              "teardown agent/t1 acme/app key-of-acme " + fs::canonical(repo).string() + "\n");
    EXPECT_FALSE(fs::exists(dir));
}

// After the teardown ran, a refused removal says both, and keeps the worktree.
TEST_F(CleaningUp, ARefusedRemovalAfterTheTeardownSaysBoth) {
    task_test::ThroughFactory link;
    runner_test::write_file(dir / "unsaved.txt", "draft\n");
    const auto answer = link.ask(with_scripts(order_with_head("tr"), "true", ""), "task.cleaned");
    EXPECT_EQ(answer.at("ok"), false);
    EXPECT_EQ(answer.at("branchDeleted"), false);
    EXPECT_EQ(untimed(answer.at("message")),
              "ran the teardown script (`true`) in Ns, but ~/.worktrees/proj/t1 has 1 uncommitted change, so it was "
              "left alone.");
    EXPECT_TRUE(fs::exists(dir / "unsaved.txt"));
}

// The archive script takes the worktree and branch itself; the runner removes nothing and tells whether the
// branch is gone.
TEST_F(CleaningUp, TheArchiveScriptTakesTheWorktree) {
    task_test::ThroughFactory link;
    const struct {
        const char* task;
        const char* archive;
        bool branch_gone;
    } rows[] = {
        {"keeps", "git worktree remove --force \"$TARVO_WORKTREE\"", false},
        {"drops", "git worktree remove --force \"$TARVO_WORKTREE\" && git branch -D -q \"$TARVO_BRANCH\"", true},
    };
    for (const auto& row : rows) {
        if (!fs::exists(dir)) git(repo, "worktree add -q '" + dir.string() + "' agent/t1");
        const auto answer = link.ask(with_scripts(order_with_head(row.task), "", row.archive), "task.cleaned");
        EXPECT_EQ(answer.at("ok"), true) << row.task << ": " << json::serialize(answer);
        EXPECT_EQ(answer.at("branchDeleted"), row.branch_gone) << row.task;
        std::string want = "ran the archive script (`";
        want += row.archive;
        want += "`) in Ns; the archive script took the worktree and branch from there";
        EXPECT_EQ(untimed(answer.at("message")), want) << row.task;
        EXPECT_FALSE(fs::exists(dir)) << row.task;
        EXPECT_EQ(has_ref(repo, "refs/heads/agent/t1"), !row.branch_gone) << row.task;
    }
}

// A session in the worktree, or in a folder inside it, keeps the scripts from running; one in a sibling
// whose name merely starts the same does not.
TEST_F(CleaningUp, ASessionInTheWorktreeStopsTheScripts) {
    boost::asio::io_context io;
    worktrees::Registry registry(io.get_executor());
    secrets::Requests secrets_requests;
    fs::create_directories(dir / "sub");
    fs::create_directories(home / ".worktrees/proj/t10");
    const auto run = [&](std::vector<std::string> sessions) {
        tasks::Cleanup request;
        request.taskId = "sc";
        request.cwd = "~/.worktrees/proj/t1";
        request.repoDir = "~/proj";
        request.branch = "agent/t1";
        request.scripts = Wire::WorktreeScripts{.teardown = std::string("touch \"$HOME/torn-down\"")};
        return runner_test::run_async(tasks::cleanup_scripts(registry, [](protocol::Outbound) {}, secrets_requests,
                                                             sessions, dir, request, std::nullopt));
    };
    for (const char* folder : {"~/.worktrees/proj/t1", "~/.worktrees/proj/t1/sub"}) {
        const auto refused = run({"~/elsewhere", folder});
        ASSERT_FALSE(refused) << folder;
        EXPECT_EQ(refused.error().message(), "A session is still using ~/.worktrees/proj/t1. End it first.");
        EXPECT_FALSE(fs::exists(home / "torn-down")) << folder;
    }
    const auto ran = run({"~/.worktrees/proj/t10"});
    ASSERT_TRUE(ran) << ran.error().chain();
    EXPECT_TRUE(fs::exists(home / "torn-down"));
    ASSERT_EQ(ran->notes.size(), 1u);
    EXPECT_FALSE(ran->branch_gone);
}

}  // namespace
