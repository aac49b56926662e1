// Fetching a task's base and cloning its repository, on real repositories: a bare repository in a temporary
// folder stands in for GitHub, reached through the fetch address template, and the factory's token answers
// come from a stand-in emitter.
#include "GithubStandIn.h"
#include "TaskRepos.h"
#include "repos/Poke.h"

#include <boost/asio/co_spawn.hpp>
#include <future>

namespace {

namespace fs = std::filesystem;
using runner_test::run_async;
using runner_test::write_file;
using task_test::git;
using task_test::git_out;
using task_test::O;

// A checkout of acme/app at ~/Projects/app.
class TaskFetch : public task_test::GithubStandIn {
protected:
    fs::path checkout;

    void SetUp() override {
        GithubStandIn::SetUp();
        checkout = github_checkout(home / "Projects/app");
    }

    tasks::FetchRequest request(O base, O branch = std::nullopt) {
        return {"task-1", factory(), tokens, std::move(base), std::move(branch), fetch_template()};
    }

    errors::Result<std::string> fetch(O base, O branch = std::nullopt) {
        return run_async(tasks::fetch_base(checkout, request(std::move(base), std::move(branch))));
    }

    std::string ref(const std::string& name) { return git_out(checkout, "rev-parse -q --verify " + name); }
};

TEST_F(TaskFetch, LearnsTheDefaultBranchThroughATokenAndPointsOriginHeadAtIt) {
    const auto base = fetch(std::nullopt);
    ASSERT_TRUE(base) << base.error().message();
    EXPECT_EQ(*base, "trunk");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].taskId, "task-1");
    EXPECT_EQ(asked[0].owner, "acme");
    EXPECT_EQ(asked[0].repo, "app");
    EXPECT_EQ(asked[0].purpose, O("fetch"));
    EXPECT_EQ(ref("refs/remotes/origin/trunk"), git_out(bare, "rev-parse trunk"));
    EXPECT_EQ(git_out(checkout, "symbolic-ref refs/remotes/origin/HEAD"), "refs/remotes/origin/trunk");
    EXPECT_FALSE(fs::exists(checkout / ".git/FETCH_HEAD"));
    EXPECT_EQ(git_out(checkout, "config --get-regexp token"), "") << "nothing of the token is stored";
}

TEST_F(TaskFetch, ATokenInTheFetchTemplateReachesGitOnlyThroughItsEnvironment) {
    const std::string token = *answer.token;
    fs::create_directory_symlink(remotes, remotes / token);
    stand_in("git", "exec /usr/bin/git \"$@\"");
    auto base = tasks::fetch_base(checkout, {"task-1", factory(), tokens, std::nullopt, O("agent/old"),
                                             "file://" + remotes.string() + "/{token}/{owner}/{repo}.git"});
    const auto fetched = run_async(std::move(base));
    ASSERT_TRUE(fetched) << fetched.error().message();
    EXPECT_EQ(*fetched, "trunk");
    EXPECT_EQ(ref("refs/remotes/origin/trunk"), git_out(bare, "rev-parse trunk"));
    EXPECT_FALSE(ref("refs/remotes/origin/agent/old").empty());
    const auto calls = this->calls();
    EXPECT_NE(calls.find("ls-remote"), std::string::npos) << calls;
    EXPECT_NE(calls.find("fetch"), std::string::npos) << calls;
    EXPECT_EQ(calls.find(token), std::string::npos) << calls;
    EXPECT_EQ(git_out(checkout, "config --get-regexp tarvo"), "") << "nothing of the address is stored";
}

