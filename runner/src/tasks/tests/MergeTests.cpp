// Merge check and merge on real repositories with a bare origin: conflicts found without touching the
// worktree, merge commits pushed as the base, the task's branch removed from origin only where it was
// merged, and the worktree always back on its branch.
#include "TaskRepos.h"

#include "base/SecretValues.h"
#include "tasks/Merge.h"
#include "tasks/Refs.h"
#include "runtime/Blocking.h"

#include <boost/asio/detached.hpp>
#include <atomic>
#include <future>

namespace {

using runner_test::run_async;
using task_test::git;
using task_test::git_out;
namespace fs = std::filesystem;
namespace json = boost::json;

TEST(MergeTree, ConflictedPathsOnceEachInOrder) {
    const struct {
        const char* output;
        std::vector<std::string> want;
    } cases[] = {
        {"4b825dc642cb6eb9a060e54bf8d69288fbee4904\n", {}},
        {"tree\nb.txt\na.txt\n", {"b.txt", "a.txt"}},
        {"tree\n  a.txt  \n\na.txt\nb.txt\na.txt\n", {"a.txt", "b.txt"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tasks::conflicted_paths(c.output), c.want) << c.output;
}

TEST(MergeTree, ConflictsAsAFailedCheck) {
    const auto check = tasks::merge_conflicts("main", {"a.txt", "b.txt"});
    EXPECT_EQ(check.command, "git merge-tree origin/<base> (does it merge?)");
    EXPECT_EQ(check.code, 1);
    EXPECT_FALSE(check.timedOut);
    EXPECT_EQ(check.ms, 0u);
    EXPECT_EQ(check.output,
              "Conflicts with origin/main in:\n  a.txt\n  b.txt\n\nFetch origin/main, merge it into the branch, "
              "resolve every conflict, keep the tests passing, then call finish again.");
}

TEST(MergeTree, BranchDeletionNotes) {
    using tasks::BranchDeletion;
    EXPECT_EQ((BranchDeletion{BranchDeletion::Deleted, {}}.note()), "deleted");
    EXPECT_EQ((BranchDeletion{BranchDeletion::Gone, {}}.note()), "gone");
    EXPECT_EQ((BranchDeletion{BranchDeletion::Moved, {}}.note()), "moved");
    EXPECT_EQ((BranchDeletion{BranchDeletion::Failed, "refused"}.note()), "failed: refused");
}

TEST(MergeTree, AddressesInGitsMessagesLoseTheirCredentials) {
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"unable to access 'https://user:pa@ss@example.com/o/r.git/': 403",
         "unable to access 'https://***@example.com/o/r.git/': 403"},
        {"https://x-access-token:t0k@github.com", "https://***@github.com"},
        {"git@github.com:o/r.git not found", "git@github.com:o/r.git not found"},
        {"see https://example.com/a@b for help", "see https://example.com/a@b for help"},
        {"two: ssh://u@h/x and http://v:w@k:8080/y", "two: ssh://***@h/x and http://***@k:8080/y"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tasks::redact_addresses(c.text), c.want) << c.text;
}

class Merging : public task_test::TaskRepos {
protected:
    fs::path dir;

    void SetUp() override {
        TaskRepos::SetUp();
        dir = worktree("t1");
    }

    // Moves origin's main on from another clone, as a teammate would.
    std::string advance_main(const std::string& file, const std::string& contents) {
        const auto other = root / "other";
        if (!fs::exists(other)) git(root, "clone -q 'file://" + remote.string() + "' '" + other.string() + "'");
        git(other, "pull -q origin main");
        const auto sha = commit(other, file, contents, "Teammate change");
        git(other, "push -q origin HEAD:refs/heads/main");
        return sha;
    }

    void TearDown() override {
        ::unsetenv("TARVO_TASK_PUSH_URL");
        secrets::forget_all();
        TaskRepos::TearDown();
    }

    // A merge on the file:// origin, which the machine's own credentials reach: no token is asked for.
    errors::Result<tasks::Merged> merge_it(tasks::Merge m) {
        const tasks::Emit no_factory = [](protocol::Outbound message) { ADD_FAILURE() << "asked: " << message.to_text(); };
        return run_async(tasks::merge_and_switch_back(dir, std::move(m), no_factory, tokens));
    }

    // The factory's order to merge agent/t1 into main.
    static json::object order(const std::string& task, bool fallback) {
        return {{"type", "task.merge"}, {"taskId", task},    {"cwd", "~/.worktrees/proj/t1"}, {"branch", "agent/t1"},
                {"base", "main"},       {"title", "Merge it"}, {"fallback", fallback}};
    }

    errors::Result<std::vector<std::string>> check(const std::string& base = "main") {
        const tasks::Emit no_factory = [](protocol::Outbound message) { ADD_FAILURE() << "asked: " << message.to_text(); };
        return run_async(tasks::merge_check(dir, base, "task-1", no_factory, tokens));
    }

    tasks::Merge request(std::string branch = "agent/t1", std::string base = "main") {
        tasks::Merge m;
        m.taskId = "task-1";
        m.cwd = "~/.worktrees/proj/t1";
        m.branch = std::move(branch);
        m.base = std::move(base);
        m.title = "Merge task 1";
        m.fallback = true;
        return m;
    }

    std::string current_branch() { return git_out(dir, "symbolic-ref -q --short HEAD"); }

    tasks::Tokens tokens;
};

TEST_F(Merging, CheckFindsACleanMergeAndTheConflictingFiles) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    advance_main("theirs.txt", "theirs\n");
    auto clean = check();
    ASSERT_TRUE(clean) << clean.error().chain();
    EXPECT_TRUE(clean->empty());

    commit(dir, "README.md", "mine\n", "Rewrite readme");
    commit(dir, "shared.txt", "mine\n", "Add shared");
    advance_main("README.md", "theirs\n");
    advance_main("shared.txt", "theirs\n");
    const auto head = git_out(dir, "rev-parse HEAD");
    auto conflicts = check();
    ASSERT_TRUE(conflicts) << conflicts.error().chain();
    EXPECT_EQ(*conflicts, (std::vector<std::string>{"README.md", "shared.txt"}));
    EXPECT_EQ(git_out(dir, "rev-parse HEAD"), head) << "the check changes nothing in the worktree";
    EXPECT_EQ(git_out(dir, "status --porcelain"), "");
}

TEST_F(Merging, CheckRefusesBasesThatAreNoBranchBeforeGitRuns) {
    stand_in("git", "exec /usr/bin/git \"$@\"");
    for (const std::string base : {"", "a..b", "-x", "x/.hidden", "main.lock"}) {
        auto result = check(base);
        ASSERT_FALSE(result) << base;
        EXPECT_EQ(result.error().chain(), base + " isn't a branch name.");
    }
    EXPECT_EQ(calls(), "");
}

TEST_F(Merging, CheckOfAMissingBaseFailsWithGitsWords) {
    auto result = check("no-such-branch");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().chain().find("no-such-branch"), std::string::npos) << result.error().chain();
}

