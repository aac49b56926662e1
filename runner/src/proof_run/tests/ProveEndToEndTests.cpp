// The runner program against the fake factory: "task.prove" and "task.prove_checks" on a real repository
// whose origin is a GitHub address, fetched through the factory's short-lived token from a local bare
// repository that the fetch address template points at, answered over the runner socket.
#include "Eventually.h"
#include "PrivateServer.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <atomic>
#include <mutex>
#include <boost/json.hpp>
#include <csignal>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::command_output;
using runner_test::git_as_tester;
using runner_test::write_file;

const std::string kToken = "ghs_checks_token_0123456789";
const std::string kSecret = "widgets-s3cret-0123";

class ProveEndToEnd : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<tarvo::fake::FakeSocket> socket;
    pid_t pid = -1;
    std::optional<runner_test::PrivateServer> tmux_server;
    fs::path worktree, bare;
    std::string head;
    // The token requests the factory answered, as "owner/repo".
    std::mutex asked_mutex;
    std::vector<std::string> tokens_asked;
    // The owner whose token the factory refuses.
    std::string refused_owner = "nobody";

    void SetUp() override {
        TempHome::SetUp();
        ::setenv("SHELL", "/bin/sh", 1);
        // GitHub, as far as the runner's fetches go: its repositories under one local folder.
        ::setenv("TARVO_TASK_FETCH_URL", ("file://" + (root / "remotes").string() + "/{owner}/{repo}.git").c_str(), 1);
        bare = root / "remotes/acme/widgets.git";
        fs::create_directories(bare);
        const auto seed = root / "seed";
        fs::create_directories(seed);
        git_as_tester(root, "init -q --bare -b main '" + bare.string() + "'");
        git_as_tester(seed, "init -q -b main");
        write_file(seed / "README.md", "widgets\n");
        git_as_tester(seed, "add -A");
        git_as_tester(seed, "commit -q -m first");
        git_as_tester(seed, "push -q '" + bare.string() + "' main");
        worktree = home / "task";
        git_as_tester(root, "clone -q '" + bare.string() + "' '" + worktree.string() + "'");
        git_as_tester(worktree, "checkout -q -b agent/fix");
        write_file(worktree / "fix.txt", "fixed\n");
        git_as_tester(worktree, "add -A");
        git_as_tester(worktree, "commit -q -m fix");
        git_as_tester(worktree, "push -q origin agent/fix");
        git_as_tester(worktree, "remote set-url origin https://github.com/acme/widgets.git");
        head = command_output("git -C '" + worktree.string() + "' rev-parse HEAD");
        head.pop_back();

        factory.addRunner("runner-1", "runner-token");
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
        factory.onFrame(tarvo::fake::Endpoint::Runner, [this](tarvo::fake::FakeSocket runner, const tarvo::fake::Frame& frame) {
            if (tarvo::fake::jsonType("task.token_request")(frame)) answer_token(runner, frame);
            if (tarvo::fake::jsonType("secrets.request")(frame)) answer_secrets(runner, frame);
        });
        std::vector<std::string> args = {TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token",
                                         "runner-token", "--runner-id", "runner-1"};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
        ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello"), runner_test::kPatience));
    }

    void TearDown() override {
        ::unsetenv("TARVO_TASK_FETCH_URL");
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        TempHome::TearDown();
    }

    // The factory's side of a token request: a token for every owner but the refused one.
    void answer_token(const tarvo::fake::FakeSocket& runner, const tarvo::fake::Frame& frame) {
        const auto request = json::parse(frame.data).as_object();
        const std::string owner(request.at("owner").as_string());
        {
            const std::lock_guard lock(asked_mutex);
            tokens_asked.push_back(owner + "/" + std::string(request.at("repo").as_string()));
        }
        json::object reply{{"type", "task.token"}, {"reqId", request.at("reqId")}};
        if (owner == refused()) reply["error"] = "The factory has no GitHub access to " + owner + ".";
        else reply["token"] = kToken;
        runner.sendText(json::serialize(reply));
    }

    // The factory's side of a secrets request: one secret for every repository.
    static void answer_secrets(const tarvo::fake::FakeSocket& runner, const tarvo::fake::Frame& frame) {
        const auto request = json::parse(frame.data).as_object();
        runner.sendText(json::serialize(json::object{{"type", "secrets.reply"},
                                                     {"reqId", request.at("reqId")},
                                                     {"values", json::object{{"WIDGETS_KEY", kSecret}}}}));
    }

    std::string refused() {
        const std::lock_guard lock(asked_mutex);
        return refused_owner;
    }

    void refuse_tokens_of(std::string owner) {
        const std::lock_guard lock(asked_mutex);
        refused_owner = std::move(owner);
    }

    std::vector<std::string> asked() {
        const std::lock_guard lock(asked_mutex);
        return tokens_asked;
    }

    json::object next(const std::string& type) {
        auto frame = socket->waitFor(tarvo::fake::jsonType(type), runner_test::kPatience);
        if (!frame) {
            ADD_FAILURE() << "no " << type << ": " << frame.error();
            return {};
        }
        return json::parse(frame->data).as_object();
    }

    // A checks job on the task's branch at its head; `place` names the checkout and the job.
    void send_checks(json::object place, const std::string& checks) {
        json::object request{{"type", "task.prove_checks"}, {"taskId", "T-9"}, {"branch", "agent/fix"},
                             {"head", head}, {"checks", checks}};
        for (const auto& [key, value] : place) request[key] = value;
        ASSERT_TRUE(socket->sendText(json::serialize(request)));
    }

    void prove(const std::string& checks) { prove_with(json::object{{"test", checks}}); }

    void prove_with(json::object settings) {
        json::object project{{"repo", "Acme/Widgets"}, {"name", "Widgets"}, {"settings", settings}};
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{
            {"type", "task.prove"}, {"taskId", "T-9"}, {"cwd", "~/task"}, {"projects", json::array{project}}})));
    }
};

