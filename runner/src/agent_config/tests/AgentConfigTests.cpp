// agents.toml: merging into the built-in agents, every refusal, and the watcher that tells the factory.
#include "NoTmux.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "Messages.h"
#include "Support.h"

#include "agent_config/AgentConfig.h"
#include "sessions/Sessions.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

using runner_test::write_file;
using Ids = std::vector<std::string>;

Ids ids(const std::vector<agents::Agent>& list) {
    Ids out;
    for (const auto& agent : list) out.push_back(agent.id);
    return out;
}

TEST(AgentsFile, MergesIntoTheBuiltIns) {
    const auto merged = agent_config::parse(R"(
[agents.claude]
args = ["--verbose"]

[agents.scribe]
label = "Scribe"
command = "scribe-cli"
args = ["--quiet"]
prompt = "flag:--message"

[agents.zeta]
command = "z"

[agents.alpha]
command = "a"
prompt = "positional"
)");
    ASSERT_TRUE(merged) << merged.error().chain();
    EXPECT_EQ(ids(*merged), (Ids{"claude", "codex", "shell", "alpha", "scribe", "zeta"}));
    const auto& claude = (*merged)[0];
    EXPECT_EQ(claude.label, "Claude Code");
    EXPECT_EQ(claude.command, "claude");
    EXPECT_EQ(claude.args, Ids{"--verbose"});
    EXPECT_TRUE(claude.integrated);
    EXPECT_EQ(claude.prompt, agents::PromptMode::positional());
    const auto& scribe = (*merged)[4];
    EXPECT_EQ(scribe, (agents::Agent{"scribe", "Scribe", "scribe-cli", {"--quiet"}, agents::PromptMode::with_flag("--message"), false}));
    const auto& zeta = (*merged)[5];
    EXPECT_EQ(zeta.label, "zeta");
    EXPECT_FALSE(agents::advertised(zeta).takesPrompt);
    EXPECT_TRUE(agents::advertised((*merged)[3]).takesPrompt);
}

TEST(AgentsFile, EmptyFilesGiveTheBuiltIns) {
    for (const char* text : {"", "# nothing\n", "[agents]\n"}) {
        const auto merged = agent_config::parse(text);
        ASSERT_TRUE(merged) << merged.error().chain();
        EXPECT_EQ(*merged, agents::builtins());
    }
}

