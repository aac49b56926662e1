#pragma once
// A stand-in for GitHub in task tests: acme/app as a bare repository in a temporary folder whose default
// branch is trunk, with main and agent/old beside it, reached through the fetch address template; the
// factory's token answers come from a stand-in emitter that records each request.
#include "Messages.h"
#include "TaskGit.h"
#include "Support.h"
#include "tasks/Fetch.h"

#include <cstdio>
#include <cstdlib>

namespace task_test {

namespace fs = std::filesystem;
using O = std::optional<std::string>;
using TokenRequest = protocol::outbound::TaskTokenRequest;

class GithubStandIn : public runner_test::TempHome {
protected:
    fs::path remotes, bare;
    tasks::TokenReply answer{O("ghs_token_0123456789"), {}, {}, {}};
    std::vector<TokenRequest> asked;
    // Where the token requests wait for the stand-in's answers.
    tasks::Tokens tokens;

    void SetUp() override {
        TempHome::SetUp();
        remotes = root / "remote";
        bare = remotes / "acme/app.git";
        const fs::path seed = root / "seed";
        fs::create_directories(seed);
        git(seed, "init -q -b trunk");
        runner_test::write_file(seed / "a.txt", "a\n");
        git(seed, "add -A");
        git(seed, "commit -q -m first");
        git(seed, "branch main");
        git(seed, "branch agent/old");
        fs::create_directories(bare);
        git(bare, "init -q --bare -b trunk");
        git(seed, "push -q '" + bare.string() + "' trunk main agent/old");
    }

    std::string fetch_template() const { return "file://" + remotes.string() + "/{owner}/{repo}.git"; }

    // Answers every token request at once with `answer`.
    tasks::Emit factory() {
        return [this](protocol::Outbound message) {
            const auto* request = runner_test::message_as<TokenRequest>(message);
            ASSERT_NE(request, nullptr) << message.to_text();
            asked.push_back(*request);
            tokens.resolve(request->reqId, answer);
        };
    }

    // A checkout of acme/app whose origin is the GitHub address.
    fs::path github_checkout(const fs::path& dir) {
        fs::create_directories(dir);
        git(dir, "init -q -b trunk");
        git(dir, "remote add origin https://github.com/acme/app.git");
        return dir;
    }
};

}  // namespace task_test
