// A running `tarvo-runner run` against the fake factory opening sessions of the stand-in agent: killed at
// each step of an open and started again, and started with its settings in its environment.
#include "Eventually.h"
#include "PrivateServer.h"
#include "RunnerProgram.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::RunningRunner;
using runner_test::write_file;

constexpr const char* kToken = "runner-token-of-the-road";

class OpeningRoad : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    std::optional<runner_test::PrivateServer> tmux_server;

    void SetUp() override {
        TempHome::SetUp();
        // Agents start in a login shell, which sets PATH afresh; the stand-in agent comes first.
        ::setenv("SHELL", "/bin/sh", 1);
        write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        fs::copy_file(TARVO_STAND_IN_AGENT, bin / "claude");
        fs::permissions(bin / "claude", fs::perms(0755));
        factory.addRunner("runner-1", kToken);
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
    }

    void TearDown() override {
        runner.reset();
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        ::unsetenv("TARVO_TEST_STOP_AT");
        TempHome::TearDown();
    }

    // Starts `tarvo-runner run` with `environment` added to this test's, and waits for its hello.
    void start(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        args.insert(args.begin(), {TARVO_RUNNER_BINARY, "run"});
        runner.emplace(args, root / "runner.log");
        for (const auto& [name, value] : environment) ::unsetenv(name.c_str());
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
    }

    std::vector<std::string> dev_runner() const {
        return {"--url", factory.baseUrl(), "--token", kToken, "--runner-id", "runner-1", "--test"};
    }

    json::object expect(const std::string& type, const std::function<bool(const json::object&)>& also = {}) {
        auto frame = socket->waitFor(tarvo::fake::jsonType(type, also), runner_test::kPatience);
        if (!frame) {
            ADD_FAILURE() << "no " << type << ": " << frame.error() << "\n" << runner_test::read_file(root / "runner.log");
            return {};
        }
        return json::parse(frame->data).as_object();
    }

    // What the session's terminal sent, until it holds `needle` or the wait is over.
    std::string output_until(const std::string& needle) {
        std::string output;
        (void)socket->waitFor(
            [&](const tarvo::fake::Frame& f) {
                if (f.isText() || f.data.size() < 16) return false;
                output += f.data.substr(16);
                return output.find(needle) != std::string::npos;
            },
            runner_test::kPatience);
        return output;
    }

    bool tmux_has(const std::string& id) {
        const std::string command = "tmux -S '" + (home / ".config/tarvo/tmux/tarvo.sock").string() +
                                    "' has-session -t 'tarvo-" + id + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    void open_claude(const std::string& id) {
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.open"},
                                                                  {"id", id},
                                                                  {"agent", "claude"},
                                                                  {"cwd", "~"},
                                                                  {"cols", 100},
                                                                  {"rows", 30},
                                                                  {"prompt", "Write the road's note"}})));
    }
};

struct Stop {
    const char* step;
    // Whether the next runner follows the session; else it ends it and reports it failed to open.
    bool followed;
};

class Killed : public OpeningRoad, public ::testing::WithParamInterface<Stop> {};