// The check's fetch goes the way a task's base fetch does: through the token the factory grants for a GitHub
// origin, else through origin itself, and never with credentials stored on this machine.
TEST_F(Merging, TheChecksFetchGoesThroughTheFactorysToken) {
    const std::string token = "ghs_check_token_0123456789";
    commit(dir, "README.md", "mine\n", "Rewrite readme");
    advance_main("README.md", "theirs\n");
    github_origin(token);
    task_test::ThroughFactory link;
    std::atomic<bool> granting = true;
    std::atomic<int> asked = 0;
    link.factory.onFrame(tarvo::fake::Endpoint::Runner, [&](tarvo::fake::FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (runner_test::type_of(frame) != "task.token_request") return;
        const auto request = json::parse(frame.data).as_object();
        EXPECT_EQ(request.at("purpose"), "fetch");
        EXPECT_EQ(request.at("owner"), "acme");
        EXPECT_EQ(request.at("repo"), "proj");
        json::object reply{{"type", "task.token"}, {"reqId", request.at("reqId")}};
        if (granting) {
            reply["token"] = token;
        } else {
            reply["error"] = "The Tarvo GitHub App isn't installed on acme/proj.";
            reply["code"] = "not_installed";
        }
        ++asked;
        socket.sendText(json::serialize(reply));
    });
    const auto order_check = [](const std::string& task) {
        return json::object{{"type", "task.merge_check"}, {"taskId", task}, {"cwd", "~/.worktrees/proj/t1"},
                            {"base", "main"}};
    };

    const auto checked = link.ask(order_check("granted"), "task.merge_check");
    EXPECT_EQ(json::serialize(checked),
              R"({"type":"task.merge_check","taskId":"granted","ok":true,"clean":false,"conflicts":["README.md"]})");
    granting = false;
    const auto refused = link.ask(order_check("not-installed"), "task.merge_check");
    EXPECT_EQ(json::serialize(refused),
              R"({"type":"task.merge_check","taskId":"not-installed","ok":false,"clean":false,"conflicts":[],)"
              R"("message":"Couldn't fetch main from https://github.com/acme/proj.git: Authentication failed for )"
              R"('https://github.com/acme/proj.git/'"})");
    EXPECT_EQ(asked.load(), 2);
    const auto calls = this->calls();
    EXPECT_EQ(calls.find(token), std::string::npos) << "the token is never on a command line";
    std::size_t fetches = 0;
    for (std::size_t at = calls.find(" fetch "); at != std::string::npos; at = calls.find(" fetch ", at + 1)) {
        ++fetches;
        EXPECT_EQ(calls.rfind("-c credential.helper=", at), at - 21) << calls;
    }
    EXPECT_EQ(fetches, 2u) << calls;
}