// The factory's answer as it really comes: a "task.token" frame over the runner's connection, read and
// dispatched on the daemon's thread while the fetch waits on the daemon's executor, in each form a grant
// takes.
TEST_F(TaskFetch, ATokenTheFactoryGrantsOverTheConnectionFetches) {
    const boost::json::object grants[] = {
        {{"token", "ghs_factory_token_0123456789"}},
        {{"token", "ghs_factory_token_0123456789"}, {"settingsUrl", "https://github.com/settings/apps/tarvo"}},
        {{"token", "ghs_factory_token_0123456789"}, {"code", "no_app"}},
    };
    task_test::ThroughFactory link;
    std::atomic<std::size_t> grant = 0;
    link.factory.onFrame(tarvo::fake::Endpoint::Runner, [&](tarvo::fake::FakeSocket socket, const tarvo::fake::Frame& frame) {
        if (runner_test::type_of(frame) != "task.token_request") return;
        auto reply = grants[grant.load()];
        reply["type"] = "task.token";
        reply["reqId"] = boost::json::parse(frame.data).as_object().at("reqId");
        socket.sendText(boost::json::serialize(reply));
    });
    const auto outbox = link.shared->outbox;
    const tasks::Emit emit = [outbox](protocol::Outbound message) { outbox->emit(std::move(message)); };
    for (grant = 0; grant < std::size(grants); ++grant) {
        SCOPED_TRACE(boost::json::serialize(grants[grant.load()]));
        git(checkout, "update-ref -d refs/remotes/origin/trunk");
        std::promise<errors::Result<std::string>> done;
        const tasks::FetchRequest request{"task-1", emit, *link.shared->tokens, std::nullopt, O("agent/old"),
                                          fetch_template()};
        auto fetch = [&]() -> boost::asio::awaitable<void> {
            done.set_value(co_await tasks::fetch_base(checkout, request));
        };
        boost::asio::co_spawn(link.harness.io, fetch(), [&done](std::exception_ptr failure) {
            if (failure) done.set_exception(failure);
        });
        auto fetched = done.get_future();
        ASSERT_TRUE(runner_test::settles("the fetch", fetched));
        const auto base = fetched.get();
        ASSERT_TRUE(base) << base.error().message();
        EXPECT_EQ(*base, "trunk");
        EXPECT_EQ(ref("refs/remotes/origin/trunk"), git_out(bare, "rev-parse trunk"));
        EXPECT_FALSE(ref("refs/remotes/origin/agent/old").empty());
        EXPECT_EQ(link.shared->tokens->waiting(), 0u);
    }
}

TEST_F(TaskFetch, AGivenBaseLeavesOriginHeadAlone) {
    const auto base = fetch(O("main"));
    ASSERT_TRUE(base) << base.error().message();
    EXPECT_EQ(*base, "main");
    EXPECT_FALSE(ref("refs/remotes/origin/main").empty());
    EXPECT_EQ(git_out(checkout, "symbolic-ref -q refs/remotes/origin/HEAD"), "");
}

TEST_F(TaskFetch, TaskBranchIsFetchedWhenTheRemoteHasItAndItsStaleRefGoesOtherwise) {
    ASSERT_TRUE(fetch(O("main"), O("agent/old")));
    EXPECT_FALSE(ref("refs/remotes/origin/agent/old").empty());

    git(checkout, "update-ref refs/remotes/origin/agent/new refs/remotes/origin/main");
    ASSERT_TRUE(fetch(O("main"), O("agent/new")));
    EXPECT_EQ(ref("refs/remotes/origin/agent/new"), "");

    git(checkout, "update-ref -d refs/remotes/origin/agent/old");
    for (const O& ignored : {O("feature/old"), O("main")}) ASSERT_TRUE(fetch(O("main"), ignored));
    EXPECT_EQ(ref("refs/remotes/origin/agent/old"), "");
}

