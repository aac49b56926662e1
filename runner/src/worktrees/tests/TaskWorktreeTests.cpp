// Making a task's worktree on real repositories with a bare origin: where its branch starts, what is
// refused, the scripts and what a failing one takes back, and two creations of one name at once.
#include "GitFixture.h"
#include "worktrees/Create.h"
#include "worktrees/Git.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using runner_test::run_async;
using worktree_test::commit_file;
using worktree_test::git;
using worktree_test::git_out;
using worktrees::Phase;

class TaskWorktrees : public worktree_test::Repository {
protected:
    std::vector<std::string> ran;  // the phases the scripts ran, in order

    void SetUp() override {
        Repository::SetUp();
        add_origin();
    }

    errors::Result<std::string> create(const std::string& name, const std::string& base = "origin/main",
                                       std::optional<worktrees::Scripts> scripts = std::nullopt) {
        return run_async(worktrees::create_with(registry, repo, name, base, std::move(scripts)));
    }

    // Scripts that note each phase and fail the one named; a create script makes the worktree as given.
    worktrees::Scripts scripts(std::optional<Phase> failing, std::optional<std::string> create_script = std::nullopt,
                               std::string create_args = "") {
        worktrees::Scripts out;
        out.create = create_script;
        out.run = [this, failing, create_args](Phase phase, worktrees::Place place) -> asio::awaitable<errors::Status> {
            ran.push_back(phase == Phase::create ? "create" : phase == Phase::preflight ? "preflight" : "setup");
            if (phase == Phase::create && !create_args.empty())
                git(place.repo, "worktree add -q -b " + place.branch + " " + place.worktree.string() + create_args);
            if (phase == failing) co_return errors::Error("the script failed");
            co_return errors::Status();
        };
        return out;
    }

    std::string branch_at(const std::string& name) { return git_out(repo, "rev-parse --verify -q agent/" + name); }
};

TEST_F(TaskWorktrees, WhereTheTaskBranchStarts) {
    // Origin has a copy of agent/pushed one commit past main; a local agent/behind is behind origin's copy;
    // a local agent/apart has a commit origin's copy lacks.
    git(repo, "branch agent/pushed side");
    git(repo, "push -q origin agent/pushed");
    git(repo, "branch -D agent/pushed");
    git(repo, "branch agent/behind main");
    git(repo, "push -q origin side:agent/behind");
    git(repo, "branch agent/apart main");
    git(repo, "push -q origin side:agent/apart");
    git(repo, "checkout -q agent/apart");
    commit_file(repo, "local.txt", "l\n");
    git(repo, "checkout -q main");
    git(repo, "fetch -q origin");
    const std::string apart = git_out(repo, "rev-parse agent/apart");

    struct Case {
        std::string name;
        std::string base;
        std::string starts_at;  // the commit the worktree has checked out
    };
    const std::vector<Case> cases = {
        {"fresh", "origin/main", git_out(repo, "rev-parse main")},
        {"from-side", "side", git_out(repo, "rev-parse side")},
        {"pushed", "origin/main", git_out(repo, "rev-parse side")},
        {"behind", "origin/main", git_out(repo, "rev-parse side")},
        {"apart", "origin/main", apart},
    };
    for (const auto& c : cases) {
        const auto made = create(c.name, c.base);
        ASSERT_TRUE(made) << c.name << ": " << made.error().chain();
        EXPECT_EQ(*made, "~/.worktrees/proj/" + c.name);
        EXPECT_EQ(git_out(worktree(c.name), "rev-parse HEAD"), c.starts_at) << c.name;
        EXPECT_EQ(git_out(worktree(c.name), "rev-parse --abbrev-ref HEAD"), "agent/" + c.name) << c.name;
        EXPECT_EQ(git_out(repo, "config --get branch.agent/" + c.name + ".merge"), "") << c.name << " tracks";
    }
    EXPECT_TRUE(registry.repos.roots().contains(repo));
}

