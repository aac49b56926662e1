// Removing worktrees on real repositories with a bare origin: a task's worktree with its local and tracking
// branch, origin's left to the task work; the refusals that keep uncommitted work, unpushed commits and
// folders that are not this runner's task worktrees; and removals on request.
#include "GitFixture.h"
#include "NoTmux.h"
#include "worktrees/Create.h"
#include "worktrees/Remove.h"

#include "Eventually.h"
#include "worktrees/Programs.h"

#include <csignal>
#include <functional>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using worktree_test::commit_file;
using worktree_test::git;
using worktree_test::git_out;

class Removing : public worktree_test::Repository {
protected:
    fs::path task;
    std::string task_cwd = "~/.worktrees/proj/t1";

    void SetUp() override {
        Repository::SetUp();
        add_origin();
        const auto made = run_async(worktrees::create_with(registry, repo, "t1", "main", std::nullopt));
        ASSERT_TRUE(made) << made.error().chain();
        task = worktree("t1");
    }

    // A commit on the task branch, pushed to origin and known there: the pull request's head.
    std::string pushed_work() {
        commit_file(task, "work.txt", "work\n");
        git(task, "push -q origin agent/t1");
        git(repo, "fetch -q origin");
        return git_out(task, "rev-parse HEAD");
    }

    worktrees::TaskRemoval request(std::vector<std::string> heads) const {
        worktrees::TaskRemoval r;
        r.cwd = task_cwd;
        r.repo_dir = "~/proj";
        r.branch = "agent/t1";
        r.heads = std::move(heads);
        return r;
    }

    errors::Result<worktrees::Removal> remove(worktrees::TaskRemoval r) {
        auto removed = run_async(worktrees::remove_task(registry, std::move(r)));
        if (removed && removed->background) removed->background->wait();
        return removed;
    }

    errors::Result<worktrees::Removal> remove_on_request(const std::string& path, bool force = false) {
        const auto sessions = runner_test::without_tmux(io.get_executor());
        auto removed = run_async(worktrees::remove_checked(registry, path, sessions, force));
        if (removed && removed->background) removed->background->wait();
        return removed;
    }

    void TearDown() override {
        for (const pid_t pid : started) ::kill(pid, SIGKILL);
        Repository::TearDown();
    }

    // A program working in the task's worktree that the runner did not start; it is seen there before
    // this returns.
    pid_t leftover() {
        const fs::path pid_file = root / ("pid-" + std::to_string(started.size()));
        const std::string command = "cd '" + task.string() + "' && (exec sleep 600) >/dev/null 2>&1 & echo $! > '" +
                                    pid_file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const pid_t pid = std::stoi(runner_test::read_file(pid_file));
        started.push_back(pid);
        EXPECT_TRUE(runner_test::eventually("the program in the worktree", [&] {
            return !run_async(worktrees::programs_in(registry, worktrees::canonical(task))).empty();
        }));
        return pid;
    }

    // Gone, or a zombie its new parent has not reaped yet.
    static bool ended(pid_t pid) {
        return runner_test::eventually("the program to end", [pid] {
            if (::kill(pid, 0) != 0) return true;
            const auto stat = runner_test::read_file("/proc/" + std::to_string(pid) + "/stat");
            const auto close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
        });
    }

    std::vector<pid_t> started;

    bool has_branch(const fs::path& dir, const std::string& ref) {
        return !git_out(dir, "rev-parse --verify -q '" + ref + "'").empty();
    }
};

