// A draft that names only a repository, run by the built tarvo-runner against the fake factory: the
// repository's checkout is found (or cloned) and fetched from a local bare "GitHub" through the factory's
// token, the agent reads a fresh worktree of it, and the worktree and its branch go afterwards; a refused
// token and a token that never comes end the draft with nothing left behind.
#include "Eventually.h"
#include "RunnerProgram.h"
#include "Sandbox.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::read_file;
using runner_test::write_file;

void repository_git(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string git_out(const fs::path& dir, const std::string& args) {
    const fs::path out = dir.parent_path() / "git-out.txt";
    std::system(("git -C '" + dir.string() + "' " + args + " > '" + out.string() + "' 2>/dev/null").c_str());
    std::string text = read_file(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string trimmed_text(const fs::path& file) {
    std::string text = read_file(file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class RepositoryDraft : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<runner_test::RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    fs::path bare;

    void SetUp() override {
        TempHome::SetUp();
        if (const auto missing = draft_test::sandbox_missing(); !missing.empty()) GTEST_SKIP() << missing;
        // The agent starts in a login shell, which sets PATH afresh; the stand-ins come first.
        ::setenv("SHELL", "/bin/sh", 1);
        write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        // Asked for a draft (the one call that names its tools), the agent notes where it ran and what it saw
        // there; the runner's own probes of the agent (version, sign-in, plan usage) leave no note.
        stand_in("claude", "case \" $* \" in *\" --tools \"*) ;; *) exit 0 ;; esac\n"
                           "pwd > '" + (root / "cwd").string() + "'\n"
                           "git rev-parse HEAD > '" + (root / "head").string() + "'\n"
                           "echo '{\"type\":\"result\",\"is_error\":false,\"result\":\"It is an app.\"}'");
        make_remote();
        ::setenv("TARVO_TASK_FETCH_URL", ("file://" + (root / "remote").string() + "/{owner}/{repo}.git").c_str(), 1);
        factory.addRunner("runner-1", "runner-token");
        runner.emplace(std::vector<std::string>{TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token",
                                                "runner-token", "--runner-id", "runner-1"},
                       root / "runner.log");
        ::unsetenv("TARVO_TASK_FETCH_URL");
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
        ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
    }

    void TearDown() override {
        runner.reset();
        TempHome::TearDown();
    }

    // acme/app on the stand-in GitHub: its default branch trunk, and main one commit further.
    void make_remote() {
        const fs::path seed = root / "seed";
        fs::create_directories(seed);
        repository_git(seed, "init -q -b trunk");
        write_file(seed / "a.txt", "a\n");
        repository_git(seed, "add -A");
        repository_git(seed, "commit -q -m first");
        repository_git(seed, "checkout -q -b main");
        write_file(seed / "b.txt", "b\n");
        repository_git(seed, "add -A");
        repository_git(seed, "commit -q -m second");
        bare = root / "remote" / "acme" / "app.git";
        fs::create_directories(bare);
        repository_git(bare, "init -q --bare -b trunk");
        repository_git(seed, "push -q '" + bare.string() + "' trunk main");
    }

    void draft(const std::string& id, const std::string& base = "main") {
        json::object run{{"type", "draft.run"}, {"id", id}, {"agent", "claude"}, {"prompt", "What is it?"},
                         {"repo", "acme/app"}, {"base", base}};
        ASSERT_TRUE(socket->sendText(json::serialize(run)));
    }

    // The next text frame of that type from the runner whose fields satisfy `also`.
    json::object expect(const std::string& type, const std::function<bool(const json::object&)>& also = {}) {
        auto frame = socket->waitFor(
            [&](const tarvo::fake::Frame& f) {
                if (!f.isText()) return false;
                boost::system::error_code ec;
                auto value = json::parse(f.data, ec);
                if (ec || !value.is_object()) return false;
                const auto& object = value.as_object();
                const auto* kind = object.if_contains("type");
                return kind != nullptr && *kind == type.c_str() && (!also || also(object));
            },
            runner_test::kPatience);
        if (!frame) {
            ADD_FAILURE() << "no " << type << ": " << frame.error();
            return {};
        }
        return json::parse(frame->data).as_object();
    }

    // Answers the draft's token request with these fields; the request's own fields come back.
    json::object answer_token(const std::string& id, json::object fields) {
        auto asked = expect("task.token_request");
        if (asked.empty()) return asked;
        EXPECT_EQ(asked.at("taskId"), id.c_str());
        fields["type"] = "task.token";
        fields["reqId"] = asked.at("reqId");
        EXPECT_TRUE(socket->sendText(json::serialize(fields)));
        return asked;
    }

    json::object done(const std::string& id) {
        return expect("draft.done", [&](const json::object& m) { return m.at("id") == id.c_str(); });
    }

    std::vector<std::string> progress(const std::string& id) {
        std::vector<std::string> lines;
        for (const auto& frame : socket->frames()) {
            boost::system::error_code ec;
            auto value = json::parse(frame.data, ec);
            if (ec || !value.is_object()) continue;
            const auto& m = value.as_object();
            if (m.at("type") == "draft.progress" && m.at("id") == id.c_str()) lines.emplace_back(m.at("text").as_string());
        }
        return lines;
    }

    // A checkout of acme/app whose origin is the GitHub address, in one of the folders scanned for checkouts.
    fs::path checkout_in_code() {
        const fs::path dir = home / "code" / "app";
        fs::create_directories(dir);
        repository_git(dir, "init -q -b trunk");
        repository_git(dir, "remote add origin https://github.com/acme/app.git");
        return dir;
    }
};

TEST_F(RepositoryDraft, TheAgentReadsAFreshWorktreeOfTheRepositoryWhichGoesAfterwards) {
    struct Row {
        const char* name;
        bool checkout_here;
        fs::path checkout;  // under the home folder
    };
    const fs::path clone = home / ".local/share/tarvo/repos/acme/app";
    const std::vector<Row> rows = {
        {"a checkout on the machine is reused", true, "code/app"},
        {"the machine has no checkout: a clone is made", false, ".local/share/tarvo/repos/acme/app"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.checkout_here) checkout_in_code();
        const std::string id = row.checkout_here ? "5f3a9c21-reuse" : "5f3a9c21-clone";
        draft(id);
        const auto asked = answer_token(id, {{"token", "ghs_token_0123456789"}});
        EXPECT_EQ(asked.at("owner"), "acme");
        EXPECT_EQ(asked.at("repo"), "app");
        const auto answered = done(id);
        ASSERT_FALSE(answered.empty());
        EXPECT_EQ(answered.at("output"), "It is an app.") << json::serialize(answered);
        EXPECT_TRUE(answered.at("error").is_null());
        const auto lines = progress(id);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Fetching acme/app\u2026");
        EXPECT_EQ(lines[1], "Thinking\u2026");

        const fs::path checkout = home / row.checkout;
        const fs::path worked_in = trimmed_text(root / "cwd");
        EXPECT_EQ(worked_in.filename(), "draft-5f3a9c21");
        EXPECT_EQ(trimmed_text(root / "head"), git_out(bare, "rev-parse main")) << "the worktree starts from origin's base";
        EXPECT_FALSE(fs::exists(worked_in)) << "the draft's worktree is removed";
        EXPECT_EQ(git_out(checkout, "branch --list agent/draft-5f3a9c21"), "") << "and its branch";
        EXPECT_EQ(git_out(checkout, "rev-parse origin/main"), git_out(bare, "rev-parse main")) << "the checkout stays";
        if (row.checkout_here) {
            EXPECT_FALSE(fs::exists(clone)) << "nothing is cloned";
            fs::remove_all(checkout);
        }
    }
    EXPECT_EQ(read_file(root / "runner.log").find("ghs_token_0123456789"), std::string::npos);
}

TEST_F(RepositoryDraft, ARefusedTokenEndsTheDraftWithTheFactorysReason) {
    draft("refused");
    answer_token("refused", {{"error", "The repository's owner turned drafts off."}, {"code", "forbidden"}});
    const auto answered = done("refused");
    ASSERT_FALSE(answered.empty());
    EXPECT_TRUE(answered.at("output").is_null());
    EXPECT_EQ(answered.at("error"), "The repository's owner turned drafts off.") << json::serialize(answered);
    EXPECT_FALSE(fs::exists(root / "cwd")) << "the agent never ran";
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos/acme/app")) << "no clone is left";
}

// A token the factory never sends: the draft waits (the token's own time limit is a minute) until it is
// cancelled, leaves nothing behind, and a later draft of the same repository is not held up by it.
TEST_F(RepositoryDraft, ACancelWhileTheTokenIsAwaitedLeavesNothingAndHoldsUpNoOne) {
    draft("waiting");
    ASSERT_FALSE(expect("task.token_request").empty());
    ASSERT_TRUE(socket->sendText(R"({"type":"draft.cancel","id":"waiting"})"));
    const auto cancelled = done("waiting");
    ASSERT_FALSE(cancelled.empty());
    EXPECT_EQ(cancelled.at("error"), "Cancelled.");
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos/acme/app"));
    EXPECT_TRUE(!fs::exists(home / ".local/share/tarvo/repos/.partial") ||
                fs::is_empty(home / ".local/share/tarvo/repos/.partial"));

    draft("after");
    answer_token("after", {{"token", "ghs_token_0123456789"}});
    EXPECT_EQ(done("after").at("output"), "It is an app.");
}

}  // namespace