TEST_F(ProveEndToEnd, PassingChecksAreProvedOnTheWorktreesHead) {
    prove("echo one\necho two");
    for (int n = 1; n <= 2; ++n) {
        const auto check = next("task.check");
        EXPECT_EQ(check.at("n").as_int64(), n);
        EXPECT_EQ(check.at("of").as_int64(), 2);
    }
    const auto proved = next("task.proved");
    EXPECT_EQ(proved.at("taskId").as_string(), "T-9");
    ASSERT_EQ(proved.at("results").as_array().size(), 2u);
    EXPECT_EQ(proved.at("results").as_array()[1].at("tail").as_string(), "two");
    EXPECT_TRUE(proved.at("notRun").as_array().empty());
    EXPECT_EQ(proved.if_contains("screens"), nullptr);
    EXPECT_EQ(proved.if_contains("error"), nullptr);
    EXPECT_EQ(proved.at("head").as_string(), head);
    EXPECT_EQ(asked(), std::vector<std::string>{"acme/widgets"}) << "the base is fetched with the factory's token";
}

TEST_F(ProveEndToEnd, PassingChecksOnATouchedRouteBringScreens) {
    // The login shell's PATH is where the run finds npx: the person's profile puts the stand-in first.
    write_file(home / ".profile", "PATH='" + bin.string() + "':$PATH\n");
    stand_in("npx", R"(for last; do :; done; printf '\211PNG\r\n\032\npicture' > "$last")");
    std::atomic<int> uploads{0};
    factory.route("PUT", "/runner/proof/T-9", [&uploads](const tarvo::fake::HttpRequest&) {
        return tarvo::fake::Reply::json(200, fmt::format(R"({{"key":"k-{}"}})", ++uploads));
    });
    prove_with(json::object{{"test", "true"},
                            {"dev", "exec python3 -m http.server \"$PORT\" --bind localhost"},
                            {"proofKinds", json::array{"screen"}},
                            {"screens", "/ fix.txt\n/help docs/**\nwidths: 800"}});

    const auto proved = next("task.proved");
    ASSERT_NE(proved.if_contains("screens"), nullptr) << json::serialize(proved);
    const auto& screens = proved.at("screens").as_array();
    ASSERT_EQ(screens.size(), 1u) << json::serialize(proved);
    EXPECT_EQ(screens[0].at("summary").as_string(), "/ at 800px");
    EXPECT_EQ(uploads.load(), 1);
    EXPECT_EQ(proved.if_contains("error"), nullptr);
}

