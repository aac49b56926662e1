// A task's clean-up forgets its branch's proof folder, and nothing outside the proof cache.
#include "Support.h"
#include "tasks/Forget.h"

namespace {

namespace fs = std::filesystem;

class ForgetProof : public runner_test::TempHome {};

TEST_F(ForgetProof, RemovesTheBranchsProofFolderOnly) {
    const auto cache = home / ".cache" / "tarvo-proof";
    runner_test::write_file(cache / "agent" / "x" / "shot.png", "png");
    runner_test::write_file(cache / "agent" / "y" / "shot.png", "png");
    runner_test::write_file(home / "keep" / "file", "mine");
    struct Row {
        const char* branch;
        fs::path gone;
    };
    const Row rows[] = {
        {"agent/x", cache / "agent" / "x"},
        {"agent/x", {}},
        {"../../keep", {}},
        {"agent/missing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.branch);
        tasks::Cleanup cleanup;
        cleanup.taskId = "t1";
        cleanup.cwd = "~/src/.worktrees/repo/x";
        cleanup.branch = row.branch;
        tasks::forget_proof(cleanup);
        if (!row.gone.empty()) EXPECT_FALSE(fs::exists(row.gone));
        EXPECT_TRUE(fs::exists(cache / "agent" / "y" / "shot.png"));
        EXPECT_TRUE(fs::exists(home / "keep" / "file"));
    }
}

}  // namespace
