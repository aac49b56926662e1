// What finishing and hand-off do before committing and pushing, on real repositories: the worktree check,
// staging with secret values refused, commits with hooks, and the commits counted beyond the base.
#include "TaskRepo.h"
#include "base/SecretValues.h"
#include "tasks/Commit.h"
#include "tasks/Refs.h"

#include <functional>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;

const std::string SECRET = "s3cr3t-value-0123";

class TaskCommit : public tasks_test::TaskRepo {
protected:
    void TearDown() override {
        secrets::forget_all();
        TaskRepo::TearDown();
    }

    void hook(const std::string& body) {
        const auto script = repo / ".git" / "hooks" / "pre-commit";
        runner_test::write_file(script, "#!/bin/sh\n" + body + "\n");
        fs::permissions(script, fs::perms(0755));
    }
};

TEST_F(TaskCommit, OnlyTheTopOfALinkedWorktreeOnTheTaskBranchIsTheTasksWorktree) {
    sh("mkdir -p '" + (worktree / "sub").string() + "'");
    git(repo, "branch agent/y");
    const fs::path other = home / "src" / ".worktrees" / "repo" / "y";
    git(repo, "worktree add -q '" + other.string() + "' agent/y");
    struct Row {
        const char* name;
        fs::path folder;
        std::string message;  // empty: accepted
    };
    const Row rows[] = {
        {"the task's worktree", worktree, ""},
        {"the main checkout", repo, "~/given isn't a task's worktree, so it was left alone."},
        {"a folder inside the worktree", worktree / "sub", "~/given isn't a task's worktree, so it was left alone."},
        {"a worktree on another branch", other, "~/given has agent/y checked out, not agent/x, so it was left alone."},
        {"not a repository at all", root, "~/given isn't a task's worktree, so it was left alone."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto checked = run_async(tasks::check_task_worktree(row.folder, "~/given", "agent/x"));
        EXPECT_EQ(checked.ok(), row.message.empty());
        if (!checked.ok()) EXPECT_EQ(checked.error().message(), row.message);
    }
}

TEST_F(TaskCommit, ChangesAreStagedWholeUnlessTheyHoldASecretsValue) {
    EXPECT_FALSE(*run_async(tasks::has_changes(worktree)));
    runner_test::write_file(worktree / "new.txt", "fresh\n");
    EXPECT_TRUE(*run_async(tasks::has_changes(worktree)));
    ASSERT_TRUE(run_async(tasks::stage_all(worktree)).ok());
    EXPECT_EQ(out(worktree, "diff --cached --name-only"), "new.txt");

    secrets::remember(SECRET);
    runner_test::write_file(worktree / "config.env", "TOKEN=" + SECRET + "\n");
    const auto refused = run_async(tasks::stage_all(worktree));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              "The task's changes hold the value of a secret, so nothing was committed or pushed. Take it out and try again.");
    EXPECT_EQ(out(worktree, "diff --cached --name-only"), "");
    EXPECT_EQ(runner_test::read_file(worktree / "config.env"), "TOKEN=" + SECRET + "\n");
    EXPECT_EQ(runner_test::read_file(worktree / "new.txt"), "fresh\n");
}

TEST_F(TaskCommit, ShortRegisteredValuesAndRemovedLinesDoNotRefuse) {
    secrets::remember("8080");
    secrets::remember(SECRET);
    commit_file("old.env", "TOKEN=" + SECRET + "\n");
    sh("rm '" + (worktree / "old.env").string() + "'");
    runner_test::write_file(worktree / "port.txt", "8080\n");
    EXPECT_TRUE(run_async(tasks::stage_all(worktree)).ok());
}

TEST_F(TaskCommit, CommitsMadeRefusedByAHookOrFailingOtherwise) {
    runner_test::write_file(worktree / "a.txt", "a\n");
    git(worktree, "add -A");
    auto made = run_async(tasks::commit_with_hooks(worktree, "Add a"));
    ASSERT_TRUE(std::holds_alternative<tasks::Committed>(made));
    EXPECT_EQ(out(worktree, "log -1 --format=%s"), "Add a");

    secrets::remember(SECRET);
    std::string noisy = "for i in $(seq 1 60); do echo \"line $i\"; done; echo 'leaked " + SECRET + "' >&2; exit 1";
    hook(noisy);
    runner_test::write_file(worktree / "b.txt", "b\n");
    git(worktree, "add -A");
    auto refused = run_async(tasks::commit_with_hooks(worktree, "Add b"));
    ASSERT_TRUE(std::holds_alternative<Wire::CheckRun>(refused));
    const auto& run = std::get<Wire::CheckRun>(refused);
    EXPECT_EQ(run.command, "git commit (pre-commit hook)");
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 39);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "line 22");
    EXPECT_EQ(run.output.substr(run.output.rfind('\n') + 1), "leaked ***");
    EXPECT_EQ(out(worktree, "diff --cached --name-only"), "");
    EXPECT_EQ(out(worktree, "status --porcelain"), "?? b.txt");

    hook("exit 0");
    sh("rm '" + (home / ".gitconfig").string() + "'");
    runner_test::write_file(home / ".gitconfig", "[user]\n\tuseConfigOnly = true\n");
    git(worktree, "add -A");
    auto failed = run_async(tasks::commit_with_hooks(worktree, "Add b"));
    ASSERT_TRUE(std::holds_alternative<errors::Error>(failed));
    const auto message = std::get<errors::Error>(failed).message();
    EXPECT_EQ(message.rfind("Couldn't commit: ", 0), 0U) << message;
    EXPECT_NE(message.find("no email was given and auto-detection is disabled"), std::string::npos) << message;
    EXPECT_EQ(message.find("fatal: "), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // git's hint "  git config --global user.email ..." is indented: its lines are joined trimmed.
    EXPECT_EQ(message.find("  "), std::string::npos) << message;
    EXPECT_NE(message.find("Run git config"), std::string::npos) << message;
    EXPECT_EQ(out(worktree, "diff --cached --name-only"), "b.txt");
}