// However far an open got when its runner was killed, the next runner either follows the session fully (the
// agent gets its task, and the permission it then asks for reaches the factory) or ends it and reports it
// failed to open. Never a session left running with nothing to follow.
// (Short names: the test's name is in its home folder, and a socket's path has room for little more.)
TEST_P(Killed, AtStep) {
    const auto [step, followed] = GetParam();
    const std::string id = "6a1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    start(dev_runner(), {{"TARVO_TEST_STOP_AT", step}});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(expect("hello").empty());
    open_claude(id);
    const auto killed = runner->ended(runner_test::kPatience);
    ASSERT_TRUE(killed) << "the runner never reached " << step << "\n" << runner_test::read_file(root / "runner.log");
    EXPECT_TRUE(WIFSIGNALED(*killed) && WTERMSIG(*killed) == SIGKILL);

    start(dev_runner());
    if (HasFatalFailure()) return;
    const auto hello = expect("hello");
    ASSERT_FALSE(hello.empty());
    const auto listed = [&](const char* list) {
        for (const auto& entry : hello.at(list).as_array()) {
            const auto& holder = entry.as_object().if_contains("session") ? entry.at("session") : entry;
            if (holder.at("id") == id.c_str()) return entry.as_object();
        }
        return json::object{};
    };
    if (!followed) {
        const auto ended = listed("ended");
        ASSERT_FALSE(ended.empty()) << json::serialize(hello);
        EXPECT_TRUE(std::string(ended.at("detail").as_string()).starts_with("failed to open: ")) << json::serialize(ended);
        EXPECT_TRUE(listed("sessions").empty());
        EXPECT_FALSE(tmux_has(id));
        EXPECT_FALSE(fs::exists(home / ".config/tarvo/prompts" / (id + ".txt")));
        return;
    }
    EXPECT_FALSE(listed("sessions").empty()) << json::serialize(hello);
    const auto waiting = expect("session.activity", [&](const json::object& m) {
        return m.at("id") == id.c_str() && m.at("activity").at("state") == "waiting" &&
               m.at("activity").as_object().if_contains("question");
    });
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(waiting.at("activity").at("message"), "Claude needs your permission to use Bash");
    EXPECT_FALSE(fs::exists(home / ".config/tarvo/prompts" / (id + ".txt")));
}

INSTANTIATE_TEST_SUITE_P(Open, Killed,
                         ::testing::Values(Stop{"created", false}, Stop{"recorded", false}, Stop{"let go", true},
                                           Stop{"opened", true}, Stop{"handing", true}),
                         [](const auto& info) {
                             std::string name = info.param.step;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A runner given its settings in its environment keeps them: a session's programs see none of them, and
// the runner's token, printed in a session, reaches the factory masked.
TEST_F(OpeningRoad, SettingsStayOut) {
    start({}, {{"TARVO_URL", factory.baseUrl()},
               {"TARVO_TOKEN", kToken},
               {"TARVO_RUNNER_ID", "runner-1"},
               {"TARVO_TMUX_SOCKET", "tarvo"},
               {"TARVO_TEST", "true"},
               {"TARVO_AUTO_UPDATE", "0"}});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(expect("hello").empty());
    const std::string id = "7a1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    ASSERT_TRUE(socket->sendText(json::serialize(
        json::object{{"type", "session.open"}, {"id", id}, {"agent", "shell"}, {"cwd", "~"}, {"cols", 100}, {"rows", 30}})));
    ASSERT_FALSE(expect("session.opened").empty());
    write_file(home / "token", std::string("the token is ") + kToken + "\n");
    // Typed as keys, the session's 16 id bytes first: the plain shell takes no paste brackets.
    std::string typed;
    for (std::size_t i = 0; i < id.size(); i += id[i] == '-' ? 1 : 2)
        if (id[i] != '-') typed.push_back(static_cast<char>(std::stoi(id.substr(i, 2), nullptr, 16)));
    typed += "env | grep TARVO_; cat \"$HOME/token\"; echo ALL-\"SAID\"\r";
    ASSERT_TRUE(socket->sendBinary(typed));
    const auto output = output_until("ALL-SAID\r\n");
    EXPECT_NE(output.find("ALL-SAID\r\n"), std::string::npos) << output;
    for (const char* name : {"TARVO_URL=", "TARVO_TOKEN=", "TARVO_RUNNER_ID=", "TARVO_TMUX_SOCKET=", "TARVO_TEST=",
                             "TARVO_AUTO_UPDATE="})
        EXPECT_EQ(output.find(name), std::string::npos) << name << " in:\n" << output;
    EXPECT_NE(output.find("TARVO_SESSION_ID="), std::string::npos) << output;  // the session's own do come
    EXPECT_EQ(output.find(kToken), std::string::npos) << output;
    EXPECT_NE(output.find("the token is ***"), std::string::npos) << output;
}

}  // namespace