TEST_F(Merging, MergesPushesTheBaseAndDeletesTheMergedBranch) {
    const auto mine = commit(dir, "mine.txt", "mine\n", "Mine");
    git(dir, "push -q origin agent/t1");
    const auto theirs = advance_main("theirs.txt", "theirs\n");

    auto merged = merge_it(request());
    ASSERT_TRUE(merged) << merged.error().chain();
    EXPECT_EQ(merged->commit, on_remote("main"));
    EXPECT_EQ(git_out(remote, "rev-list --parents -n 1 main"), merged->commit + " " + theirs + " " + mine);
    EXPECT_EQ(git_out(remote, "log -1 --format=%s main"), "Merge task 1");
    EXPECT_EQ(merged->branch.note(), "deleted");
    EXPECT_EQ(on_remote("agent/t1"), "");
    EXPECT_EQ(current_branch(), "agent/t1");
    EXPECT_EQ(git_out(dir, "rev-parse HEAD"), mine) << "the task's branch gains no commit";
}

TEST_F(Merging, BranchOnOriginGoneOrMovedIsKeptAndNoted) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    auto gone = merge_it(request());
    ASSERT_TRUE(gone) << gone.error().chain();
    EXPECT_EQ(gone->branch.note(), "gone");

    commit(dir, "more.txt", "more\n", "More");
    git(dir, "push -q origin agent/t1");
    // Someone else moves the task's branch on origin.
    const auto other = root / "mover";
    git(root, "clone -q -b agent/t1 'file://" + remote.string() + "' '" + other.string() + "'");
    const auto moved_to = commit(other, "late.txt", "late\n", "Late");
    git(other, "push -q origin agent/t1");

    auto moved = merge_it(request());
    ASSERT_TRUE(moved) << moved.error().chain();
    EXPECT_EQ(moved->branch.note(), "moved");
    EXPECT_EQ(on_remote("agent/t1"), moved_to);
}

// origin refuses what a hook of its own tells it to: the branch's removal, or any update of the base.
TEST_F(Merging, OriginsRefusalsAreToldAndLoseNothing) {
    const auto hook = remote / "hooks/pre-receive";
    runner_test::write_file(hook, "#!/bin/sh\nwhile read old new ref; do\n"
                                  "  case \"$new $ref\" in\n"
                                  "    0000000000000000000000000000000000000000\\ refs/heads/agent/*) echo 'deletions are off' >&2; exit 1;;\n"
                                  "    *\\ refs/heads/main) [ -e \"$GIT_DIR/frozen\" ] && { echo 'main is frozen' >&2; exit 1; };;\n"
                                  "  esac\ndone\nexit 0\n");
    fs::permissions(hook, fs::perms(0755));
    const auto mine = commit(dir, "mine.txt", "mine\n", "Mine");
    git(dir, "push -q origin agent/t1");

    auto kept = merge_it(request());
    ASSERT_TRUE(kept) << kept.error().chain();
    EXPECT_TRUE(kept->branch.note().starts_with("failed: ")) << kept->branch.note();
    EXPECT_NE(kept->branch.note().find("deletions are off"), std::string::npos) << kept->branch.note();
    EXPECT_EQ(on_remote("agent/t1"), mine);

    const auto base = on_remote("main");
    runner_test::write_file(remote / "frozen", "");
    commit(dir, "more.txt", "more\n", "More");
    auto refused = merge_it(request());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().chain().find("main is frozen"), std::string::npos) << refused.error().chain();
    EXPECT_EQ(on_remote("main"), base);
    EXPECT_EQ(current_branch(), "agent/t1");
}

