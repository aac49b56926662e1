// Taking worktree folders away on real repositories: moved aside and deleted behind the answer, removed in
// place when the move is impossible, the rest of a cut-off removal finished, and never a folder that is
// not a linked worktree of a repository the runner knows.
#include "GitFixture.h"
#include "worktrees/Create.h"
#include "worktrees/Folders.h"
#include "worktrees/TakeAway.h"


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::run_async;
using runner_test::write_file;
using worktree_test::git;
using worktree_test::git_out;

class TakeAway : public worktree_test::Repository {
protected:
    fs::path made(const std::string& name) {
        const auto folder = run_async(worktrees::create_with(registry, repo, name, "main", std::nullopt));
        EXPECT_TRUE(folder) << folder.error().chain();
        return worktree(name);
    }

    errors::Result<std::optional<worktrees::Deletion>> take(const fs::path& folder, bool force = false,
                                                            std::chrono::milliseconds limit = 600s) {
        return run_async(worktrees::take_away(registry, limit, repo, folder, folder.filename().string(), force));
    }

    bool listed(const fs::path& folder) {
        return git_out(repo, "worktree list --porcelain").find(folder.string()) != std::string::npos;
    }
};

TEST_F(TakeAway, MovedAsideForgottenAndDeletedBehindTheAnswer) {
    const fs::path folder = made("feature/login");
    write_file(folder / "big/file.txt", "x\n");
    // Aside folders an earlier removal left, and look-alikes that are not.
    fs::create_directories(worktree("feature/y.tarvo-removing-9f00/inner"));
    fs::create_directories(worktree("feature/x.tarvo-removing-zz"));
    fs::create_directories(worktree("feature/.tarvo-removing-1a2b"));

    const auto taken = take(folder);
    ASSERT_TRUE(taken) << taken.error().chain();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(listed(folder));
    ASSERT_TRUE(taken->has_value());
    (*taken)->wait();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(worktree("feature"))) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tarvo-removing-1a2b", "x.tarvo-removing-zz"}));
    EXPECT_EQ(git_out(repo, "branch --list agent/feature/login"), "  agent/feature/login") << "the branch stays";
}

TEST_F(TakeAway, TheLastWorktreeLeavesNoEmptyFolders) {
    const auto taken = take(made("a/b"));
    ASSERT_TRUE(taken) << taken.error().chain();
    (*taken)->wait();
    EXPECT_FALSE(fs::exists(home / ".worktrees/proj"));
    EXPECT_TRUE(fs::exists(home / ".worktrees"));
}

// A folder whose name leaves no room for the aside mark can't be renamed; git removes it in place.
TEST_F(TakeAway, RemovedInPlaceWhenItCantBeMoved) {
    const std::string name(250, 'n');
    git(repo, "worktree add -q ../.worktrees/proj/" + name + " side");
    const fs::path folder = worktree(name);
    registry.repos.add(repo);
    write_file(folder / "changed.txt", "c\n");

    const auto refused = take(folder);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().chain().starts_with("Couldn't remove " + name + ": ")) << refused.error().chain();
    EXPECT_NE(refused.error().chain().find("--force"), std::string::npos) << refused.error().chain();
    EXPECT_TRUE(fs::exists(folder / "changed.txt"));

    const auto forced = take(folder, true);
    ASSERT_TRUE(forced) << forced.error().chain();
    EXPECT_FALSE(forced->has_value()) << "nothing is left to delete behind the answer";
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(listed(folder));
}

TEST_F(TakeAway, ARemovalInPlacePastItsLimitSaysTheFolderMayBePartlyDeleted) {
    const std::string name(250, 't');
    git(repo, "worktree add -q ../.worktrees/proj/" + name + " side");
    registry.repos.add(repo);
    stand_in("git", "case \"$*\" in *'worktree remove'*) exec sleep 600;; esac; exec /usr/bin/git \"$@\"");
    const auto taken = take(worktree(name), false, 300ms);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().chain(), "Removing " + name +
                                         " timed out, so its folder may be partly deleted. Force remove will finish it.");
}

TEST_F(TakeAway, TheRestOfACutOffRemovalIsDeletedInPlace) {
    const std::string name(250, 'c');
    git(repo, "worktree add -q ../.worktrees/proj/" + name + " side");
    registry.repos.add(repo);
    const fs::path folder = worktree(name);
    // A removal in place that stopped half way: ".git" gone, content left, git still lists it.
    fs::remove(folder / ".git");
    write_file(folder / "left/over.txt", "l\n");
    ASSERT_TRUE(listed(folder));

    const auto taken = take(folder);
    ASSERT_TRUE(taken) << taken.error().chain();
    EXPECT_FALSE(taken->has_value());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(listed(folder));
    EXPECT_FALSE(fs::exists(home / ".worktrees/proj"));
}

TEST_F(TakeAway, NeverAFolderTheRunnerDoesntKnowAsAWorktree) {
    const fs::path kept = made("kept");
    fs::create_directories(home / "plain");
    git(repo, "worktree add -q ../elsewhere side");
    worktrees::Registry stranger(io.get_executor());
    struct Case {
        std::string label;
        worktrees::Registry* registry;
        fs::path folder;
    };
    const std::vector<Case> cases = {
        {"the main checkout", &registry, repo},
        {"a plain folder", &registry, home / "plain"},
        {"a worktree folder in a repository the runner doesn't know", &stranger, kept},
    };
    for (const auto& c : cases) {
        const auto taken = run_async(worktrees::take_away(*c.registry, 600s, repo, c.folder, "that folder", true));
        ASSERT_FALSE(taken) << c.label;
        EXPECT_EQ(taken.error().chain(),
                  "that folder isn't a worktree of a repository this runner knows, so it was left alone.")
            << c.label;
        EXPECT_TRUE(fs::exists(c.folder)) << c.label;
    }
    EXPECT_TRUE(fs::exists(repo / ".git"));
}

}  // namespace