// The branch on origin stays: deleting it is the task work's, which holds the credentials for origin; the
// removal names the repository it happened in for that.
TEST_F(Removing, ATasksWorktreeGoesWithItsBranchHereAndOriginIsLeftAlone) {
    const auto head = pushed_work();
    auto r = request({head});
    r.merged = true;
    const auto removed = remove(r);
    ASSERT_TRUE(removed) << removed.error().chain();
    EXPECT_EQ(removed->summary, "Removed ~/.worktrees/proj/t1, deleted branch agent/t1, dropped origin/agent/t1");
    EXPECT_TRUE(removed->branch_deleted);
    EXPECT_FALSE(fs::exists(task));
    EXPECT_FALSE(has_branch(repo, "refs/heads/agent/t1"));
    EXPECT_FALSE(has_branch(repo, "refs/remotes/origin/agent/t1"));
    EXPECT_EQ(git_out(origin, "rev-parse refs/heads/agent/t1"), head);
    ASSERT_TRUE(removed->repository);
    EXPECT_EQ(worktrees::canonical(removed->repository->root), worktrees::canonical(repo));
    EXPECT_EQ(worktrees::canonical(removed->repository->main.path), worktrees::canonical(repo));
    const auto again = remove(r);
    ASSERT_TRUE(again) << again.error().chain();
    ASSERT_TRUE(again->repository) << "also when the worktree and branch were already gone";
    EXPECT_EQ(worktrees::canonical(again->repository->root), worktrees::canonical(repo));
    EXPECT_TRUE(registry.force.load()) << "the factory gets a fresh report";
}

// Each row: what the request or the worktree looks like, and how the removal refuses; nothing is lost.
TEST_F(Removing, RefusalsKeepTheWorktreeAndItsBranch) {
    const auto head = pushed_work();
    commit_file(task, "more.txt", "more\n");
    const auto unpushed = git_out(task, "rev-parse HEAD");
    fs::create_directories(home / "elsewhere");
    git(repo, "worktree add -q -b agent/by-hand '" + (home / "by-hand").string() + "' main");
    const struct {
        const char* name;
        std::function<void(worktrees::TaskRemoval&)> change;
        std::string message;
    } rows[] = {
        {"not_a_task_branch", [](auto& r) { r.branch = "main"; }, "`main` isn't a task branch."},
        {"option_like_branch", [](auto& r) { r.branch = "agent/-x"; }, ""},
        {"bad_head", [](auto& r) { r.heads = {"xyz"}; }, "`xyz` isn't a commit id."},
        {"main_checkout", [](auto& r) { r.cwd = "~/proj"; },
         "~/proj is the repository's main checkout; only a task's worktree is removed."},
        {"foreign_folder", [](auto& r) { r.cwd = "~/elsewhere"; },
         "~/elsewhere isn't a worktree of ~/proj, so it was left alone."},
        {"outside_the_worktree_folder", [](auto& r) { r.cwd = "~/by-hand"; r.branch = "agent/by-hand"; },
         "~/by-hand isn't in the worktree folder of ~/proj, so it was left alone."},
        {"other_branch", [](auto& r) { r.branch = "agent/t2"; },
         "~/.worktrees/proj/t1 has agent/t1 checked out, not agent/t2, so it was left alone."},
        {"session_inside", [](auto& r) { r.sessions = {"~/x", "~/.worktrees/proj/t1/src"}; },
         "A session is still using ~/.worktrees/proj/t1. End it first."},
        {"commits_not_in_the_pr", [](auto&) {},
         "~/.worktrees/proj/t1 has commits that aren't in the pull request (HEAD " + unpushed.substr(0, 7) +
             " isn't the PR's head " + head.substr(0, 7) +
             " or behind it), so it was left alone. Push them, or remove it yourself from Worktrees."},
    };
    for (const auto& row : rows) {
        auto r = request({head});
        row.change(r);
        const auto removed = remove(r);
        ASSERT_FALSE(removed) << row.name;
        if (!row.message.empty()) EXPECT_EQ(removed.error().chain(), row.message) << row.name;
        EXPECT_TRUE(fs::exists(task / "work.txt")) << row.name;
        EXPECT_TRUE(has_branch(repo, "refs/heads/agent/t1")) << row.name;
        EXPECT_TRUE(fs::exists(home / "by-hand/a.txt")) << row.name;
    }
    write_file(task / "dirty.txt", "unsaved\n");
    const auto dirty = remove(request({head}));
    ASSERT_FALSE(dirty);
    EXPECT_EQ(dirty.error().chain(), "~/.worktrees/proj/t1 has 1 uncommitted change, so it was left alone.");
    EXPECT_TRUE(fs::exists(task / "dirty.txt"));
}