TEST_F(TaskWorktrees, RefusedBeforeAnythingIsMade) {
    struct Case {
        std::string name;
        std::string base;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a..b", "origin/main", "`a..b` can't be a worktree name: it can't contain `..` or `//`."},
        {"x", "--help", "`--help` isn't a branch or commit."},
        {"x", "-b", "`-b` isn't a branch or commit."},
        {"y", "nope", "Couldn't create the worktree: Preparing worktree (new branch 'agent/y') not a valid object name: 'nope'"},
    };
    for (const auto& c : cases) {
        const auto made = create(c.name, c.base);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().chain(), c.message);
        EXPECT_FALSE(fs::exists(worktree(c.name)));
        EXPECT_EQ(branch_at(c.name), "");
    }
    fs::create_directories(worktree("taken"));
    EXPECT_EQ(create("taken").error().chain(), "~/.worktrees/proj/taken already exists. Pick another name.");
}

TEST_F(TaskWorktrees, ASecondCreationReturnsTheFirstAndRunsNoScripts) {
    ASSERT_TRUE(create("twice", "origin/main", scripts(std::nullopt)));
    EXPECT_EQ(ran, (std::vector<std::string>{"preflight", "setup"}));
    const auto again = create("twice", "origin/main", scripts(std::nullopt));
    ASSERT_TRUE(again) << again.error().chain();
    EXPECT_EQ(*again, "~/.worktrees/proj/twice");
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TaskWorktrees, AFailingScriptTakesBackWhatWasMade) {
    git(repo, "branch agent/kept side");
    struct Case {
        std::string name;
        std::optional<Phase> failing;
        std::optional<std::string> create_script;
        std::string create_args;  // how the stand-in create script adds the worktree; empty: it doesn't
        std::string message;
        bool branch_stays;
    };
    const std::vector<Case> cases = {
        {"setup-fails", Phase::setup, std::nullopt, "", "the script failed", false},
        {"preflight-fails", Phase::preflight, std::nullopt, "", "the script failed", false},
        {"kept", Phase::setup, std::nullopt, "", "the script failed", true},
        {"create-fails", Phase::create, " make-it ", " main", "the script failed", false},
        {"create-makes-none", std::nullopt, " make-it ", "",
         "The repo's create script (`make-it`) finished, but there's no git worktree on agent/create-makes-none at "
         "~/.worktrees/proj/create-makes-none (TARVO_WORKTREE).",
         false},
    };
    for (const auto& c : cases) {
        const std::string before = branch_at(c.name);
        const auto made = create(c.name, "origin/main", scripts(c.failing, c.create_script, c.create_args));
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().chain(), c.message) << c.name;
        EXPECT_FALSE(fs::exists(worktree(c.name))) << c.name;
        EXPECT_EQ(branch_at(c.name), c.branch_stays ? before : "") << c.name;
        EXPECT_EQ(git_out(repo, "worktree list --porcelain").find(c.name), std::string::npos) << c.name;
    }
    EXPECT_FALSE(fs::exists(home / ".worktrees/proj")) << "the emptied area is tidied";
}

TEST_F(TaskWorktrees, ACreateScriptMakesTheWorktreeInsteadOfGit) {
    const auto made = create("scripted", "origin/main", scripts(std::nullopt, std::string("make-it"), " side"));
    ASSERT_TRUE(made) << made.error().chain();
    EXPECT_EQ(ran, (std::vector<std::string>{"create", "preflight", "setup"}));
    EXPECT_EQ(git_out(worktree("scripted"), "rev-parse HEAD"), git_out(repo, "rev-parse side"));
}

TEST_F(TaskWorktrees, TwoCreationsOfOneNameAtOnceGiveOneWorktree) {
    asio::io_context context;
    std::vector<errors::Result<std::string>> results;
    for (int i = 0; i < 2; ++i)
        asio::co_spawn(
            context,
            [this, &results]() -> asio::awaitable<void> {
                results.push_back(co_await worktrees::create_with(registry, repo, "race", "origin/main", scripts(std::nullopt)));
            },
            asio::detached);
    context.run();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& result : results) {
        ASSERT_TRUE(result) << result.error().chain();
        EXPECT_EQ(*result, "~/.worktrees/proj/race");
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"preflight", "setup"}));
}

}  // namespace
