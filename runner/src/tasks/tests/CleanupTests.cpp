// Clean-up through the fake factory on real repositories with a bare origin: the worktree, the local and
// the remote branch removed as asked, folders that are not the task's worktree refused with nothing lost,
// and the clean-up waiting for the worktree's other job.
#include "TaskRepos.h"

#include "runtime/Blocking.h"
#include "tasks/Cleanup.h"

#include <boost/asio/detached.hpp>
#include <future>

namespace {

using task_test::git;
using task_test::git_out;
namespace fs = std::filesystem;
namespace json = boost::json;

// The refusal of a branch whose HEAD is in no head the request names.
std::string not_in_the_pull_request(const std::string& head) {
    std::string message = "~/.worktrees/proj/t1 has commits that aren't in the pull request (HEAD ";
    message += head.substr(0, 7);
    message += " isn't the PR's head unknown or behind it), so it was left alone. Push them, or remove it yourself "
               "from Worktrees.";
    return message;
}

class CleaningUp : public task_test::TaskRepos {
protected:
    fs::path dir;
    std::string head;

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

    bool has_ref(const fs::path& where, const std::string& ref) {
        return !git_out(where, "rev-parse --verify -q '" + ref + "'").empty();
    }
};

TEST_F(CleaningUp, RemovesTheWorktreeAndTheBranchesAsAsked) {
    task_test::ThroughFactory link;
    auto o = order_with_head("c1");
    o["merged"] = true;
    o["deleteRemote"] = true;
    const auto answer = link.ask(o, "task.cleaned");
    EXPECT_EQ(json::serialize(answer),
              R"({"type":"task.cleaned","taskId":"c1","ok":true,"branchDeleted":true,"message":"Removed )"
              R"(~/.worktrees/proj/t1, deleted branch agent/t1, dropped origin/agent/t1, deleted branch agent/t1 on origin"})");
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(has_ref(repo, "refs/heads/agent/t1"));
    EXPECT_FALSE(has_ref(remote, "refs/heads/agent/t1"));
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
        {"not_in_the_pull_request", order("n", "~/.worktrees/proj/t1"),
         not_in_the_pull_request(head)},
        {"scripts_it_cannot_run",
         [&] {
             auto o = order_with_head("s");
             o["scripts"] = json::object{{"teardown", "make stop"}};
             return o;
         }(),
         "~/.worktrees/proj/t1 has teardown or archive scripts, which this runner can't run yet, so it was left "
         "alone."},
    };
    for (const auto& row : rows) {
        const auto answer = link.ask(row.order, "task.cleaned");
        EXPECT_EQ(answer.at("ok"), false) << row.name;
        EXPECT_EQ(answer.at("branchDeleted"), false) << row.name;
        EXPECT_EQ(answer.at("message"), row.message.c_str()) << row.name;
        EXPECT_TRUE(fs::exists(dir / "work.txt")) << row.name;
        EXPECT_TRUE(has_ref(repo, "refs/heads/agent/t1")) << row.name;
    }
    // Blank scripts are no scripts.
    auto blank = order_with_head("b");
    blank["scripts"] = json::object{{"teardown", "  "}, {"archive", ""}};
    EXPECT_EQ(link.ask(blank, "task.cleaned").at("ok"), true);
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

}  // namespace
