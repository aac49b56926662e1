// The worktree report on real repositories: what one repository's record holds, which repositories a
// round covers and in what order, when a round sends, and the reporter woken by its registry.
#include "Eventually.h"
#include "GitFixture.h"
#include "worktrees/Report.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace std::chrono_literals;
using runner_test::run_async;
using runner_test::write_file;
using worktree_test::git;
using worktree_test::git_out;

class Reports : public worktree_test::Repository {};

TEST_F(Reports, ARepositorysRecord) {
    add_origin();
    git(repo, "worktree add -q -b agent/a ../.worktrees/proj/a side");
    git(repo, "worktree add -q --detach ../.worktrees/proj/gone main");
    fs::remove_all(worktree("gone"));
    write_file(worktree("a") / "new.txt", "n\n");

    const auto record = run_async(worktrees::repo_report(repo));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->root, "~/proj");
    EXPECT_EQ(record->defaultBranch, "main");
    ASSERT_EQ(record->worktrees.size(), 2u) << "the worktree whose folder is gone is left out";
    const auto& main = record->worktrees[0];
    EXPECT_TRUE(main.main);
    EXPECT_TRUE(main.merged);
    EXPECT_EQ(main.branch, "main");
    const auto& a = record->worktrees[1];
    EXPECT_EQ(a.path, "~/.worktrees/proj/a");
    EXPECT_EQ(a.branch, "agent/a");
    EXPECT_EQ(a.changed, 1u);
    EXPECT_EQ(a.ahead, 0u) << "side is on origin";
    EXPECT_FALSE(a.merged);

    EXPECT_FALSE(run_async(worktrees::repo_report(root / "nowhere")));
}

TEST_F(Reports, ARoundCoversSessionsKnownRepositoriesAndWorktreesBesideThem) {
    // ~/a/b and ~/a-c: path order compared part by part puts a/b first.
    make_repo(home / "a/b");
    make_repo(home / "a-c");
    registry.repos.add(home / "a-c");
    // A repository only reachable through a worktree beside a known one.
    make_repo(home / "other");
    git(home / "other", "worktree add -q -b agent/o ../.worktrees/other/deep/o");
    // A repository worktrees are known for, then deleted.
    make_repo(home / "doomed");
    registry.repos.add(home / "doomed");
    fs::remove_all(home / "doomed");

    const auto repos = run_async(worktrees::scan({"~/a/b", "~/not-a-repo", "~/proj/"}, registry));
    std::vector<std::string> roots;
    for (const auto& repo : repos) roots.push_back(repo.root);
    EXPECT_EQ(roots, (std::vector<std::string>{"~/a/b", "~/a-c", "~/other", "~/proj"}));
    EXPECT_FALSE(registry.repos.roots().contains(home / "doomed"));
    EXPECT_EQ(repos[2].worktrees.size(), 2u);
    EXPECT_EQ(repos[2].worktrees[1].branch, "agent/o");
}

// Sessions that share a folder cost a round no more git than one session there, and a session in no
// repository costs it none.
TEST_F(Reports, ARoundAsksGitOnceAFolderAndNotAtAllOutsideARepository) {
    fs::create_directories(home / "plain");
    stand_in("git", "exec /usr/bin/git \"$@\"");
    // The calls, in no order: some run side by side.
    const auto called = [&] {
        std::multiset<std::string> lines;
        std::istringstream log(calls());
        for (std::string line; std::getline(log, line);) lines.insert(line);
        fs::remove(root / "calls.log");
        return lines;
    };
    (void)run_async(worktrees::scan({"~/proj"}, registry));
    const auto alone = called();
    ASSERT_FALSE(alone.empty());
    (void)run_async(worktrees::scan({"~/plain", "~/proj", "~/plain", "~/proj"}, registry));
    EXPECT_EQ(called(), alone);
}

TEST(ReportSending, SendsWhatChangedWhatWasForcedAndAMinutesRepeat) {
    const auto start = std::chrono::steady_clock::time_point();
    const std::vector<worktrees::Repo> empty;
    const std::vector<worktrees::Repo> one{worktrees::Repo{"~/p", std::string("main"), {}}};
    auto changed = one;
    changed[0].worktrees.push_back(worktrees::Worktree{"~/p", std::string("main"), "abc", 1, 0, true, true});
    struct Step {
        std::string label;
        const std::vector<worktrees::Repo>* repos;
        bool forced;
        std::chrono::seconds at;
        bool sent;
    };
    const std::vector<Step> steps = {
        {"the first round sends even nothing", &empty, false, 10s, true},
        {"the same again is held back", &empty, false, 20s, false},
        {"a new repository is sent", &one, false, 30s, true},
        {"a changed count is sent", &changed, false, 40s, true},
        {"unchanged within the minute", &changed, false, 99s, false},
        {"unchanged after a minute", &changed, false, 100s, true},
        {"forced", &changed, true, 101s, true},
        {"the round after a forced one", &changed, false, 102s, false},
    };
    worktrees::Reported reported(start);
    for (const auto& step : steps)
        EXPECT_EQ(reported.send(*step.repos, step.forced, start + step.at, 60s), step.sent) << step.label;
}

TEST_F(Reports, TheReporterWakesWhenPokedAndSendsWhenForced) {
    std::mutex mutex;
    std::vector<protocol::outbound::Worktrees> sent;
    auto emit = [&](protocol::Outbound message) {
        std::lock_guard lock(mutex);
        if (auto* report = std::get_if<protocol::outbound::Worktrees>(&message.kind)) sent.push_back(*report);
    };
    auto count = [&] {
        std::lock_guard lock(mutex);
        return sent.size();
    };
    asio::io_context context;
    auto shared = std::make_shared<worktrees::Registry>(context.get_executor());
    shared->repos.add(repo);
    // Rounds come only when woken: a period and a repeat far beyond any test.
    const worktrees::ReportTiming timing{std::chrono::hours(1), std::chrono::hours(1)};
    auto folders = [] { return std::vector<std::string>{}; };
    asio::co_spawn(context, worktrees::report(folders, emit, shared, timing), asio::detached);
    auto guard = asio::make_work_guard(context);
    std::thread thread([&] { context.run(); });

    shared->poke.raise();
    ASSERT_TRUE(runner_test::eventually("the first report", [&] { return count() == 1; }));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(sent[0].repos.size(), 1u);
        EXPECT_EQ(sent[0].repos[0].root, "~/proj");
    }
    // Unchanged and not forced: a woken round sends nothing; a change goes out at the next round.
    shared->poke.raise();
    write_file(repo / "dirty.txt", "d\n");
    shared->poke.raise();
    ASSERT_TRUE(runner_test::eventually("the changed report", [&] { return count() == 2; }));
    shared->force_report();
    ASSERT_TRUE(runner_test::eventually("the forced report", [&] { return count() == 3; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(sent[2].repos, sent[1].repos);
        EXPECT_EQ(sent[1].repos[0].worktrees[0].changed, 1u);
    }
    EXPECT_FALSE(shared->force.load());
    context.stop();
    thread.join();
}

}  // namespace