// A task cancelled without a pull request: its worktree and branch go when every commit of it is on a remote
// (none made, or all pushed), and stay, with a refusal that says why, when one is not.
TEST_F(Removing, ACancelledTaskGoesOnlyWhenARemoteHoldsEveryCommit) {
    const struct {
        const char* name;
        std::function<std::string()> work;  // gives the worktree's HEAD
        bool removed;
    } rows[] = {
        {"no commit", [this] { return git_out(task, "rev-parse HEAD"); }, true},
        {"every commit pushed", [this] { return pushed_work(); }, true},
        {"a commit not pushed",
         [this] {
             commit_file(task, "work.txt", "work\n");
             return git_out(task, "rev-parse HEAD");
         },
         false},
        {"pushed, then one more",
         [this] {
             pushed_work();
             commit_file(task, "more.txt", "more\n");
             return git_out(task, "rev-parse HEAD");
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!fs::exists(task)) {
            const auto made = run_async(worktrees::create_with(registry, repo, "t1", "main", std::nullopt));
            ASSERT_TRUE(made) << made.error().chain();
        }
        const auto head = row.work();
        const auto removed = remove(request({}));
        if (row.removed) {
            ASSERT_TRUE(removed) << removed.error().chain();
            EXPECT_EQ(removed->summary.rfind("Removed ~/.worktrees/proj/t1, deleted branch agent/t1", 0), 0u)
                << removed->summary;
            EXPECT_FALSE(fs::exists(task));
            EXPECT_FALSE(has_branch(repo, "refs/heads/agent/t1"));
        } else {
            ASSERT_FALSE(removed);
            EXPECT_EQ(removed.error().chain(),
                      "~/.worktrees/proj/t1 has commits that aren't on any remote (HEAD " + head.substr(0, 7) +
                          ") and there's no pull request, so it was left alone. Push them, or remove it yourself from "
                          "Worktrees.");
            EXPECT_TRUE(fs::exists(task));
            EXPECT_EQ(git_out(repo, "rev-parse refs/heads/agent/t1"), head);
        }
        // The next row starts from a fresh task worktree.
        const std::string tidy = "cd '" + repo.string() + "' && { git worktree remove --force '" + task.string() +
                                 "'; git branch -q -D agent/t1; git -C '" + origin.string() +
                                 "' branch -q -D agent/t1; git fetch -q --prune origin; } >/dev/null 2>&1";
        (void)std::system(tidy.c_str());
        ASSERT_FALSE(fs::exists(task));
    }
}

TEST_F(Removing, ASessionInASiblingFolderDoesNotHoldTheWorktree) {
    const auto head = pushed_work();
    auto r = request({head});
    r.sessions = {"~/.worktrees/proj/t1x"};
    const auto removed = remove(r);
    ASSERT_TRUE(removed) << removed.error().chain();
    EXPECT_EQ(removed->summary, "Removed ~/.worktrees/proj/t1, deleted branch agent/t1, dropped origin/agent/t1");
}

TEST_F(Removing, WorkBehindThePullRequestsHeadGoesAndAMissingWorktreeIsTold) {
    const auto first = pushed_work();
    commit_file(task, "more.txt", "more\n");
    git(task, "push -q origin agent/t1");
    const auto later = git_out(task, "rev-parse HEAD");
    git(task, "reset -q --hard " + first);
    // The worktree's HEAD is behind the newer head: contained, so its branch goes even though "-d" refuses.
    const auto removed = remove(request({later}));
    ASSERT_TRUE(removed) << removed.error().chain();
    EXPECT_TRUE(removed->branch_deleted);
    const auto again = remove(request({later}));
    ASSERT_TRUE(again) << again.error().chain();
    EXPECT_EQ(again->summary, "~/.worktrees/proj/t1 and agent/t1 were already gone");
    EXPECT_FALSE(again->branch_deleted);
}

TEST_F(Removing, OnRequest) {
    const auto made = run_async(worktrees::create_with(registry, repo, "dirty", "main", std::nullopt));
    ASSERT_TRUE(made) << made.error().chain();
    write_file(worktree("dirty") / "x.txt", "x\n");
    fs::create_directories(home / "plain");
    const struct {
        const char* name;
        std::string path;
        bool force;
        std::string outcome;  // the summary, or the refusal's message
        bool removed;
    } rows[] = {
        {"unknown_folder", "~/plain", false, "~/plain isn't a worktree (", false},
        {"gone_and_unlisted", "~/nowhere", false, "~/nowhere was already gone", true},
        {"main_checkout", "~/proj", false,
         "~/proj is the repository's main checkout; only extra worktrees can be removed.", false},
        {"changes", "~/.worktrees/proj/dirty", false, "~/.worktrees/proj/dirty has 1 uncommitted change.", false},
        {"merged", "~/.worktrees/proj/t1", false, "Removed ~/.worktrees/proj/t1 and branch agent/t1", true},
        {"forced_with_changes", "~/.worktrees/proj/dirty", true,
         "Removed ~/.worktrees/proj/dirty and branch agent/dirty", true},
    };
    for (const auto& row : rows) {
        const auto removed = remove_on_request(row.path, row.force);
        ASSERT_EQ(static_cast<bool>(removed), row.removed) << row.name;
        const auto said = removed ? removed->summary : removed.error().chain();
        EXPECT_TRUE(said.starts_with(row.outcome)) << row.name << ": " << said;
        if (!row.removed && row.path != "~/nowhere") {
            EXPECT_TRUE(fs::exists(sessions::expand_home(row.path))) << row.name;
        }
    }
    EXPECT_FALSE(fs::exists(task));
    EXPECT_FALSE(fs::exists(worktree("dirty")));
    EXPECT_FALSE(has_branch(repo, "refs/heads/agent/t1"));
}

TEST_F(Removing, OnRequestWorkNotOnAnyRemoteStays) {
    commit_file(task, "local.txt", "only here\n");
    const auto removed = remove_on_request("~/.worktrees/proj/t1");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().chain(), "~/.worktrees/proj/t1 has 1 commit that isn't pushed or merged.");
    const auto forced = remove_on_request("~/.worktrees/proj/t1", true);
    ASSERT_FALSE(forced);
    EXPECT_EQ(forced.error().chain(), "~/.worktrees/proj/t1 isn't merged, so it can't be force-removed.");
    EXPECT_TRUE(fs::exists(task / "local.txt"));
}