TEST_F(Merging, ABranchAlreadyInTheBaseAnswersTheBasesCommit) {
    auto merged = merge_it(request());
    ASSERT_TRUE(merged) << merged.error().chain();
    EXPECT_EQ(merged->commit, on_remote("main"));
    EXPECT_EQ(merged->commit, git_out(repo, "rev-parse origin/main"));
}

TEST_F(Merging, AConflictIsAbortedAndTheWorktreeIsBackOnItsBranch) {
    const auto mine = commit(dir, "README.md", "mine\n", "Mine");
    const auto theirs = advance_main("README.md", "theirs\n");

    auto merged = merge_it(request());
    ASSERT_FALSE(merged);
    EXPECT_TRUE(merged.error().chain().starts_with("It doesn't merge cleanly into main: ")) << merged.error().chain();
    EXPECT_EQ(current_branch(), "agent/t1");
    EXPECT_EQ(git_out(dir, "rev-parse HEAD"), mine);
    EXPECT_EQ(git_out(dir, "status --porcelain"), "");
    EXPECT_EQ(on_remote("main"), theirs) << "nothing was pushed";
}

TEST_F(Merging, UncommittedChangesStopTheMergeBeforeAnythingMoves) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    runner_test::write_file(dir / "untracked.txt", "loose\n");
    const auto base = on_remote("main");

    auto merged = merge_it(request());
    ASSERT_FALSE(merged);
    EXPECT_EQ(merged.error().chain(), "The worktree has uncommitted changes.");
    EXPECT_EQ(current_branch(), "agent/t1");
    EXPECT_TRUE(fs::exists(dir / "untracked.txt"));
    EXPECT_EQ(on_remote("main"), base);
}

TEST_F(Merging, OnlyALinkedWorktreeOnTheTaskBranchIsMerged) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    git(repo, "checkout -q -b agent/main-task");
    const auto base = on_remote("main");
    auto request_in = [&](std::string cwd, std::string branch) {
        auto m = request(std::move(branch));
        m.cwd = std::move(cwd);
        return m;
    };
    const struct {
        const char* name;
        tasks::Merge request;
        std::string message;
    } cases[] = {
        {"main_checkout", request_in("~/proj", "agent/main-task"),
         "~/proj isn't a task's worktree, so it was left alone."},
        {"detached", request_in("~/.worktrees/proj/t1", "agent/t1"),
         "~/.worktrees/proj/t1 has a detached HEAD checked out, not agent/t1, so it was left alone."},
    };
    git(dir, "checkout -q --detach");
    task_test::ThroughFactory link;
    for (const auto& c : cases) {
        const auto answer = link.ask({{"type", "task.merge"}, {"taskId", c.name}, {"cwd", c.request.cwd},
                                      {"branch", c.request.branch}, {"base", "main"}, {"title", "Merge it"}},
                                     "task.merged");
        EXPECT_EQ(answer.at("ok"), false) << c.name;
        EXPECT_EQ(answer.at("message"), c.message.c_str()) << c.name;
    }
    EXPECT_EQ(git_out(repo, "symbolic-ref --short HEAD"), "agent/main-task");
    EXPECT_EQ(on_remote("main"), base);
}

