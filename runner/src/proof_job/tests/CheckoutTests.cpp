// Finding a checks job's checkout on real repositories: GitHub stands in as local bare repositories reached
// through the fetch address template, and the factory's token answers come from a stand-in that records
// each request. A folder on this machine decides; else the repository's checkout in the roots, or a clone.
#include "proof_job/Checkout.h"
#include "repos/Cloning.h"

#include "Messages.h"
#include "Support.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using O = std::optional<std::string>;
using runner_test::run_async;
using runner_test::write_file;
using TokenRequest = protocol::outbound::TaskTokenRequest;

void system_git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "/usr/bin/git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string git_out(const fs::path& dir, const std::string& args) {
    const std::string command = "/usr/bin/git -C '" + dir.string() + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

class JobCheckout : public runner_test::TempHome {
protected:
    fs::path bare;
    std::string head;
    repos::CloneLock cloning;
    repos::Registry repos;
    tasks::Tokens tokens;
    std::vector<TokenRequest> asked;

    void SetUp() override {
        TempHome::SetUp();
        bare = root / "remotes/acme/widgets.git";
        fs::create_directories(bare);
        system_git(bare, "init -q --bare -b main");
        const auto seed = root / "seed";
        fs::create_directories(seed);
        system_git(seed, "init -q -b main");
        write_file(seed / "README.md", "widgets\n");
        system_git(seed, "add -A");
        system_git(seed, "commit -q -m first");
        system_git(seed, "checkout -q -b agent/fix");
        write_file(seed / "fix.txt", "the fix\n");
        system_git(seed, "add -A");
        system_git(seed, "commit -q -m fix");
        system_git(seed, "push -q '" + bare.string() + "' main agent/fix");
        head = git_out(seed, "rev-parse HEAD");
    }

    tasks::Places places() const {
        return tasks::Places{{home / "src"}, home / ".local/share/tarvo/repos",
                             "file://" + (root / "remotes").string() + "/{owner}/{repo}.git"};
    }

    // The factory: a token for every request, recorded.
    tasks::Emit factory() {
        return [this](protocol::Outbound message) {
            const auto* request = runner_test::message_as<TokenRequest>(message);
            ASSERT_NE(request, nullptr) << message.to_text();
            asked.push_back(*request);
            tokens.resolve(request->reqId, tasks::TokenReply{O("ghs_token_0123456789"), {}, {}, {}});
        };
    }

    proof_job::ProveChecks request(O repo_dir, O repo) const {
        proof_job::ProveChecks out;
        out.taskId = "T-1";
        out.jobId = "job-1";
        out.repo = std::move(repo);
        out.repoDir = std::move(repo_dir);
        out.branch = "agent/fix";
        out.head = head;
        out.base = "main";
        out.checks = "true";
        return out;
    }

    errors::Result<fs::path> find(O repo_dir, O repo) {
        return run_async(proof_job::find_checkout(factory(), tasks::Checkouts{cloning, repos, tokens}, places(), request(std::move(repo_dir), std::move(repo))));
    }

    // A checkout of acme/widgets at `dir` whose origin is the GitHub address.
    fs::path github_checkout(const fs::path& dir) {
        system_git(root, "clone -q '" + bare.string() + "' '" + dir.string() + "'");
        system_git(dir, "remote set-url origin https://github.com/acme/widgets.git");
        return dir;
    }

    // The base and the task's branch are in the checkout's remote-tracking refs.
    void expect_fetched(const fs::path& checkout) {
        EXPECT_EQ(git_out(checkout, "rev-parse refs/remotes/origin/agent/fix"), head);
        EXPECT_EQ(git_out(checkout, "rev-parse refs/remotes/origin/main"), git_out(bare, "rev-parse main"));
    }
};

TEST_F(JobCheckout, RefusalsAskForNoTokenAndCloneNothing) {
    fs::create_directories(home / "plain");
    struct Row {
        O repo_dir, repo;
        std::string want;  // "?": git's own words
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, "The job names neither a folder nor a repo."},
        {O("~/nowhere"), std::nullopt, "The job names neither a folder nor a repo."},
        {std::nullopt, O("acme"), "`acme` isn't owner/name."},
        {O("~/nowhere"), O("acme/widgets/x"), "`acme/widgets/x` isn't owner/name."},
        {std::nullopt, O("/widgets"), "`/widgets` isn't owner/name."},
        {std::nullopt, O("acme/"), "`acme/` isn't owner/name."},
        {std::nullopt, O("../widgets"), "`../widgets` isn't owner/name."},
        {std::nullopt, O("acme/wid gets"), "`acme/wid gets` isn't owner/name."},
        {O("~/plain"), O("acme/widgets"), "?"},
    };
    for (const auto& row : rows) {
        const auto found = find(row.repo_dir, row.repo);
        ASSERT_FALSE(found) << row.want;
        if (row.want != "?") EXPECT_EQ(found.error().chain(), row.want);
    }
    EXPECT_TRUE(asked.empty()) << "no token was asked for";
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos"));
}

TEST_F(JobCheckout, AFolderInsideALinkedWorktreeGivesItsMainCheckoutFetched) {
    const auto main_checkout = github_checkout(home / "work/widgets");
    system_git(main_checkout, "worktree add -q ../linked");
    fs::create_directories(home / "work/linked/sub");
    const auto found = find(O("~/work/linked/sub"), O("someone/else"));
    ASSERT_TRUE(found) << found.error().chain();
    EXPECT_EQ(*found, main_checkout);
    expect_fetched(main_checkout);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, "acme") << "the folder decides; the job's repository is not looked up";
    EXPECT_EQ(asked[0].taskId, "T-1");
}

TEST_F(JobCheckout, TheRepositorysCheckoutInTheRootsIsFetched) {
    const auto checkout = github_checkout(home / "src/widgets");
    const auto found = find(O("~/nowhere"), O("ACME/Widgets"));
    ASSERT_TRUE(found) << found.error().chain();
    EXPECT_EQ(*found, checkout);
    expect_fetched(checkout);
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos/acme"));
    EXPECT_FALSE(cloning.held());
}

asio::awaitable<void> find_into(asio::awaitable<errors::Result<fs::path>> finding, errors::Result<fs::path>& out) {
    out = co_await std::move(finding);
}

TEST_F(JobCheckout, ConcurrentJobsOfOneRepositoryCloneItOnce) {
    asio::io_context io;
    std::vector<errors::Result<fs::path>> results(3, errors::Error("not run"));
    for (auto& result : results)
        asio::co_spawn(io,
                       find_into(proof_job::find_checkout(factory(), tasks::Checkouts{cloning, repos, tokens}, places(), request(std::nullopt, O("acme/widgets"))),
                                 result),
                       asio::detached);
    io.run();
    const auto clone = home / ".local/share/tarvo/repos/acme/widgets";
    for (const auto& result : results) {
        ASSERT_TRUE(result) << result.error().chain();
        EXPECT_EQ(*result, clone);
    }
    expect_fetched(clone);
    EXPECT_EQ(git_out(clone, "remote get-url origin"), "https://github.com/acme/widgets.git");
    EXPECT_TRUE(fs::is_empty(home / ".local/share/tarvo/repos/.partial"));
    EXPECT_EQ(asked.size(), 3u) << "the clone's fetch and each later job's fetch";
    EXPECT_FALSE(cloning.held());
}

}  // namespace
