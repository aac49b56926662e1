// Settling where a new task's worktree comes from, on real repositories: a folder inside a repository, a
// checkout found in the roots, or a clone into the runner's own folder; and the refusals before any git.
#include "GithubStandIn.h"
#include "repos/Roots.h"
#include "repos/Cloning.h"
#include "tasks/Start.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using task_test::git;
using task_test::git_out;
using task_test::O;

class TaskSettle : public task_test::GithubStandIn {
protected:
    repos::Registry registry;
    repos::CloneLock cloning;

    void SetUp() override {
        GithubStandIn::SetUp();
        registry.roots.set(std::vector<std::string>{"~/Projects"});
    }

    tasks::Checkouts checkouts() { return tasks::Checkouts{cloning, registry, tokens}; }

    tasks::Places places() {
        auto here = tasks::Places::here(registry.roots);
        here.fetch_url = fetch_template();
        return here;
    }

    errors::Result<tasks::Settled> settle(std::string folder, std::string name, O base, O repo) {
        return run_async(tasks::settle(checkouts(), factory(), "task-1", std::move(folder), worktrees::Request{std::move(name), base},
                                       places(), std::move(repo)));
    }
};

TEST_F(TaskSettle, RefusesBeforeAnyGit) {
    struct Row {
        std::string folder, name;
        O repo;
        std::string want;  // "?": the worktree-name rule's own words
    };
    const Row rows[] = {
        {"", "fix", std::nullopt, "The task names neither a folder nor a project."},
        {"  \t", "fix", std::nullopt, "The task names neither a folder nor a project."},
        {"", "fix", O("acme"), "`acme` isn't owner/name."},
        {"", "fix", O("acme/app/x"), "`acme/app/x` isn't owner/name."},
        {"", "fix", O("/app"), "`/app` isn't owner/name."},
        {"", "fix", O("acme/"), "`acme/` isn't owner/name."},
        {"", "fix", O("../app"), "`../app` isn't owner/name."},
        {"~/nowhere", "fix", O("acme/app"), "~/nowhere isn't in a git repository, so there's no worktree to make."},
        {"", "bad name", O("acme/app"), "?"},
    };
    for (const auto& row : rows) {
        const auto settled = settle(row.folder, row.name, std::nullopt, row.repo);
        ASSERT_FALSE(settled) << row.want;
        if (row.want != "?") EXPECT_EQ(settled.error().message(), row.want);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos"));
}

TEST_F(TaskSettle, AFolderInsideALinkedWorktreeStartsFromItsMainCheckout) {
    const fs::path main_checkout = github_checkout(home / "work/app");
    git(main_checkout, "commit -q --allow-empty -m start");
    git(main_checkout, "worktree add -q ../linked");
    fs::create_directories(home / "work/linked/sub");
    const auto settled = settle("~/work/linked/sub", "fix", O("  main  "), O("someone/else"));
    ASSERT_TRUE(settled) << settled.error().message();
    EXPECT_EQ(settled->repo_dir, main_checkout);
    EXPECT_EQ(settled->base, "main");
    EXPECT_EQ(settled->branch, "agent/fix");
    EXPECT_FALSE(git_out(main_checkout, "rev-parse -q --verify refs/remotes/origin/main").empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].repo, "app") << "the folder decides; the task's repository is not looked up";
}

TEST_F(TaskSettle, FindsACheckoutInTheRoots) {
    const fs::path found = github_checkout(home / "Projects/group/app");
    const auto settled = settle("", "fix", O(" "), O("ACME/App"));
    ASSERT_TRUE(settled) << settled.error().message();
    EXPECT_EQ(settled->repo_dir, found);
    EXPECT_EQ(settled->base, "trunk") << "a blank base is no base: origin's default branch";
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos/acme"));
}

TEST_F(TaskSettle, ClonesOnceAndTheNextTaskFindsTheClone) {
    const auto first = settle("", "one", O("main"), O("acme/app"));
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ(first->repo_dir, home / ".local/share/tarvo/repos/acme/app");
    const auto second = settle("", "two", O("main"), O("acme/app"));
    ASSERT_TRUE(second) << second.error().message();
    EXPECT_EQ(second->repo_dir, first->repo_dir);
    EXPECT_FALSE(cloning.held());
    EXPECT_TRUE(registry.poke.take_pending()) << "the repository reporter is told of the clone";
}

boost::asio::awaitable<void> settle_into(tasks::Checkouts checkouts, tasks::Emit send, tasks::Places places,
                                         std::string name, errors::Result<tasks::Settled>& out) {
    out = co_await tasks::settle(checkouts, std::move(send), "task-" + name, "", worktrees::Request{name, O("main")},
                                 std::move(places), O("acme/app"));
}

TEST_F(TaskSettle, ConcurrentStartsOfOneRepositoryCloneItOnce) {
    boost::asio::io_context io;
    std::vector<errors::Result<tasks::Settled>> results(3, errors::Error("not run"));
    for (int i = 0; i < 3; ++i)
        boost::asio::co_spawn(io, settle_into(checkouts(), factory(), places(), "t" + std::to_string(i), results[i]),
                              boost::asio::detached);
    io.run();
    for (const auto& result : results) {
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(result->repo_dir, home / ".local/share/tarvo/repos/acme/app");
    }
    EXPECT_TRUE(fs::is_empty(home / ".local/share/tarvo/repos/.partial"));
}

}  // namespace