TEST_F(Removing, ATasksLeftoverProgramIsStoppedAndNamed) {
    const auto head = pushed_work();
    const pid_t program = leftover();
    const auto removed = remove(request({head}));
    ASSERT_TRUE(removed) << removed.error().chain();
    EXPECT_EQ(removed->summary, "stopped 1 leftover program (sleep), Removed ~/.worktrees/proj/t1, deleted branch "
                                "agent/t1, dropped origin/agent/t1");
    EXPECT_TRUE(ended(program));
}

TEST_F(Removing, OnRequestALeftoverProgramRefusesUnlessForced) {
    const pid_t program = leftover();
    const auto refused = remove_on_request("~/.worktrees/proj/t1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().chain(), "~/.worktrees/proj/t1 has sleep still running in it. Force remove will end it.");
    EXPECT_TRUE(fs::exists(task));
    EXPECT_EQ(::kill(program, 0), 0) << "a refusal stops nothing";
    const auto forced = remove_on_request("~/.worktrees/proj/t1", true);
    ASSERT_TRUE(forced) << forced.error().chain();
    EXPECT_EQ(forced->summary, "Removed ~/.worktrees/proj/t1 and branch agent/t1");
    EXPECT_TRUE(ended(program));
    EXPECT_FALSE(fs::exists(task));
}

TEST(RemovePaths, WholeComponentsAreCompared) {
    EXPECT_TRUE(worktrees::at_or_below("/a/b", "/a/b"));
    EXPECT_TRUE(worktrees::at_or_below("/a/b/c", "/a/b"));
    EXPECT_FALSE(worktrees::at_or_below("/a/bc", "/a/b"));
    EXPECT_FALSE(worktrees::at_or_below("/a", "/a/b"));
}

}  // namespace