// A runner killed in a merge left the worktree off its branch, wherever the merge was cut: the merge sent
// again puts the worktree back on its branch and merges the branch once.
TEST_F(Merging, AMergeCutShortCarriesOnWhenItIsSentAgain) {
    const std::vector<std::string> steps = {"fetch -q origin", "checkout -q --detach origin/main",
                                            "merge --no-ff -q -m 'Merge it' agent/", "push -q origin HEAD:refs/heads/main"};
    const struct {
        const char* name;
        std::size_t steps;
    } cuts[] = {{"detached", 2}, {"merged", 3}, {"pushed", 4}};
    task_test::ThroughFactory link;
    for (const auto& cut : cuts) {
        const std::string branch = std::string("agent/") + cut.name;
        const auto cut_dir = worktree(cut.name);
        const auto tip = commit(cut_dir, std::string(cut.name) + ".txt", "mine\n", "Mine");
        for (std::size_t i = 0; i < cut.steps; ++i) git(cut_dir, steps[i] + (i == 2 ? cut.name : ""));

        auto sent_again = order(cut.name, true);
        sent_again["cwd"] = std::string("~/.worktrees/proj/") + cut.name;
        sent_again["branch"] = branch;
        const auto answer = link.ask(sent_again, "task.merged");
        EXPECT_EQ(answer.at("ok"), true) << cut.name << ": " << answer;
        EXPECT_EQ(git_out(cut_dir, "symbolic-ref -q --short HEAD"), branch) << cut.name;
        EXPECT_EQ(git_out(remote, "rev-parse main^2"), tip) << cut.name << ": main is the branch merged once";
    }
}

// Another job holds the worktree (a finish, say): the merge waits for it and then sees what it left.
TEST_F(Merging, AMergeWaitsForTheWorktreesOtherJob) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    task_test::ThroughFactory link;
    std::promise<void> release;
    std::promise<void> held;
    auto other_job = [&]() -> boost::asio::awaitable<void> {
        auto turn = co_await link.shared->worktree_jobs->take(dir);
        held.set_value();
        co_await runtime::blocking([&] {
            release.get_future().wait();
            return true;
        });
    };
    boost::asio::co_spawn(link.harness.io, other_job(), boost::asio::detached);
    auto holding = held.get_future();
    ASSERT_TRUE(runner_test::settles("the other job to hold the worktree", holding));

    EXPECT_TRUE(link.socket->sendText(json::serialize(json::object{{"type", "task.merge"}, {"taskId", "waits"},
                                                                   {"cwd", "~/.worktrees/proj/t1"},
                                                                   {"branch", "agent/t1"}, {"base", "main"},
                                                                   {"title", "Merge it"}})));
    runner_test::write_file(dir / "left-by-the-other-job.txt", "unfinished\n");
    release.set_value();

    const auto answer = link.answer("task.merged", "waits");
    EXPECT_EQ(answer.at("ok"), false);
    EXPECT_EQ(answer.at("message"), "The worktree has uncommitted changes.");
}

TEST_F(Merging, AnsweredThroughTheFactory) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    task_test::ThroughFactory link;

    auto checked = link.ask({{"type", "task.merge_check"}, {"taskId", "c1"}, {"cwd", "~/.worktrees/proj/t1"},
                             {"base", "main"}},
                            "task.merge_check");
    EXPECT_EQ(json::serialize(checked), R"({"type":"task.merge_check","taskId":"c1","ok":true,"clean":true,"conflicts":[]})");
    auto refused = link.ask({{"type", "task.merge_check"}, {"taskId", "c2"}, {"cwd", "~/.worktrees/proj/t1"},
                             {"base", "a..b"}},
                            "task.merge_check");
    EXPECT_EQ(json::serialize(refused),
              R"({"type":"task.merge_check","taskId":"c2","ok":false,"clean":false,"conflicts":[],"message":"a..b isn't a branch name."})");

    const struct {
        const char* name;
        std::string branch, base;
        std::string message;  // empty: merged
    } cases[] = {
        {"not_a_task_branch", "main", "main", "main isn't a task branch."},
        {"bad_task_name", "agent/../x", "main", "can't be a worktree name"},
        {"option_base", "agent/t1", "-x", "-x isn't a branch name."},
        {"other_branch", "agent/t2", "main", "has agent/t1 checked out, not agent/t2, so it was left alone."},
        {"merged", "agent/t1", "main", ""},
    };
    for (const auto& c : cases) {
        const auto answer = link.ask({{"type", "task.merge"}, {"taskId", c.name}, {"cwd", "~/.worktrees/proj/t1"},
                                      {"branch", c.branch}, {"base", c.base}, {"title", "Merge it"}, {"fallback", true}},
                                     "task.merged");
        if (c.message.empty()) {
            EXPECT_EQ(answer.at("ok"), true) << c.name << ": " << json::serialize(answer);
            EXPECT_EQ(answer.at("commit"), on_remote("main").c_str()) << c.name;
            EXPECT_EQ(answer.at("branch"), "gone") << c.name;
        } else {
            EXPECT_EQ(answer.at("ok"), false) << c.name;
            EXPECT_NE(std::string(answer.at("message").as_string()).find(c.message), std::string::npos)
                << c.name << ": " << answer.at("message");
        }
    }
    EXPECT_EQ(current_branch(), "agent/t1");
}

