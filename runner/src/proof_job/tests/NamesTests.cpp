// The checks job's names: its folder name, short commit ids, what the factory may send toward git, and
// the private folders its worktrees live in.
#include "proof_job/Names.h"

#include "Support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct SanitizeCase {
    std::string job;
    std::string folder;
};

class Sanitize : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(Sanitize, KeepsLettersDigitsAndDashes) { EXPECT_EQ(proof_job::sanitize(GetParam().job), GetParam().folder); }

INSTANTIATE_TEST_SUITE_P(Jobs, Sanitize,
                         ::testing::Values(SanitizeCase{"job 7/a.b", "job_7_a_b"}, SanitizeCase{"J-1_x", "J-1_x"},
                                           SanitizeCase{"../..", "_____"}, SanitizeCase{"é-1", "_-1"},
                                           SanitizeCase{std::string(70, 'a'), std::string(64, 'a')},
                                           SanitizeCase{std::string(70, '\xff'), std::string(64, '_')},
                                           SanitizeCase{"", ""}));

TEST(ShortIds, AreTheFirstSevenBytes) {
    EXPECT_EQ(proof_job::short_id("0123456789abcdef"), "0123456");
    EXPECT_EQ(proof_job::short_id("abc"), "abc");
}

struct RefCase {
    std::string text;
    bool ok;
};

class CommitIds : public ::testing::TestWithParam<RefCase> {};

TEST_P(CommitIds, AreFullHex) { EXPECT_EQ(proof_job::is_commit_id(GetParam().text), GetParam().ok) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Heads, CommitIds,
                         ::testing::Values(RefCase{std::string(40, 'a'), true}, RefCase{std::string(64, 'F'), true},
                                           RefCase{std::string(39, 'a'), false}, RefCase{"HEAD", false},
                                           RefCase{"--upload-pack=x", false}, RefCase{std::string(39, 'a') + "g", false},
                                           RefCase{"", false}));

class BranchNames : public ::testing::TestWithParam<RefCase> {};

TEST_P(BranchNames, AreWhatGitTakesAndNeverAnOption) {
    EXPECT_EQ(proof_job::is_branch_name(GetParam().text), GetParam().ok) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Branches, BranchNames,
                         ::testing::Values(RefCase{"agent/fix-login", true}, RefCase{"main", true},
                                           RefCase{"release/1.2", true}, RefCase{"-x", false},
                                           RefCase{"--end-of-options", false}, RefCase{"a..b", false},
                                           RefCase{"a b", false}, RefCase{"a~1", false}, RefCase{"a:b", false},
                                           RefCase{"a/", false}, RefCase{"a//b", false}, RefCase{"a/.hidden", false},
                                           RefCase{"a.lock", false}, RefCase{"a@{1}", false}, RefCase{"@", false},
                                           RefCase{"", false}, RefCase{"a\nb", false}));

class JobFolders : public runner_test::TempHome {};

TEST_F(JobFolders, TwoJobsWithOneIdGetTwoFoldersInAPrivateFolder) {
    const auto first = proof_job::job_folder(root, "job 7");
    const auto second = proof_job::job_folder(root, "job 7");
    ASSERT_TRUE(first) << first.error().chain();
    ASSERT_TRUE(second) << second.error().chain();
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->filename().string().starts_with("tarvo-prove-job_7-"));
    EXPECT_EQ(first->parent_path(), second->parent_path());
    struct stat info {};
    ASSERT_EQ(::stat(first->parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(JobFolders, APrivateFolderOthersMayEnterOrALinkIsRefused) {
    const auto folder = root / ("tarvo-" + std::to_string(::getuid()));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0755));
    const auto open = proof_job::job_folder(root, "j");
    ASSERT_FALSE(open);
    EXPECT_NE(open.error().message().find("isn't a private folder of this user"), std::string::npos);
    fs::remove(folder);
    fs::create_directories(root / "elsewhere");
    fs::permissions(root / "elsewhere", fs::perms(0700));
    fs::create_directory_symlink(root / "elsewhere", folder);
    EXPECT_FALSE(proof_job::job_folder(root, "j"));
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

}  // namespace