std::string repeat(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST(AgentsFile, Refusals) {
    const std::string forty(40, 'x');
    const struct {
        const char* name;
        std::string text;
        std::string error;  // empty: accepted
    } rows[] = {
        {"id of 32", "[agents." + std::string(32, 'a') + "]\ncommand = \"x\"", ""},
        {"id of 33", "[agents." + std::string(33, 'a') + "]\ncommand = \"x\"", "agent id `" + std::string(33, 'a') + "` isn't valid: use lowercase letters, digits, `-` and `_` (up to 32)"},
        {"upper case id", "[agents.Claude]\ncommand = \"x\"", "agent id `Claude` isn't valid"},
        {"dotted id", "[agents.\"a.b\"]\ncommand = \"x\"", "agent id `a.b` isn't valid"},
        {"empty id", "[agents.\"\"]\ncommand = \"x\"", "agent id `` isn't valid"},
        {"flag with nothing", "[agents.a]\ncommand = \"x\"\nprompt = \"flag:\"",
         "[agents.a] prompt: `flag:` should be \"positional\", \"none\" or \"flag:--name\""},
        {"flag without dash", "[agents.a]\ncommand = \"x\"\nprompt = \"flag:message\"", "[agents.a] prompt"},
        {"flag with a space", "[agents.a]\ncommand = \"x\"\nprompt = \"flag:--a b\"", "[agents.a] prompt"},
        {"flag with a wide space", "[agents.a]\ncommand = \"x\"\nprompt = \"flag:--a\u3000b\"", "[agents.a] prompt"},
        {"upper case mode", "[agents.a]\ncommand = \"x\"\nprompt = \"Positional\"", "[agents.a] prompt"},
        {"short flag", "[agents.a]\ncommand = \"x\"\nprompt = \"flag:-m\"", ""},
        {"label of 40", "[agents.a]\ncommand = \"x\"\nlabel = \"" + forty + "\"", ""},
        {"label of 40 wide characters", "[agents.a]\ncommand = \"x\"\nlabel = \"" + repeat("é", 40) + "\"", ""},
        {"label of 41 wide characters", "[agents.a]\ncommand = \"x\"\nlabel = \"" + repeat("é", 41) + "\"", "label must be"},
        {"label of 41", "[agents.a]\ncommand = \"x\"\nlabel = \"" + forty + "y\"", "[agents.a] label must be 1–40 characters"},
        {"blank label", "[agents.claude]\nlabel = \"   \"", "[agents.claude] label must be 1–40 characters"},
        {"blank command", "[agents.codex]\ncommand = \" \"", "[agents.codex] command can't be empty"},
        {"NUL in command", "[agents.a]\ncommand = \"x\\u0000y\"", "[agents.a] command can't be empty"},
        {"new agent without command", "[agents.a]\nlabel = \"A\"", "[agents.a] needs a command"},
        {"unknown entry key", "[agents.a]\ncommand = \"x\"\nmodel = \"m\"", "unknown key `model` in [agents.a] at line 3"},
        {"unknown top key", "agent = 1", "unknown key `agent` in the top level at line 1"},
        {"agents not a table", "agents = []", "invalid type for `agents`"},
        {"args not strings", "[agents.a]\ncommand = \"x\"\nargs = [1]", "invalid type for `args` at line 3"},
        {"label not a string", "[agents.a]\ncommand = \"x\"\nlabel = 3", "invalid type for `label` at line 3"},
        {"syntax", "[agents.a\ncommand = \"x\"", "at line 1"},
        {"repeated key", "[agents.a]\ncommand = \"x\"\ncommand = \"y\"", "at line 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto merged = agent_config::parse(row.text);
        if (row.error.empty()) {
            EXPECT_TRUE(merged) << merged.error().chain();
            continue;
        }
        ASSERT_FALSE(merged);
        EXPECT_NE(merged.error().chain().find(row.error), std::string::npos) << merged.error().chain();
    }
}

class AgentsFileOnDisk : public runner_test::TempHome {
protected:
    fs::path file() const { return home / ".config/tarvo/agents.toml"; }
};

TEST_F(AgentsFileOnDisk, MissingFileIsSilent) {
    runner_test::LogCapture log;
    EXPECT_EQ(agent_config::load(), agents::builtins());
    EXPECT_EQ(log.text(), "");
    ::unsetenv("HOME");
    EXPECT_EQ(agent_config::load(), agents::builtins());
    EXPECT_FALSE(agent_config::path());
}

TEST_F(AgentsFileOnDisk, OneBadEntrySpoilsTheWholeFile) {
    write_file(file(), "[agents.good]\ncommand = \"g\"\n[agents.Bad]\ncommand = \"b\"\n");
    runner_test::LogCapture log;
    EXPECT_EQ(agent_config::load(), agents::builtins());
    EXPECT_FALSE(agent_config::find("good"));
    EXPECT_NE(log.text().find("warning ignoring " + file().string() + ": agent id `Bad` isn't valid"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find(". Using the built-in agents."), std::string::npos);
}

TEST_F(AgentsFileOnDisk, InvalidTextIsUnreadable) {
    write_file(file(), "[agents.a]\ncommand = \"\xff\"\n");
    runner_test::LogCapture log;
    EXPECT_EQ(agent_config::load(), agents::builtins());
    EXPECT_NE(log.text().find(": reading it: "), std::string::npos) << log.text();
}

TEST_F(AgentsFileOnDisk, EveryLookupReadsTheFileAgain) {
    EXPECT_FALSE(agent_config::find("scribe"));
    write_file(file(), "[agents.scribe]\ncommand = \"scribe-cli\"\n");
    const auto found = agent_config::find("scribe");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->command, "scribe-cli");
    EXPECT_FALSE(found->integrated);
    EXPECT_FALSE(agent_config::find("Scribe"));
}

TEST_F(AgentsFileOnDisk, StampFollowsTimeAndSize) {
    EXPECT_FALSE(agent_config::stamp(file()));
    write_file(file(), "# a");
    const auto first = agent_config::stamp(file());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 3u);
    fs::last_write_time(file(), fs::last_write_time(file()) + std::chrono::seconds(5));
    EXPECT_NE(agent_config::stamp(file()), first);
}

// The watcher on a real event loop, its messages collected by a stand-in outbound channel.
class AgentsWatcher : public AgentsFileOnDisk {
protected:
    void SetUp() override {
        AgentsFileOnDisk::SetUp();
        outbox = std::make_shared<runner_test::Calls>([this](protocol::Outbound m) {
            std::lock_guard lock(mutex);
            messages.push_back(std::move(m));
        });
    }
    void TearDown() override {
        io.stop();
        if (loop.joinable()) loop.join();
        AgentsFileOnDisk::TearDown();
    }
    void watch() {
        boost::asio::co_spawn(io, agent_config::watch(outbox, std::chrono::milliseconds(20)), boost::asio::detached);
        loop = std::thread([this] { io.run(); });
    }
    std::vector<Ids> sent() {
        std::lock_guard lock(mutex);
        std::vector<Ids> out;
        for (const auto& m : messages)
            if (const auto* agents = runner_test::message_as<protocol::outbound::Agents>(m)) {
                Ids list;
                for (const auto& agent : agents->agents) list.push_back(agent.id);
                out.push_back(list);
            }
        return out;
    }
    ::testing::AssertionResult sent_count(std::size_t count) {
        return runner_test::eventually_seen("the watcher's messages", [&] { return sent(); },
                                            [&](const auto& seen) { return seen.size() == count; });
    }
    // Puts a new version in place in one step, its time `seconds` ahead: the watcher sees one change.
    void replace(const std::string& text) {
        const auto part = home / "agents.toml.part";
        fs::create_directories(file().parent_path());
        write_file(part, text);
        fs::last_write_time(part, fs::file_time_type::clock::now() + std::chrono::seconds(++ahead));
        fs::rename(part, file());
    }

    int ahead = 0;
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};
    std::thread loop;
    std::mutex mutex;
    std::vector<protocol::Outbound> messages;
    std::shared_ptr<runner_test::Calls> outbox;
};

