// The proof cache: the daily sweep by age, one branch's folder removed at a task's clean-up, and the
// names that may never lead a deletion outside the cache root.
#include "proof/Sweep.h"

#include "Support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_test::write_file;

const proof::WallTime kNow = std::chrono::system_clock::now();

// Sets the entry's own modification time, without following a link.
void touch(const fs::path& path, std::chrono::seconds ago) {
    const auto when = std::chrono::duration_cast<std::chrono::nanoseconds>((kNow - ago).time_since_epoch());
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(when.count() / 1'000'000'000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(when.count() % 1'000'000'000);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

constexpr auto kDay = std::chrono::seconds(24 * 3600);

class ProofCache : public runner_test::TempHome {
protected:
    fs::path cache() const { return proof::cache_root(home); }

    // A file, then every folder from it up to the cache root, all touched `ago`.
    void old_file(const fs::path& relative, std::chrono::seconds ago) {
        write_file(cache() / relative, "x");
        for (fs::path at = cache() / relative; at != cache(); at = at.parent_path()) touch(at, ago);
    }

    std::vector<fs::path> sweep() { return proof::sweep(home, kNow); }
};

TEST_F(ProofCache, AFolderWithOneFreshFileStaysWhole) {
    old_file("agent/mixed/old.png", 15 * kDay);
    write_file(cache() / "agent/mixed/new.png", "x");
    EXPECT_TRUE(sweep().empty());
    EXPECT_TRUE(fs::exists(cache() / "agent/mixed/old.png"));
    EXPECT_TRUE(fs::exists(cache() / "agent/mixed/new.png"));
}

TEST_F(ProofCache, AnOldFolderGoesWholeAndOnce) {
    old_file("feature/shots/a.png", 15 * kDay);
    old_file("feature/shots/runner/b.png", 15 * kDay);
    touch(cache() / "feature/shots", 15 * kDay);
    const auto deleted = sweep();
    EXPECT_EQ(deleted, std::vector<fs::path>{cache() / "feature"});
    EXPECT_FALSE(fs::exists(cache() / "feature"));
}

TEST_F(ProofCache, BranchLevelsAreJudgedOneBranchAtATime) {
    old_file("agent/old/a.png", 20 * kDay);
    write_file(cache() / "agent/new/a.png", "x");
    EXPECT_EQ(sweep(), std::vector<fs::path>{cache() / "agent/old"});
    EXPECT_TRUE(fs::exists(cache() / "agent/new/a.png"));
}

TEST_F(ProofCache, AnOldFileInTheRootGoesOnItsOwn) {
    old_file("stray.txt", 15 * kDay);
    write_file(cache() / "fresh.txt", "x");
    EXPECT_EQ(sweep(), std::vector<fs::path>{cache() / "stray.txt"});
    EXPECT_TRUE(fs::exists(cache() / "fresh.txt"));
}

TEST_F(ProofCache, ALinkCountsWithItsOwnTimeAndIsNotFollowed) {
    const auto outside = root / "outside";
    write_file(outside / "keep.txt", "x");
    fs::create_directories(cache() / "linked");
    fs::create_directory_symlink(outside, cache() / "linked/shots");
    write_file(cache() / "linked/note.txt", "x");
    touch(cache() / "linked/shots", 20 * kDay);
    touch(cache() / "linked/note.txt", 20 * kDay);
    touch(cache() / "linked", 20 * kDay);
    EXPECT_EQ(sweep(), std::vector<fs::path>{cache() / "linked"});
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(ProofCache, NoCacheRootMeansNothingToDo) { EXPECT_TRUE(sweep().empty()); }

TEST_F(ProofCache, NewestLooksBelowAFolder) {
    old_file("b/x/old.png", 30 * kDay);
    write_file(cache() / "b/x/deep/new.png", "x");
    touch(cache() / "b/x/deep", 30 * kDay);
    const auto newest = proof::newest(cache() / "b/x");
    ASSERT_TRUE(newest);
    EXPECT_GT(*newest, kNow - kDay);
    EXPECT_EQ(proof::newest(cache() / "missing"), std::nullopt);
}

TEST_F(ProofCache, ForgettingABranchRemovesItAndItsEmptyParents) {
    write_file(cache() / "agent/x/a.png", "x");
    const auto forgot = proof::forget_folder(home, "agent/x");
    ASSERT_TRUE(forgot);
    EXPECT_TRUE(*forgot);
    EXPECT_FALSE(fs::exists(cache() / "agent"));
    EXPECT_TRUE(fs::exists(cache()));
}

TEST_F(ProofCache, ForgettingABranchKeepsAParentThatHoldsMore) {
    write_file(cache() / "agent/x/a.png", "x");
    write_file(cache() / "agent/y/a.png", "x");
    ASSERT_TRUE(proof::forget_folder(home, "agent/x"));
    EXPECT_FALSE(fs::exists(cache() / "agent/x"));
    EXPECT_TRUE(fs::exists(cache() / "agent/y/a.png"));
}

TEST_F(ProofCache, ForgettingAMissingBranchIsNoError) {
    const auto forgot = proof::forget_folder(home, "agent/none");
    ASSERT_TRUE(forgot);
    EXPECT_FALSE(*forgot);
}

struct UnsafeCase {
    std::string name;
    std::string branch;
};

class UnsafeBranches : public ProofCache, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeBranches, DeleteNothing) {
    write_file(root / "x/keep.txt", "x");
    write_file(cache() / "agent/x/keep.txt", "x");
    write_file(cache() / "keep.txt", "x");
    const auto forgot = proof::forget_folder(home, GetParam().branch);
    ASSERT_TRUE(forgot);
    EXPECT_FALSE(*forgot);
    EXPECT_TRUE(fs::exists(root / "x/keep.txt"));
    EXPECT_TRUE(fs::exists(cache() / "agent/x/keep.txt"));
    EXPECT_TRUE(fs::exists(cache() / "keep.txt"));
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeBranches,
                         ::testing::Values(UnsafeCase{"ClimbsOut", "../../x"}, UnsafeCase{"Absolute", "/tmp/x"},
                                           UnsafeCase{"EmptyPart", "agent//x"}, UnsafeCase{"Empty", ""},
                                           UnsafeCase{"Dot", "."}, UnsafeCase{"DotPart", "agent/./x"},
                                           UnsafeCase{"TrailingSlash", "agent/x/"},
                                           UnsafeCase{"NulByte", std::string("agent\0x", 7)}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProofCache, ABranchReachedThroughALinkDeletesNothing) {
    write_file(root / "elsewhere/x/keep.txt", "x");
    fs::create_directories(cache());
    fs::create_directory_symlink(root / "elsewhere", cache() / "agent");
    const auto forgot = proof::forget_folder(home, "agent/x");
    ASSERT_TRUE(forgot);
    EXPECT_FALSE(*forgot);
    EXPECT_TRUE(fs::exists(root / "elsewhere/x/keep.txt"));
}

TEST_F(ProofCache, ABranchThatIsALinkLosesOnlyTheLink) {
    write_file(root / "elsewhere/keep.txt", "x");
    fs::create_directories(cache());
    fs::create_directory_symlink(root / "elsewhere", cache() / "linked");
    ASSERT_TRUE(proof::forget_folder(home, "linked"));
    EXPECT_FALSE(fs::is_symlink(cache() / "linked"));
    EXPECT_TRUE(fs::exists(root / "elsewhere/keep.txt"));
}

struct NameCase {
    std::string name;
    std::optional<std::string> branch;
    std::string task;
    std::optional<std::string> folder;
};

class FolderNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FolderNames, PreferTheBranchThenASafeTaskId) {
    const auto& c = GetParam();
    const auto branch = c.branch ? std::optional<std::string_view>(*c.branch) : std::nullopt;
    EXPECT_EQ(proof::folder_name(branch, c.task), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, FolderNames,
    ::testing::Values(NameCase{"Branch", "agent/login-fix", "T-1", "agent/login-fix"},
                      NameCase{"NoBranch", std::nullopt, "T-1", "T-1"},
                      NameCase{"ClimbingBranch", "agent/../x", "T-1", "T-1"},
                      NameCase{"ClimbingTaskId", std::nullopt, "..", std::nullopt},
                      NameCase{"TaskIdWithSlash", "../x", "a/b", std::nullopt},
                      NameCase{"EmptyTaskId", std::nullopt, "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
