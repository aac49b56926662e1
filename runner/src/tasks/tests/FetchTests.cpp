// Fetching a task's base and cloning its repository, on real repositories: a bare repository in a temporary
// folder stands in for GitHub, reached through the fetch address template, and the factory's token answers
// come from a stand-in emitter.
#include "Messages.h"
#include "Support.h"
#include "repos/Poke.h"
#include "tasks/Fetch.h"

namespace {

namespace fs = std::filesystem;
using runner_test::message_as;
using runner_test::run_async;
using runner_test::write_file;
using Request = protocol::outbound::TaskTokenRequest;
using O = std::optional<std::string>;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "/usr/bin/git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string git_out(const fs::path& dir, const std::string& args) {
    const std::string command = "/usr/bin/git -C '" + dir.string() + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// GitHub's acme/app as a bare repository whose default branch is trunk, with main and agent/old beside it,
// and a checkout of it at ~/Projects/app whose origin is the GitHub address.
class TaskFetch : public runner_test::TempHome {
protected:
    fs::path remotes, bare, checkout;
    tasks::TokenReply answer{O("ghs_token_0123456789"), {}, {}, {}};
    std::vector<Request> asked;

    void SetUp() override {
        TempHome::SetUp();
        remotes = root / "remote";
        bare = remotes / "acme/app.git";
        const fs::path seed = root / "seed";
        fs::create_directories(seed);
        git(seed, "init -q -b trunk");
        write_file(seed / "a.txt", "a\n");
        git(seed, "add -A");
        git(seed, "commit -q -m first");
        git(seed, "branch main");
        git(seed, "branch agent/old");
        fs::create_directories(bare);
        git(bare, "init -q --bare -b trunk");
        git(seed, "push -q '" + bare.string() + "' trunk main agent/old");
        checkout = home / "Projects/app";
        fs::create_directories(checkout);
        git(checkout, "init -q -b trunk");
        git(checkout, "remote add origin https://github.com/acme/app.git");
    }

    tasks::FetchRequest request(O base, O branch = std::nullopt) {
        tasks::Emit emit = [this](protocol::Outbound message) {
            const auto* token_request = message_as<Request>(message);
            ASSERT_NE(token_request, nullptr) << message.to_text();
            asked.push_back(*token_request);
            tasks::resolve(token_request->reqId, answer);
        };
        return {"task-1", emit, std::move(base), std::move(branch), "file://" + remotes.string() + "/{owner}/{repo}.git"};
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
    repos::POKE.take_pending();
    const fs::path own = home / ".local/share/tarvo/repos";
    const auto cloned = run_async(tasks::clone(own, "acme", "app", request(std::nullopt, O("agent/old"))));
    ASSERT_TRUE(cloned) << cloned.error().message();
    EXPECT_EQ(cloned->checkout, own / "acme/app");
    EXPECT_EQ(cloned->base, "trunk");
    EXPECT_EQ(git_out(cloned->checkout, "config --get remote.origin.url"), "https://github.com/acme/app.git");
    EXPECT_FALSE(git_out(cloned->checkout, "rev-parse -q --verify refs/remotes/origin/agent/old").empty());
    EXPECT_TRUE(fs::is_empty(own / ".partial"));
    EXPECT_TRUE(repos::POKE.take_pending());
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
