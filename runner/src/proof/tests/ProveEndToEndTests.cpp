// The runner program against the fake factory: "task.prove" and "task.prove_checks" on a real repository
// whose origin is a GitHub address served from a local bare repository, answered over the runner socket.
#include "Eventually.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <atomic>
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
using runner_test::write_file;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    return out;
}

class ProveEndToEnd : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<tarvo::fake::FakeSocket> socket;
    pid_t pid = -1;
    fs::path worktree;
    std::string head;

    void SetUp() override {
        TempHome::SetUp();
        ::setenv("SHELL", "/bin/sh", 1);
        const auto bare = root / "widgets.git";
        const auto seed = root / "seed";
        fs::create_directories(seed);
        git(root, "init -q --bare -b main '" + bare.string() + "'");
        git(seed, "init -q -b main");
        write_file(seed / "README.md", "widgets\n");
        git(seed, "add -A");
        git(seed, "commit -q -m first");
        git(seed, "push -q '" + bare.string() + "' main");
        worktree = home / "task";
        git(root, "clone -q '" + bare.string() + "' '" + worktree.string() + "'");
        git(worktree, "remote set-url origin https://github.com/acme/widgets.git");
        git(worktree, "config url.'" + bare.string() + "'.insteadOf https://github.com/acme/widgets.git");
        git(worktree, "checkout -q -b agent/fix");
        write_file(worktree / "fix.txt", "fixed\n");
        git(worktree, "add -A");
        git(worktree, "commit -q -m fix");
        git(worktree, "push -q origin agent/fix");
        head = output_of("git -C '" + worktree.string() + "' rev-parse HEAD");
        head.pop_back();

        factory.addRunner("runner-1", "runner-token");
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
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        const auto socket_path = home / ".config/tarvo/tmux/tarvo.sock";
        std::system(("tmux -S '" + socket_path.string() + "' kill-server >/dev/null 2>&1").c_str());
        TempHome::TearDown();
    }

    json::object next(const std::string& type) {
        auto frame = socket->waitFor(tarvo::fake::jsonType(type), runner_test::kPatience);
        if (!frame) {
            ADD_FAILURE() << "no " << type << ": " << frame.error();
            return {};
        }
        return json::parse(frame->data).as_object();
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

TEST_F(ProveEndToEnd, AChecksJobRunsOnTheExactCommit) {
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "task.prove_checks"},
                                                              {"taskId", "T-9"},
                                                              {"jobId", "job 1"},
                                                              {"repoDir", "~/task"},
                                                              {"branch", "agent/fix"},
                                                              {"head", head},
                                                              {"base", "main"},
                                                              {"checks", "cat fix.txt\ngit rev-parse HEAD"}})));
    const auto proved = next("task.checks_proved");
    EXPECT_EQ(proved.at("jobId").as_string(), "job 1");
    EXPECT_TRUE(proved.at("ok").as_bool()) << json::serialize(proved);
    const auto& checks = proved.at("checks").as_array();
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].at("output").as_string(), "fixed");
    EXPECT_EQ(checks[1].at("output").as_string(), head);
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