TEST_F(ProveEndToEnd, AFailingCheckLeavesTheRestNotRun) {
    prove("echo one\necho broken; exit 5\necho three");
    const auto proved = next("task.proved");
    const auto& results = proved.at("results").as_array();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].at("code").as_int64(), 5);
    EXPECT_EQ(results[1].at("tail").as_string(), "broken");
    const auto& not_run = proved.at("notRun").as_array();
    ASSERT_EQ(not_run.size(), 1u);
    EXPECT_EQ(not_run[0].at("command").as_string(), "echo three");
    EXPECT_EQ(not_run[0].at("kind").as_string(), "afterFailure");
}

TEST_F(ProveEndToEnd, AGoneWorktreeIsTheAnswersError) {
    ASSERT_TRUE(socket->sendText(R"({"type":"task.prove","taskId":"T-9","cwd":"~/gone"})"));
    const auto proved = next("task.proved");
    EXPECT_EQ(proved.at("error").as_string(), "The task's worktree ~/gone is gone.");
    EXPECT_TRUE(proved.at("results").as_array().empty());
}

TEST_F(ProveEndToEnd, AChecksJobRunsOnTheExactCommitWithTheRepositorysSecrets) {
    std::string script = "cat fix.txt\ngit rev-parse HEAD\ntest \"$WIDGETS_KEY\" = ";
    script += kSecret;
    script += " && echo has-the-secret";
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "task.prove_checks"},
                                                              {"taskId", "T-9"},
                                                              {"jobId", "job 1"},
                                                              {"repoDir", "~/task"},
                                                              {"branch", "agent/fix"},
                                                              {"head", head},
                                                              {"base", "main"},
                                                              {"checks", script}})));
    const auto proved = next("task.checks_proved");
    EXPECT_EQ(proved.at("jobId").as_string(), "job 1");
    EXPECT_TRUE(proved.at("ok").as_bool()) << json::serialize(proved);
    const auto& checks = proved.at("checks").as_array();
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].at("output").as_string(), "fixed");
    EXPECT_EQ(checks[1].at("output").as_string(), head);
    EXPECT_EQ(checks[2].at("output").as_string(), "has-the-secret");
    EXPECT_EQ(asked(), std::vector<std::string>{"acme/widgets"});
}

TEST_F(ProveEndToEnd, AChecksJobNamingOnlyItsRepositoryClonesItOnceAndFindsTheCloneAfter) {
    const auto clone = home / ".local/share/tarvo/repos/acme/widgets";
    for (const std::string job : {"first", "second"}) {
        send_checks(json::object{{"jobId", job}, {"repo", "acme/widgets"}, {"base", "main"}},
                    "cat fix.txt\ngit rev-parse HEAD\ngit remote get-url origin");
        const auto proved = next("task.checks_proved");
        EXPECT_EQ(proved.at("jobId").as_string(), job);
        EXPECT_TRUE(proved.at("ok").as_bool()) << json::serialize(proved);
        const auto& checks = proved.at("checks").as_array();
        ASSERT_EQ(checks.size(), 3u);
        EXPECT_EQ(checks[0].at("output").as_string(), "fixed");
        EXPECT_EQ(checks[1].at("output").as_string(), head);
        EXPECT_EQ(checks[2].at("output").as_string(), "https://github.com/acme/widgets.git")
            << "the clone's origin is the GitHub address, never the token's";
    }
    EXPECT_TRUE(fs::is_directory(clone / ".git"));
    EXPECT_TRUE(!fs::exists(clone.parent_path().parent_path() / ".partial") ||
                fs::is_empty(clone.parent_path().parent_path() / ".partial"));
    EXPECT_EQ(command_output("git -C '" + clone.string() + "' worktree list --porcelain | grep -c '^worktree '"), "1\n")
        << "no temporary worktree is left";
    EXPECT_EQ(asked().size(), 2u) << "one token for each job's fetch";
}

