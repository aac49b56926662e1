// Looking at repositories: the time limit of the module's git, the default branch, one worktree's state,
// and the path helpers the removals and reports lean on.
#include "GitFixture.h"
#include "worktrees/Folders.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using worktree_test::git;
using worktree_test::git_out;

class Inspection : public worktree_test::Repository {};

TEST_F(Inspection, GitPastItsLimitIsKilledAndSaysSo) {
    stand_in("git", "echo $$ > '" + (root / "pid").string() + "'; exec sleep 600");
    const auto ran = run_async(worktrees::git_within(repo, {"fetch", "origin"}, std::chrono::milliseconds(300)));
    ASSERT_FALSE(ran);
    EXPECT_TRUE(ran.timed_out());
    EXPECT_EQ(ran.error().chain(), "git fetch timed out");
    const int pid = std::stoi(runner_test::read_file(root / "pid"));
    EXPECT_NE(::kill(pid, 0), 0) << "git still runs";

    stand_in("git", "echo nope >&2; exit 1");
    const auto failed = run_async(worktrees::git_within(repo, {"fetch"}, std::chrono::seconds(20)));
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.timed_out());
    EXPECT_EQ(failed.error().chain(), "nope");
}

TEST_F(Inspection, DefaultBranchFromOriginOrLocalNames) {
    struct Case {
        std::string label;
        std::string setup;  // git commands run in the repository first, separated by ";"
        std::optional<worktrees::DefaultBranch> expected;
    };
    const std::vector<Case> cases = {
        {"local main", "", worktrees::DefaultBranch{"main", "main"}},
        {"origin's main without a local copy", "remote add origin /nowhere;update-ref refs/remotes/origin/trunk HEAD;"
                                               "symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/trunk",
         worktrees::DefaultBranch{"trunk", "origin/trunk"}},
        {"master when there is no main", "branch -m main master", worktrees::DefaultBranch{"master", "master"}},
        {"the main checkout's branch", "branch -m main work", worktrees::DefaultBranch{"work", "work"}},
        {"detached with no usual names", "branch -m main work;checkout -q --detach;branch -D work", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = root / ("case-" + std::to_string(&c - cases.data()));
        make_repo(dir);
        std::size_t start = 0;
        while (start < c.setup.size()) {
            const auto end = std::min(c.setup.find(';', start), c.setup.size());
            git(dir, c.setup.substr(start, end - start));
            start = end + 1;
        }
        const auto listed = run_async(worktrees::list(dir));
        ASSERT_TRUE(listed);
        EXPECT_EQ(run_async(worktrees::default_branch(dir, listed->front())), c.expected);
    }
}

TEST_F(Inspection, AWorktreesStateAgainstTheDefaultBranch) {
    add_origin();
    git(repo, "worktree add -q -b agent/x ../.worktrees/proj/x side");
    const fs::path x = worktree("x");
    worktree_test::commit_file(x, "c.txt", "c\n");
    const auto listed = *run_async(worktrees::list(repo));
    ASSERT_EQ(listed.size(), 2u);
    const git::GitState status{std::string("agent/x"), 4, 0, 3, true};

    const auto main = run_async(worktrees::inspect_with(status, repo, listed[0], std::string("main"), true));
    EXPECT_EQ(main.path, "~/proj");
    EXPECT_EQ(main.ahead, 4u);
    EXPECT_EQ(main.changed, 3u);
    EXPECT_TRUE(main.merged);
    EXPECT_TRUE(main.main);

    // One commit that no remote has: side itself is pushed.
    const auto unmerged = run_async(worktrees::inspect_with(std::nullopt, repo, listed[1], std::string("main"), false));
    EXPECT_EQ(unmerged.path, "~/.worktrees/proj/x");
    EXPECT_EQ(unmerged.branch, "agent/x");
    EXPECT_EQ(unmerged.head, git_out(x, "rev-parse HEAD"));
    EXPECT_EQ(unmerged.ahead, 1u);
    EXPECT_EQ(unmerged.changed, 0u);
    EXPECT_FALSE(unmerged.merged);
    EXPECT_FALSE(unmerged.main);

    // Merged into main and pushed: nothing ahead, merged.
    git(repo, "merge -q --ff-only agent/x");
    git(repo, "push -q origin main");
    const auto merged = run_async(worktrees::inspect_with(std::nullopt, repo, listed[1], std::string("main"), false));
    EXPECT_EQ(merged.ahead, 0u);
    EXPECT_TRUE(merged.merged);

    // No base: never merged; a count git can't give is 0.
    EXPECT_FALSE(run_async(worktrees::inspect_with(std::nullopt, repo, listed[1], std::nullopt, false)).merged);
    stand_in("git", "echo many");
    EXPECT_EQ(run_async(worktrees::inspect_with(std::nullopt, repo, listed[1], std::string("main"), false)).ahead, 0u);
}

TEST_F(Inspection, CanonicalFormsOfMissingPaths) {
    fs::create_directories(root / "real/a");
    fs::create_directory_symlink(root / "real", root / "link");
    const fs::path real = fs::canonical(root / "real");
    EXPECT_EQ(worktrees::canonical(root / "link/a"), real / "a");
    EXPECT_EQ(worktrees::canonical(root / "link/none"), root / "link/none");
    EXPECT_EQ(worktrees::canonical_missing(root / "link/a/b/c"), real / "a/b/c");
    EXPECT_EQ(worktrees::canonical_missing(root / "link/a"), real / "a");
    EXPECT_EQ(worktrees::canonical_missing("none-here/x"), fs::path("none-here/x"));
}

TEST_F(Inspection, CheckoutsUnderAFolder) {
    const fs::path area = root / "area";
    fs::create_directories(area / "one/.git");
    write_file(area / "deep/two/.git", "gitdir: x");
    fs::create_directories(area / "one/inner/.git");
    fs::create_directories(area / "a/b/c/d/.git");
    fs::create_directories(area / "a/b/c/d/e/.git");
    write_file(area / "file", "x");
    auto sorted = [](std::vector<fs::path> found) {
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(sorted(worktrees::checkouts_under(area, 1)), std::vector<fs::path>{area / "one"});
    EXPECT_EQ(sorted(worktrees::checkouts_under(area, 2)), (std::vector<fs::path>{area / "deep/two", area / "one"}));
    EXPECT_EQ(sorted(worktrees::checkouts_under(area, 4)),
              (std::vector<fs::path>{area / "a/b/c/d", area / "deep/two", area / "one"}));
    EXPECT_TRUE(worktrees::checkouts_under(root / "missing", 4).empty());
    EXPECT_EQ(worktrees::short_id("0123456789abcdef"), "0123456");
    EXPECT_EQ(worktrees::short_id("01a"), "01a");
}

TEST(AsideFolders, NamesThatMarkAFolderMovedAside) {
    struct Case {
        std::string name;
        bool aside;
    };
    const std::vector<Case> cases = {
        {"y.tarvo-removing-9f00", true},  {"fix.tarvo-removing-3FA2", true}, {"a.tarvo-removing-x.tarvo-removing-1", true},
        {"x.tarvo-removing-zz", false},   {".tarvo-removing-1a2b", false},   {"x.tarvo-removing-", false},
        {"plain", false},                 {"x.tarvo-removing-1a2b\xff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(worktrees::aside_name(c.name), c.aside) << c.name;
}

TEST_F(Inspection, MovingAsideAndTidyingTheArea) {
    const fs::path area = home / ".worktrees/proj";
    fs::create_directories(area / "feature/login/src");
    fs::create_directories(area / "kept");
    const auto moved = worktrees::move_aside(area / "feature/login");
    ASSERT_TRUE(moved) << moved.error().chain();
    EXPECT_EQ(moved->parent_path(), area / "feature");
    EXPECT_TRUE(worktrees::aside_name(moved->filename().string())) << *moved;
    EXPECT_TRUE(moved->filename().string().starts_with("login.tarvo-removing-"));
    EXPECT_FALSE(fs::exists(area / "feature/login"));
    EXPECT_TRUE(fs::exists(*moved / "src"));
    EXPECT_EQ(worktrees::move_aside("/").error().chain(), "no folder name");
    EXPECT_EQ(worktrees::move_aside(area / "feature/..").error().chain(), "no folder name");
    EXPECT_FALSE(worktrees::move_aside(area / "missing"));

    // A trailing separator or "." still names the folder, which moves within its own parent.
    for (const std::string written : {"spare/", "spare/."}) {
        fs::create_directories(area / "spare");
        const auto spare = worktrees::move_aside(area / written);
        ASSERT_TRUE(spare) << written << ": " << spare.error().chain();
        EXPECT_EQ(spare->parent_path(), area) << written;
        EXPECT_TRUE(spare->filename().string().starts_with("spare.tarvo-removing-")) << *spare;
        fs::remove_all(*spare);
    }

    fs::remove_all(*moved);
    // The emptied folder goes; the area still holds "kept", so it stays, as does ".worktrees".
    worktrees::tidy(repo, area / "feature/login");
    EXPECT_FALSE(fs::exists(area / "feature"));
    EXPECT_TRUE(fs::exists(area / "kept"));
    fs::remove(area / "kept");
    worktrees::tidy(repo, area / "kept");
    EXPECT_FALSE(fs::exists(area));
    EXPECT_TRUE(fs::exists(home / ".worktrees"));
}

}  // namespace
