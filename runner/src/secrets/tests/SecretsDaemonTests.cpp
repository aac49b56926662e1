// `tarvo-runner secrets list|pull` as a developer runs them: the built program, asking a running
// `tarvo-runner run` over its hook socket, which asks the fake factory. The values land only in the env
// file, never in what either program prints or logs.
#include "Eventually.h"
#include "RunnerProgram.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using runner_test::read_file;
using runner_test::write_file;

const std::map<std::string, std::string> kSecrets = {
    {"API_KEY", "value-one-0123456789"},
    {"DB_PASSWORD", "value-two-\"quoted\"-$HOME"},
    {"NOT A NAME", "value-three-0123456789"},
};

// Test names stay short: the hook socket lies in the test's home folder, whose path names the test, and a
// socket path has room for 107 bytes.
class SecretsDaemon : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<runner_test::RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    fs::path checkout;

    void SetUp() override {
        TempHome::SetUp();
        factory.setSecrets("acme/web", kSecrets);
        factory.addRunner("runner-1", "runner-token");
        runner.emplace(std::vector<std::string>{TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token",
                                                "runner-token", "--runner-id", "runner-1"},
                       log());
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
        ASSERT_TRUE(socket->waitFor(tarvo::fake::jsonType("hello")));
        ASSERT_TRUE(runner_test::eventually("the hook socket", [&] {
            return fs::exists(home / ".config/tarvo/runner-tarvo.sock");
        }));
        checkout = root / "web";
        fs::create_directories(checkout);
        git("init -q");
        git("remote add origin git@github.com:acme/web.git");
        write_file(checkout / ".gitignore", ".env.local\n");
    }

    void TearDown() override {
        runner.reset();
        TempHome::TearDown();
    }

    fs::path log() const { return root / "runner.log"; }

    void git(const std::string& args) {
        const std::string command = "git -C '" + checkout.string() + "' " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // `tarvo-runner secrets ...` run in the checkout, to its end.
    runner_test::Exited secrets(const std::vector<std::string>& args) {
        std::vector<std::string> command{TARVO_RUNNER_BINARY, "secrets"};
        command.insert(command.end(), args.begin(), args.end());
        auto exited = runner_test::run_to_end(std::move(command), runner_test::kPatience, checkout);
        EXPECT_TRUE(exited) << "the command was still running";
        return exited.value_or(runner_test::Exited{-1, {}, {}});
    }

    // Whether any value of the secrets shows in the text.
    static bool shows_a_value(const std::string& text) {
        for (const auto& [name, value] : kSecrets)
            if (text.find(value) != std::string::npos) return true;
        return false;
    }

    static bool succeeded(const runner_test::Exited& exited) {
        return WIFEXITED(exited.status) && WEXITSTATUS(exited.status) == 0;
    }
};

TEST_F(SecretsDaemon, ListShowsNames) {
    const auto listed = secrets({"list"});
    EXPECT_TRUE(succeeded(listed)) << listed.error_output;
    EXPECT_EQ(listed.output, "API_KEY\nDB_PASSWORD\nNOT A NAME\n");
    EXPECT_FALSE(shows_a_value(listed.output + listed.error_output));
    EXPECT_FALSE(shows_a_value(read_file(log())));
    EXPECT_FALSE(fs::exists(checkout / ".env.local"));
}

TEST_F(SecretsDaemon, PullWritesThem) {
    const auto pulled = secrets({"pull"});
    ASSERT_TRUE(succeeded(pulled)) << pulled.error_output;
    EXPECT_EQ(pulled.output, "Wrote 2 secrets from acme/web to " + (checkout / ".env.local").string() +
                                 " (mode 0600).\nLeft out 1 secret whose name can't be an environment variable's name.\n");
    const std::string file = read_file(checkout / ".env.local");
    EXPECT_NE(file.find("API_KEY=\"value-one-0123456789\"\n"), std::string::npos) << file;
    EXPECT_NE(file.find("DB_PASSWORD=\"value-two-\\\"quoted\\\"-\\$HOME\"\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("value-three"), std::string::npos) << file;
    struct stat info {};
    ASSERT_EQ(::stat((checkout / ".env.local").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(shows_a_value(pulled.output + pulled.error_output));
    EXPECT_FALSE(shows_a_value(read_file(log())));
}

TEST_F(SecretsDaemon, Refusals) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"a repository the factory doesn't know", {"list", "acme/other"}, "Unknown repository."},
        {"a repository that isn't owner/name", {"pull", "web"}, "Which repo? Give it as owner/name."},
        {"a file git doesn't ignore", {"pull", "--out", "secrets.env"}, "isn't gitignored"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto refused = secrets(row.args);
        EXPECT_FALSE(succeeded(refused));
        EXPECT_NE(refused.error_output.find(row.error), std::string::npos) << refused.error_output;
        EXPECT_EQ(refused.output, "");
    }
    EXPECT_FALSE(fs::exists(checkout / ".env.local"));
    EXPECT_FALSE(fs::exists(checkout / "secrets.env"));
    EXPECT_FALSE(shows_a_value(read_file(log())));
}

// Without the factory the runner can't ask; without the runner nobody can.
TEST_F(SecretsDaemon, NoOneToAsk) {
    ASSERT_TRUE(factory.waitForRequest("GET", "/runner/connect")) << "the first connection";
    factory.setRefusal(tarvo::fake::Endpoint::Runner, tarvo::fake::Reply::text(503, "down"));
    ASSERT_TRUE(socket->drop());
    const auto again = factory.waitForRequest("GET", "/runner/connect", runner_test::kPatience);
    ASSERT_TRUE(again) << "the runner tries again once it knows it is offline: " << again.error();
    const auto offline = secrets({"pull"});
    EXPECT_FALSE(succeeded(offline));
    EXPECT_NE(offline.error_output.find("The runner isn't connected to the factory right now."), std::string::npos)
        << offline.error_output;

    runner.reset();
    const auto alone = secrets({"list"});
    EXPECT_FALSE(succeeded(alone));
    EXPECT_NE(alone.error_output.find("connecting to the runner"), std::string::npos) << alone.error_output;
    EXPECT_FALSE(fs::exists(checkout / ".env.local"));
}

}  // namespace