// Every push of a merge (the base, then the removal of the merged branch) goes the way a finish's does: as
// the factory's GitHub App with its token, or with this machine's own credentials only where allowed.
TEST_F(Merging, MergesPushAsTheAppOrWithTheMachinesCredentialsOnlyWhenAllowed) {
    commit(dir, "mine.txt", "mine\n", "Mine");
    git(dir, "push -q origin agent/t1");
    const auto base = on_remote("main");
    task_test::ThroughFactory link;

    const auto refused = link.ask(order("not-allowed", false), "task.merged");
    EXPECT_EQ(refused.at("ok"), false);
    EXPECT_EQ(refused.at("message"), ("Can't push with the GitHub App: origin (file://" + remote.string() +
                                      ") isn't on GitHub. To push such branches with this machine's own git "
                                      "credentials (without a pull request), turn that on in Settings → Tasks.")
                                         .c_str());
    EXPECT_EQ(on_remote("main"), base);
    EXPECT_FALSE(on_remote("agent/t1").empty());
    EXPECT_EQ(current_branch(), "agent/t1");

    // origin on GitHub, which this machine can't reach; the App's push address stands in for it.
    git(repo, "remote set-url origin https://github.com/acme/web.git");
    ::setenv("TARVO_TASK_PUSH_URL", ("file://" + remote.string()).c_str(), 1);
    ASSERT_TRUE(link.socket->sendText(json::serialize(order("as-app", false))));
    const auto asked = link.socket->waitFor(tarvo::fake::jsonType("task.token_request"), std::chrono::seconds(30));
    ASSERT_TRUE(asked) << asked.error();
    const auto request = json::parse(asked->data).as_object();
    EXPECT_EQ(request.at("taskId"), "as-app");
    EXPECT_EQ(request.at("owner"), "acme");
    EXPECT_EQ(request.at("repo"), "web");
    EXPECT_EQ(request.at("purpose"), "merge");
    ASSERT_TRUE(link.socket->sendText(json::serialize(
        json::object{{"type", "task.token"}, {"reqId", request.at("reqId")}, {"token", "ghs_merge_token_0123456789"}})));
    const auto merged = link.answer("task.merged", "as-app");
    ASSERT_EQ(merged.at("ok"), true) << json::serialize(merged);
    EXPECT_EQ(merged.at("commit"), on_remote("main").c_str());
    EXPECT_EQ(merged.at("branch"), "deleted");
    EXPECT_EQ(on_remote("agent/t1"), "");
    EXPECT_EQ(current_branch(), "agent/t1");
}

TEST_F(Merging, AMergeWhoseCommitsHoldASecretsValuePushesNothing) {
    const std::string secret = "s3cr3t-merge-value-42";
    secrets::remember(secret);
    commit(dir, "config.env", "KEY=" + secret + "\n", "Config");
    commit(dir, "config.env", "KEY=\n", "No config");
    const auto base = on_remote("main");
    task_test::ThroughFactory link;
    const auto refused = link.ask(order("leaky", true), "task.merged");
    EXPECT_EQ(refused.at("ok"), false);
    EXPECT_EQ(refused.at("message"),
              "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again.");
    EXPECT_EQ(on_remote("main"), base);
    EXPECT_EQ(current_branch(), "agent/t1");
}

}  // namespace