TEST_F(TaskFetch, RefusalsAndBadBases) {
    struct Row {
        tasks::TokenReply reply;
        O base;
        std::string want;
    };
    const Row rows[] = {
        {{{}, O("Suspended by the owner"), {}, {}}, O("main"), "Suspended by the owner"},
        {{O(""), {}, {}, {}}, O("main"), "The control plane sent back an empty token."},
        {{O("ghs_token_0123456789"), {}, {}, {}}, O("-main"), "`-main` isn't a branch."},
        {{O("ghs_token_0123456789"), {}, {}, {}}, O("a..b"), "`a..b` isn't a branch."},
        {{O("ghs_token_0123456789"), {}, {}, {}}, O("has space"), "`has space` isn't a branch."},
        {{O("ghs_token_0123456789"), {}, {}, {}}, O("nope"),
         "Couldn't fetch nope from GitHub: couldn't find remote ref refs/heads/nope. A task starts only from the "
         "branch as it is there, never from this machine's copy."},
    };
    for (const auto& row : rows) {
        answer = row.reply;
        const auto base = fetch(row.base);
        ASSERT_FALSE(base) << row.want;
        EXPECT_EQ(base.error().message(), row.want);
    }
    EXPECT_EQ(git_out(checkout, "for-each-ref"), "") << "nothing was fetched";
}

TEST_F(TaskFetch, NotInstalledFetchesThroughOrigin) {
    git(checkout, "config url.file://" + remotes.string() + "/.insteadOf https://github.com/");
    answer = {{}, O("The app isn't installed on acme"), O("not_installed"), {}};
    const auto base = fetch(O("main"));
    ASSERT_TRUE(base) << base.error().message();
    EXPECT_FALSE(ref("refs/remotes/origin/main").empty());
}

TEST_F(TaskFetch, OriginsOffGithubAskForNoTokenAndAreShownWithoutCredentials) {
    git(checkout, "remote set-url origin 'https://user:secret@127.0.0.1:1/acme/app.git'");
    const auto base = fetch(std::nullopt);
    ASSERT_FALSE(base);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(base.error().message().starts_with("Couldn't fetch from https://***@127.0.0.1:1/acme/app.git: "))
        << base.error().message();
    EXPECT_EQ(base.error().message().find("secret"), std::string::npos);

    git(checkout, "remote remove origin");
    const auto none = fetch(O("main"));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "~/Projects/app has no origin remote, so there's nothing to start the task from.");
    EXPECT_TRUE(asked.empty());

    git(checkout, "remote add origin 'file://" + bare.string() + "'");
    ASSERT_TRUE(fetch(O("main")));
    EXPECT_TRUE(asked.empty());
}

TEST_F(TaskFetch, ClonesIntoTheRunnersFolderWithAPlainOrigin) {
    const fs::path own = home / ".local/share/tarvo/repos";
    const auto cloned = run_async(tasks::clone(own, "acme", "app", request(std::nullopt, O("agent/old"))));
    ASSERT_TRUE(cloned) << cloned.error().message();
    EXPECT_EQ(cloned->checkout, own / "acme/app");
    EXPECT_EQ(cloned->base, "trunk");
    EXPECT_EQ(git_out(cloned->checkout, "config --get remote.origin.url"), "https://github.com/acme/app.git");
    EXPECT_FALSE(git_out(cloned->checkout, "rev-parse -q --verify refs/remotes/origin/agent/old").empty());
    EXPECT_TRUE(fs::is_empty(own / ".partial"));
}

TEST_F(TaskFetch, CloneRefusesATargetInTheWayAndLeavesNothingWhenItFails) {
    const fs::path own = home / ".local/share/tarvo/repos";
    fs::create_directories(own / "acme");
    write_file(own / "acme/app", "a file");
    const auto in_the_way = run_async(tasks::clone(own, "acme", "app", request(O("main"))));
    ASSERT_FALSE(in_the_way);
    EXPECT_EQ(in_the_way.error().message(), "~/.local/share/tarvo/repos/acme/app is in the way of a clone of acme/app.");
    EXPECT_FALSE(fs::exists(own / ".partial"));

    fs::remove(own / "acme/app");
    const auto failed = run_async(tasks::clone(own, "acme", "app", request(O("nope"))));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().starts_with("Couldn't fetch nope from GitHub")) << failed.error().message();
    EXPECT_FALSE(fs::exists(own / "acme/app"));
    EXPECT_TRUE(fs::is_empty(own / ".partial"));
}

}  // namespace