TEST_F(TaskCommit, CommitsBeyondTheBaseCountAgainstTheLocalBaseThenOrigins) {
    EXPECT_EQ(run_async(tasks::ahead_of(worktree, "main")), 0U);
    commit_file("one", "1");
    commit_file("two", "2");
    git(repo, "branch only-local main");
    git(worktree, "push -q origin main:refs/heads/only-remote");
    git(repo, "fetch -q origin");
    struct Row {
        const char* base;
        std::optional<std::uint32_t> ahead;
    };
    const Row rows[] = {
        {"main", 2U},
        {"only-local", 2U},
        {"only-remote", 2U},
        {"nowhere", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.base);
        EXPECT_EQ(run_async(tasks::ahead_of(worktree, row.base)), row.ahead);
    }
    // A stale local base is still the one counted against.
    git(repo, "push -q origin agent/x:main");
    git(repo, "fetch -q origin");
    EXPECT_EQ(run_async(tasks::ahead_of(worktree, "main")), 2U);
}

TEST_F(TaskCommit, EveryCommitAPushWouldAddIsReadForSecretsValues) {
    const std::string refused =
        "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again.";
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::string message;  // empty: nothing refused
    };
    const Row rows[] = {
        {"harmless commits", [&] { commit_file("fine.txt", "fine\n"); }, ""},
        {"a value added", [&] { commit_file("leak.txt", SECRET + "\n"); }, refused},
        {"a value added and taken out again",
         [&] {
             commit_file("leak.txt", SECRET + "\n");
             commit_file("leak.txt", "gone\n");
         },
         refused},
        {"a value in a commit's message", [&] { git(worktree, "commit -q --allow-empty -m 'key " + SECRET + "'"); },
         refused},
        {"a value a merge adds by itself",
         [&] {
             git(worktree, "checkout -q -b side");
             commit_file("side.txt", "2\n");
             git(worktree, "checkout -q agent/x");
             commit_file("one.txt", "1\n");
             git(worktree, "merge -q --no-ff --no-commit side");
             runner_test::write_file(worktree / "merged.txt", SECRET + "\n");
             git(worktree, "add -A");
             git(worktree, "commit -q -m merged");
         },
         refused},
        {"a value no branch of origin known here has, from the first commit on",
         [&] {
             commit_file("leak.txt", SECRET + "\n");
             commit_file("leak.txt", "gone\n");
             git(repo, "update-ref -d refs/remotes/origin/main");
         },
         refused},
        {"harmless commits and no branch of origin known here",
         [&] {
             commit_file("fine.txt", "fine\n");
             git(repo, "update-ref -d refs/remotes/origin/main");
         },
         ""},
        {"a value origin has already",
         [&] {
             commit_file("leak.txt", SECRET + "\n");
             git(worktree, "push -q origin HEAD:refs/heads/published");
             git(repo, "fetch -q origin");
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        secrets::forget_all();
        git(repo, "fetch -q origin");
        git(worktree, "reset -q --hard origin/main");
        row.arrange();
        EXPECT_TRUE(run_async(tasks::no_known_secrets(worktree)).ok()) << "nothing is read while no secret is known";
        secrets::remember(SECRET);
        const auto checked = run_async(tasks::no_known_secrets(worktree));
        EXPECT_EQ(checked.ok(), row.message.empty());
        if (!checked.ok()) EXPECT_EQ(checked.error().message(), row.message);
    }
}

TEST_F(TaskCommit, CommitsThatCannotBeReadAreNotPushed) {
    secrets::remember(SECRET);
    const auto unread = run_async(tasks::no_known_secrets(root));
    ASSERT_FALSE(unread.ok());
    const auto message = unread.error().message();
    EXPECT_TRUE(message.starts_with("Couldn't read the commits to push to check them for secrets' values (")) << message;
    EXPECT_TRUE(message.ends_with("), so nothing was pushed.")) << message;
}

}  // namespace