TEST_F(AgentsWatcher, SendsEveryChangeButNotTheStart) {
    replace("[agents.initial]\ncommand = \"s\"\n");
    watch();
    // Once the watcher has taken its first look, the next version is its first change.
    int version = 0;
    ASSERT_TRUE(runner_test::eventually_seen(
        "a first change",
        [&] {
            replace("[agents.v" + std::to_string(++version) + "]\ncommand = \"s\"\n");
            return sent();
        },
        [](const auto& seen) { return !seen.empty(); }));
    // The last version put in place is the last one told; after it nothing is pending.
    const auto last = "v" + std::to_string(version);
    ASSERT_TRUE(runner_test::eventually_seen("the last version told", [&] { return sent(); }, [&](const auto& seen) {
        return seen.back().back() == last;
    }));
    for (const auto& list : sent()) EXPECT_EQ(std::count(list.begin(), list.end(), "initial"), 0);
    const auto count = sent().size();
    // The same text with a new time still counts; an invalid file tells the built-ins; so does deleting it.
    replace("[agents.v" + std::to_string(version) + "]\ncommand = \"s\"\n");
    ASSERT_TRUE(sent_count(count + 1));
    EXPECT_EQ(sent().back(), (Ids{"claude", "codex", "shell", "v" + std::to_string(version)}));
    replace("[agents.Bad]\n");
    ASSERT_TRUE(sent_count(count + 2));
    EXPECT_EQ(sent().back(), (Ids{"claude", "codex", "shell"}));
    fs::remove(file());
    ASSERT_TRUE(sent_count(count + 3));
    EXPECT_EQ(sent().back(), (Ids{"claude", "codex", "shell"}));
}

}  // namespace
