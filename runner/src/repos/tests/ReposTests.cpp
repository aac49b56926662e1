// Finding checkouts: the search below a root, fetch and use times, the choice among several checkouts of one
// repository, and the scan of roots and the runner's own clone folder on real repositories.
#include "Support.h"
#include "Eventually.h"
#include "Messages.h"
#include "repos/Checkouts.h"
#include "repos/Poke.h"
#include "repos/Report.h"
#include "repos/Roots.h"
#include "repos/Scan.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using Paths = std::vector<fs::path>;

void system_git(const fs::path& dir, const std::string& args) {
    const std::string command = "/usr/bin/git -C '" + dir.string() + "' " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void set_time(const fs::path& path, std::chrono::seconds since_epoch) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(since_epoch)));
}

class Repos : public runner_test::TempHome {
protected:
    std::shared_ptr<repos::Registry> registry = std::make_shared<repos::Registry>();

    fs::path checkout(const fs::path& dir, const std::string& origin = "") {
        fs::create_directories(dir);
        system_git(dir, "init -q");
        if (!origin.empty()) system_git(dir, "remote add origin '" + origin + "'");
        return dir;
    }
};

TEST_F(Repos, FindsCheckoutsTwoLevelsDownAndSkipsHiddenOnes) {
    const fs::path r = home / "code";
    checkout(r / "app");
    checkout(r / "group/lib");
    checkout(r / "a/b/deep");
    checkout(r / ".hidden/app");
    checkout(r / ".dot");
    fs::create_directories(r / "linked");
    write_file(r / "linked/.git", "gitdir: /elsewhere\n");
    checkout(r / "linked/inner");
    fs::create_directory_symlink(r / "app", r / "via-link");
    write_file(r / "file", "x");

    auto found = repos::checkouts_under(r, 2);
    std::ranges::sort(found);
    EXPECT_EQ(found, (Paths{r / "app", r / "group/lib", r / "linked/inner", r / "via-link"}))
        << "a .git file makes no checkout: the folder is searched one level further";
    auto shallow = repos::checkouts_under(r, 1);
    std::ranges::sort(shallow);
    EXPECT_EQ(shallow, (Paths{r / "app", r / "via-link"}));
    EXPECT_TRUE(repos::checkouts_under(home / "missing", 2).empty());
}

TEST_F(Repos, FetchAndUseTimes) {
    const fs::path c = checkout(home / "code/app");
    set_time(c / ".git", std::chrono::seconds(1000));
    EXPECT_EQ(repos::fetched_at(c), std::nullopt);
    EXPECT_EQ(repos::last_used(c), 1'000'000u);

    write_file(c / ".git/FETCH_HEAD", "");
    set_time(c / ".git/FETCH_HEAD", std::chrono::seconds(2000));
    fs::create_directories(c / ".git/logs/refs/remotes/origin/agent");
    write_file(c / ".git/logs/refs/remotes/origin/agent/x", "");
    set_time(c / ".git/logs/refs/remotes/origin/agent/x", std::chrono::seconds(3000));
    EXPECT_EQ(repos::fetched_at(c), 3'000'000u);

    fs::create_directories(c / ".git/worktrees/one");
    set_time(c / ".git/worktrees/one", std::chrono::seconds(5000));
    set_time(c / ".git/worktrees", std::chrono::seconds(4000));
    EXPECT_EQ(repos::last_used(c), 5'000'000u);
    EXPECT_EQ(repos::mtime(home / "missing"), std::nullopt);
}

TEST(ReposPick, OwnClonesFirstThenNewestFetch) {
    using C = repos::Checkout;
    using T = std::optional<std::uint64_t>;
    const std::vector<C> list = {
        {"acme/app", "~/code/app", false, T(50)}, {"acme/other", "~/o", true, T(99)},
        {"Acme/App", "~/src/app", false, T(70)},  {"acme/app", "~/.local/share/tarvo/repos/acme/app", true, T(10)},
        {"acme/tie", "~/a", false, {}},           {"acme/tie", "~/b", false, T(0)},
        {"acme/new", "~/x", false, T(1)},         {"acme/new", "~/y", false, T(2)},
    };
    const std::pair<std::string, std::string> rows[] = {
        {"acme/app", "~/.local/share/tarvo/repos/acme/app"}, {"ACME/OTHER", "~/o"}, {"acme/tie", "~/a"},
        {"acme/new", "~/y"},                                 {"acme/none", ""},
    };
    for (const auto& [repo, want] : rows) {
        const auto* picked = repos::pick(list, repo);
        EXPECT_EQ(picked ? picked->path : "", want) << repo;
    }
}