TEST_F(ProveEndToEnd, AChecksJobUsesTheRepositorysCheckoutInTheRoots) {
    const auto found = home / "src/widgets";
    git_as_tester(root, "clone -q '" + bare.string() + "' '" + found.string() + "'");
    git_as_tester(found, "remote set-url origin https://github.com/acme/widgets.git");
    send_checks(json::object{{"jobId", "roots"}, {"repo", "Acme/Widgets"}, {"repoDir", "~/nowhere"}},
                "git rev-parse HEAD");
    const auto proved = next("task.checks_proved");
    EXPECT_TRUE(proved.at("ok").as_bool()) << json::serialize(proved);
    ASSERT_EQ(proved.at("checks").as_array().size(), 1u);
    EXPECT_EQ(proved.at("checks").as_array()[0].at("output").as_string(), head);
    EXPECT_EQ(command_output("git -C '" + found.string() + "' rev-parse refs/remotes/origin/agent/fix"), head + "\n");
    EXPECT_FALSE(fs::exists(home / ".local/share/tarvo/repos/acme")) << "nothing was cloned";
}

TEST_F(ProveEndToEnd, AChecksJobWhoseTokenIsRefusedSaysWhyAndRunsNothing) {
    refuse_tokens_of("acme");
    send_checks(json::object{{"jobId", "refused"}, {"repoDir", "~/task"}}, "touch ran");
    const auto proved = next("task.checks_proved");
    EXPECT_FALSE(proved.at("ok").as_bool());
    EXPECT_EQ(proved.at("message").as_string(), "The factory has no GitHub access to acme.");
    EXPECT_TRUE(proved.at("checks").as_array().empty());
    EXPECT_FALSE(fs::exists(worktree / "ran"));
}

TEST_F(ProveEndToEnd, AChecksJobWithAnOptionForAHeadIsRefused) {
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "task.prove_checks"},
                                                              {"taskId", "T-9"},
                                                              {"jobId", "job 2"},
                                                              {"repoDir", "~/task"},
                                                              {"branch", "agent/fix"},
                                                              {"head", "--upload-pack=touch pwned"},
                                                              {"checks", "true"}})));
    const auto proved = next("task.checks_proved");
    EXPECT_FALSE(proved.at("ok").as_bool());
    EXPECT_EQ(proved.at("message").as_string(), "`--upload-pack=touch pwned` isn't a full commit id.");
    EXPECT_FALSE(fs::exists(worktree / "pwned"));
}

TEST_F(ProveEndToEnd, AChecksJobWithoutAUsableCheckoutSaysWhy) {
    const std::vector<std::pair<json::object, std::string>> rows = {
        {{{"repoDir", "~/nowhere"}}, "The job names neither a folder nor a repo."},
        {{{"repo", "acme"}}, "`acme` isn't owner/name."},
        {{{"repoDir", "~/nowhere"}, {"repo", "acme/widgets/x"}}, "`acme/widgets/x` isn't owner/name."},
    };
    int job = 0;
    for (const auto& [place, message] : rows) {
        json::object request{{"type", "task.prove_checks"}, {"taskId", "T-9"}, {"jobId", std::to_string(++job)},
                             {"branch", "agent/fix"}, {"head", head}, {"checks", "true"}};
        for (const auto& [key, value] : place) request[key] = value;
        ASSERT_TRUE(socket->sendText(json::serialize(request)));
        const auto proved = next("task.checks_proved");
        EXPECT_EQ(proved.at("jobId").as_string(), std::to_string(job));
        EXPECT_FALSE(proved.at("ok").as_bool());
        EXPECT_EQ(proved.at("message").as_string(), message);
        EXPECT_TRUE(proved.at("checks").as_array().empty());
    }
}

}  // namespace