TEST_F(Repos, ScanListsGithubCheckoutsOnceSortedByRepoThenPath) {
    const fs::path own = home / ".local/share/tarvo/repos";
    checkout(home / "code/zeta", "git@github.com:acme/Zeta.git");
    checkout(home / "code/group/app", "https://github.com/acme/app.git");
    checkout(home / "code/gitlab", "https://gitlab.com/acme/app.git");
    checkout(home / "code/no-origin");
    checkout(own / "acme/app", "https://github.com/acme/app.git");
    checkout(own / "acme/beta", "https://github.com/Acme/beta");
    fs::create_directories(home / "src");
    fs::create_directory_symlink(own / "acme", home / "src/mine");

    const auto found = run_async(repos::scan(Paths{home / "code", home / "src"}, own));
    std::vector<std::string> seen;
    for (const auto& c : found) seen.push_back(c.repo + " " + c.path + (c.managed ? " managed" : ""));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "acme/app ~/.local/share/tarvo/repos/acme/app managed",
                        "acme/app ~/code/group/app",
                        "Acme/beta ~/.local/share/tarvo/repos/acme/beta managed",
                        "acme/Zeta ~/code/zeta",
                    }));
}

TEST(ReposReport, ListingsCompareWithoutFetchTimes) {
    using C = repos::Checkout;
    using L = std::vector<C>;
    const C a{"acme/app", "~/code/app", false, 1}, b{"acme/lib", "~/code/lib", false, {}};
    const std::tuple<L, L, bool> rows[] = {
        {L{a, b}, L{a, b}, true},
        {L{a}, L{C{"acme/app", "~/code/app", false, 99}}, true},
        {L{a}, L{C{"acme/app", "~/code/app", true, 1}}, false},
        {L{a}, L{C{"acme/app", "~/src/app", false, 1}}, false},
        {L{a, b}, L{b, a}, false},
        {L{a}, L{a, b}, false},
        {L{}, L{}, true},
    };
    for (const auto& [x, y, want] : rows) EXPECT_EQ(repos::same_listing(x, y), want);
}

TEST_F(Repos, ReporterSendsWhenPokedAndAgainWhenForced) {
    registry->roots.set(std::vector<std::string>{"~/code"});
    checkout(home / "code/app", "https://github.com/acme/app.git");
    std::mutex mutex;
    std::vector<std::vector<repos::Checkout>> sent;
    auto emit = [&](protocol::Outbound message) {
        const auto* report = runner_test::message_as<protocol::outbound::Repos>(message);
        ASSERT_NE(report, nullptr) << message.to_text();
        const std::lock_guard lock(mutex);
        sent.push_back(report->repos);
    };
    auto count = [&] {
        const std::lock_guard lock(mutex);
        return sent.size();
    };
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    boost::asio::co_spawn(io, repos::report(registry, emit), boost::asio::detached);
    std::thread runner([&] { io.run(); });

    registry->poke.signal();
    EXPECT_TRUE(runner_test::eventually("the first report", [&] { return count() == 1; }));
    checkout(home / "code/lib", "git@github.com:acme/lib.git");
    registry->poke.signal();
    EXPECT_TRUE(runner_test::eventually("the changed list", [&] { return count() == 2; }));
    registry->resend();
    EXPECT_TRUE(runner_test::eventually("the forced report", [&] { return count() == 3; }));
    io.stop();
    runner.join();
    EXPECT_EQ(sent[0].size(), 1u);
    EXPECT_EQ(sent[1].size(), 2u);
    EXPECT_TRUE(repos::same_listing(sent[1], sent[2]));
    EXPECT_FALSE(registry->force.load());
}

}  // namespace
