#include "drafts/Draft.h"
#include "base/SecretValues.h"

#include "Eventually.h"
#include "PrivateServer.h"
#include "Sandbox.h"
#include "StandInShell.h"
#include "Support.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using protocol::inbound::DraftRun;
using runner_test::read_file;
using runner_test::write_file;

void git(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string git_output(const fs::path& dir, const std::string& args) {
    const std::string command = "git -C '" + dir.string() + "' " + args + " > '" + (dir / ".." / "out.txt").string() + "' 2>&1";
    std::system(command.c_str());
    return read_file(dir / ".." / "out.txt");
}

std::string text_of(const fs::path& file) {
    std::string text = read_file(file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

DraftRun request(std::string id, std::string agent, std::string prompt = "Summarise the project") {
    DraftRun run;
    run.id = std::move(id);
    run.agent = std::move(agent);
    run.prompt = std::move(prompt);
    return run;
}

// The draft's messages as they are queued, from the draft's thread.
class Sent {
public:
    void add(protocol::Outbound message) {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    std::vector<std::string> progress() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const auto& m : m_messages)
            if (const auto* p = std::get_if<protocol::outbound::DraftProgress>(&m.kind)) out.push_back(p->text);
        return out;
    }
    std::vector<protocol::outbound::DraftDone> done() const {
        std::lock_guard lock(m_mutex);
        std::vector<protocol::outbound::DraftDone> out;
        for (const auto& m : m_messages)
            if (const auto* d = std::get_if<protocol::outbound::DraftDone>(&m.kind)) out.push_back(*d);
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<protocol::Outbound> m_messages;
};

class DraftTest : public runner_test::TempHome {
protected:
    void SetUp() override {
        prepare();
        if (const auto missing = draft_test::sandbox_missing(); !missing.empty()) GTEST_SKIP() << missing;
    }
    void prepare() {
        TempHome::SetUp();
        runner_test::use_plain_login_shell(bin);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        fs::create_directories(root / "tmp");
    }
    void TearDown() override {
        guard.reset();
        if (thread.joinable()) thread.join();
        ::unsetenv("TMPDIR");
        TempHome::TearDown();
    }

    // Runs a draft to its end on this thread.
    protocol::outbound::DraftDone draft(DraftRun run, std::chrono::steady_clock::duration limit = drafts::kAgentLimit) {
        runner_test::run_async(drafts::run(std::move(run), running, emit(), limit));
        const auto done = sent.done();
        EXPECT_EQ(done.size(), 1u);
        return done.empty() ? protocol::outbound::DraftDone{} : done.back();
    }

    // Starts a draft on the test's I/O thread.
    void start(DraftRun run) {
        asio::co_spawn(io, drafts::run(std::move(run), running, emit()), asio::detached);
        if (!thread.joinable()) thread = std::thread([this] { io.run(); });
    }

    drafts::Emit emit() {
        return [this](protocol::Outbound message) { sent.add(std::move(message)); };
    }

    // A claude stand-in that notes where and how it ran, then says its events.
    void claude_says(const std::string& events, const std::string& after = "") {
        stand_in("claude", "pwd > '" + (root / "cwd").string() + "'\n"
                           "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + (root / "args").string() + "'\n"
                           "echo \"${TARVO_TOKEN-no token}\" > '" + (root / "env").string() + "'\n"
                           "cat <<'EOF'\n" + events + "\nEOF\n" + after);
    }

    Sent sent;
    // Before the drafts' table, whose worktree registry may wake on it.
    asio::io_context io;
    std::shared_ptr<drafts::Running> running = std::make_shared<drafts::Running>();
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard{io.get_executor()};
    std::thread thread;
};

// Drafts on a machine without bubblewrap, which need nothing of the sandbox to be refused.
class DraftWithoutSandbox : public DraftTest {
protected:
    void SetUp() override { prepare(); }
};

const std::string kAnswered =
    R"({"type":"system","subtype":"init"})" "\n"
    R"({"type":"assistant","message":{"content":[{"type":"text","text":"Looking around."},{"type":"tool_use","name":"Glob","input":{"pattern":"*.md"}}]}})" "\n"
    R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Glob","input":{"pattern":"*.md"}}]}})" "\n"
    R"({"type":"result","subtype":"success","is_error":false,"result":"It is a small project."})";

TEST_F(DraftTest, ADraftWithoutCodeRunsInAPrivateScratchFolderThatIsRemoved) {
    ::setenv("TARVO_TOKEN", "runner-secret", 1);
    claude_says(kAnswered);
    const auto done = draft(request("d1", "claude", "-p looks like an option"));
    ::unsetenv("TARVO_TOKEN");
    EXPECT_EQ(done.id, "d1");
    EXPECT_EQ(done.output, "It is a small project.");
    EXPECT_FALSE(done.error);
    EXPECT_EQ(sent.progress(), (std::vector<std::string>{"Thinking\u2026", "Looking around.", "Looking for *.md"}));
    const fs::path scratch = text_of(root / "cwd");
    EXPECT_EQ(scratch.filename(), "work");
    EXPECT_EQ(scratch.parent_path().parent_path(), fs::canonical(root / "tmp"));
    EXPECT_TRUE(scratch.parent_path().filename().string().starts_with("tarvo-d1-"));
    EXPECT_FALSE(fs::exists(scratch.parent_path()));
    EXPECT_EQ(read_file(root / "env"), "no token\n");
    const std::string args = read_file(root / "args");
    EXPECT_NE(args.find("[--tools][][--disallowedTools]"), std::string::npos) << args;
    EXPECT_TRUE(args.ends_with("[--][-p looks like an option]")) << args;
}

TEST_F(DraftTest, APlainFolderIsReadInPlaceAndKept) {
    claude_says(kAnswered);
    fs::create_directories(home / "notes");
    auto run = request("d2", "claude");
    run.folder = "~/notes";
    const auto done = draft(run);
    EXPECT_EQ(done.output, "It is a small project.");
    EXPECT_EQ(sent.progress().front(), "Reading ~/notes as it is on this machine\u2026");
    EXPECT_EQ(text_of(root / "cwd"), (home / "notes").string());
    EXPECT_TRUE(fs::exists(home / "notes"));
    EXPECT_NE(read_file(root / "args").find("[Read,Grep,Glob]"), std::string::npos);
}

TEST_F(DraftTest, ACheckoutWithAnOriginGetsAWorktreeThatIsRemovedWithItsBranch) {
    claude_says(kAnswered);
    const fs::path repo = home / "proj";
    fs::create_directories(repo);
    git(repo, "init -q -b main");
    write_file(repo / "a.txt", "one\n");
    git(repo, "add -A");
    git(repo, "commit -q -m first");
    git(repo, "remote add origin https://example.invalid/o/proj.git");
    auto run = request("5f3a9c21-77e0", "claude");
    run.folder = "~/proj";
    const auto registry = std::make_shared<worktrees::Registry>(io.get_executor());
    running = std::make_shared<drafts::Running>(registry);
    const auto done = draft(run);
    EXPECT_EQ(done.output, "It is a small project.") << done.error.value_or("");
    EXPECT_EQ(sent.progress().front(), "Fetching ~/proj\u2026");
    EXPECT_NE(text_of(root / "cwd"), repo.string());
    EXPECT_TRUE(text_of(root / "cwd").ends_with("draft-5f3a9c21")) << text_of(root / "cwd");
    EXPECT_FALSE(fs::exists(text_of(root / "cwd")));
    EXPECT_EQ(git_output(repo, "branch --list agent/draft-5f3a9c21"), "");
    EXPECT_TRUE(registry->force.load()) << "the worktree report goes out again at once";
}

TEST_F(DraftTest, FailuresEndInOneDoneWithTheirError) {
    struct Case {
        const char* name;
        std::string claude;
        DraftRun run;
        std::string error;
    };
    auto missing_folder = request("e3", "claude");
    missing_folder.folder = "~/nowhere";
    auto blank_folder = request("e4", "claude");
    blank_folder.folder = "   ";
    const std::vector<Case> cases = {
        {"an unknown agent", "", request("e1", "gemini"), "This machine doesn't know the agent gemini."},
        {"an agent drafts can't run", "", request("e2", "shell"), "Draft with AI works with Claude Code or Codex, not shell."},
        {"a folder that isn't there", "", missing_folder, "~/nowhere isn't a folder on this machine."},
        {"a blank folder and no repository", "", blank_folder, "The task names neither a folder nor a project."},
        {"an error result without text", R"(echo '{"type":"result","is_error":true}')", request("e5", "claude"),
         "Claude Code stopped with an error."},
        {"an error result", R"(echo '{"type":"result","is_error":true,"result":"Credit balance is too low"}')",
         request("e6", "claude"), "Credit balance is too low"},
        {"no answer", "echo '{\"type\":\"system\"}'", request("e7", "claude"), "Claude Code didn't answer."},
        {"a failure", "echo boom >&2; echo '  ' >&2; exit 3", request("e8", "claude"), "Claude Code stopped: boom"},
        {"a silent failure", "exit 3", request("e9", "claude"), "Claude Code stopped: no reason given"},
        {"output that isn't text", "printf '\\377\\n'", request("e10", "claude"), "the agent's output isn't UTF-8 text"},
    };
    for (const auto& c : cases) {
        stand_in("claude", c.claude);
        const auto done = runner_test::run_async([&]() -> asio::awaitable<protocol::outbound::DraftDone> {
            Sent mine;
            co_await drafts::run(c.run, running, [&mine](protocol::Outbound m) { mine.add(std::move(m)); });
            const auto all = mine.done();
            co_return all.size() == 1 ? all[0] : protocol::outbound::DraftDone{"several"};
        }());
        EXPECT_EQ(done.id, c.run.id) << c.name;
        EXPECT_FALSE(done.output) << c.name;
        EXPECT_EQ(done.error, c.error) << c.name;
    }
}

// A failure names the agent as its definition labels it, the person's own label from agents.toml included.
TEST_F(DraftTest, FailuresNameTheAgentByItsLabel) {
    write_file(home / ".config" / "tarvo" / "agents.toml", "[agents.claude]\nlabel = \"Claude at work\"\n");
    stand_in("claude", "exit 3");
    EXPECT_EQ(draft(request("l1", "claude")).error, "Claude at work stopped: no reason given");
}

TEST_F(DraftTest, AnAnswerCountsWhateverTheExitStatus) {
    stand_in("claude", R"(echo '{"type":"result","result":"the answer"}'; exit 1)");
    EXPECT_EQ(draft(request("a1", "claude")).output, "the answer");
}

TEST_F(DraftTest, KnownSecretsLeaveTheErrorText) {
    secrets::remember("hunter2");
    stand_in("claude", R"(echo '{"type":"result","is_error":true,"result":"bad key hunter2"}')");
    const auto done = draft(request("s1", "claude"));
    secrets::forget_all();
    EXPECT_EQ(done.error, "bad key ***");
}

TEST_F(DraftTest, AnIdWithASlashIsRefusedBeforeAnythingIsMade) {
    const auto done = draft(request("../../etc", "claude"));
    EXPECT_TRUE(done.error);
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

TEST_F(DraftTest, CodexAnswersThroughItsAnswerFile) {
    stand_in("codex", "while [ \"$1\" != -o ]; do shift; done\n"
                      "echo '{\"type\":\"item.completed\",\"item\":{\"type\":\"command_execution\",\"command\":\"ls\"}}'\n"
                      "echo '{\"type\":\"item.completed\",\"item\":{\"type\":\"command_execution\",\"command\":\"ls\"}}'\n"
                      "stat -c %a \"$(dirname \"$2\")\" > '" + (root / "mode").string() + "'\n"
                      "printf 'Codex says hi\\n' > \"$2\"");
    const auto done = draft(request("c1", "codex"));
    EXPECT_EQ(done.output, "Codex says hi\n");
    EXPECT_EQ(sent.progress(), (std::vector<std::string>{"Thinking\u2026", "Running `ls`"}));
    EXPECT_EQ(read_file(root / "mode"), "700\n");

    stand_in("codex", "while [ \"$1\" != -o ]; do shift; done\nprintf '  \\n' > \"$2\"");
    EXPECT_EQ(runner_test::run_async([&]() -> asio::awaitable<std::optional<std::string>> {
                  Sent mine;
                  co_await drafts::run(request("c2", "codex"), running, [&mine](protocol::Outbound m) { mine.add(std::move(m)); });
                  co_return mine.done().at(0).error;
              }()),
              "Codex didn't answer.");
}

TEST_F(DraftTest, CodexCannotReadTheSshKeysOrTheRunnersSettings) {
    write_file(home / ".ssh" / "id_ed25519", "PRIVATE KEY");
    write_file(home / ".config" / "tarvo" / "runner.json", R"({"token":"secret-token"})");
    // A link into the settings folder must not lead around the wall either.
    fs::create_directories(home / "notes");
    fs::create_directory_symlink(home / ".config" / "tarvo", home / "notes" / "linked");
    stand_in("codex", "while [ \"$1\" != -o ]; do shift; done\n"
                      "for f in \"$HOME/.ssh/id_ed25519\" \"$HOME/.config/tarvo/runner.json\" "
                      "\"$HOME/notes/linked/runner.json\"; do\n"
                      "  if cat \"$f\" >/dev/null 2>&1; then echo \"read $f\"; else echo \"hidden\"; fi\n"
                      "done > \"$2\"");
    const auto done = draft(request("walled", "codex"));
    EXPECT_EQ(done.output, "hidden\nhidden\nhidden\n") << (done.error ? *done.error : "");
    EXPECT_EQ(read_file(home / ".ssh" / "id_ed25519"), "PRIVATE KEY") << "the real files are untouched";
}

TEST_F(DraftTest, EveryDraftAgentReadsNoCredentialStoreButItsOwnSignIn) {
    const std::vector<std::string> places = {
        ".ssh/id_ed25519",       ".aws/credentials",          ".netrc",           ".config/gh/hosts.yml",
        ".docker/config.json",   ".claude/.credentials.json", ".codex/auth.json", ".config/tarvo/runner.json",
        ".config/tarvo/notes",   "notes/linked-aws/credentials", "project/README",
    };
    for (const auto& place : places)
        if (!place.starts_with("notes/")) write_file(home / place, "secret\n");
    // A link to a store must not lead around the sandbox either.
    fs::create_directories(home / "notes");
    fs::create_directory_symlink(home / ".aws", home / "notes" / "linked-aws");
    std::string reads = "read=''\nfor f in";
    for (const auto& place : places) reads += " '" + place + "'";
    reads += "; do\n  if grep -qs secret \"$HOME/$f\"; then read=\"$read$f \"; fi\ndone\n";
    stand_in("claude", reads + R"(printf '{"type":"result","result":"%s"}\n' "$read")");
    stand_in("codex", reads + "while [ \"$1\" != -o ]; do shift; done\nprintf '%s' \"$read\" > \"$2\"");
    const std::pair<const char*, const char*> rows[] = {
        {"claude", ".claude/.credentials.json project/README "},
        {"codex", ".codex/auth.json project/README "},
    };
    for (const auto& [agent, read] : rows) {
        SCOPED_TRACE(agent);
        Sent mine;
        runner_test::run_async(drafts::run(request(std::string("walled-") + agent, agent), running,
                                           [&mine](protocol::Outbound m) { mine.add(std::move(m)); }));
        const auto done = mine.done();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].output, read) << done[0].error.value_or("");
    }
    EXPECT_EQ(read_file(home / ".aws/credentials"), "secret\n") << "the real files are untouched";
}

TEST_F(DraftWithoutSandbox, ACodexDraftWithoutBubblewrapSaysWhatIsMissing) {
    ::setenv("PATH", bin.c_str(), 1);
    stand_in("codex", "echo never run");
    const auto done = draft(request("nowall", "codex"));
    ASSERT_TRUE(done.error.has_value());
    EXPECT_NE(done.error->find("install the bubblewrap package"), std::string::npos) << *done.error;
}

TEST_F(DraftWithoutSandbox, AClaudeDraftWithoutBubblewrapSaysWhatIsMissingAndRunsNothing) {
    ::setenv("PATH", bin.c_str(), 1);
    claude_says(kAnswered);
    const auto done = draft(request("nowall", "claude"));
    ASSERT_TRUE(done.error.has_value());
    EXPECT_NE(done.error->find("drafts run inside bubblewrap, which keeps the agent out of this machine's credential "
                               "stores and the runner's settings: install the bubblewrap package"),
              std::string::npos)
        << *done.error;
    EXPECT_FALSE(fs::exists(root / "args")) << "the agent never ran outside the sandbox";
}

TEST_F(DraftTest, ACancelStopsTheAgentAndASecondDraftWithTheSameIdIsRefused) {
    stand_in("claude", "echo $$ > '" + (root / "agent.pid").string() + "'\n" + runner_test::kStayUntilEnded);
    start(request("k1", "claude"));
    ASSERT_TRUE(runner_test::eventually("the agent to start", [&] { return fs::exists(root / "agent.pid"); }));
    start(request("k1", "claude"));
    // After the second draft has been turned away on the same thread.
    asio::post(io, [this] { running->cancel("k1"); });
    ASSERT_TRUE(runner_test::eventually("the draft to end", [&] { return !sent.done().empty(); }));
    const auto done = sent.done();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].error, "Cancelled.");
    const auto pid = std::stoi(read_file(root / "agent.pid"));
    EXPECT_TRUE(runner_test::eventually("the agent to be gone", [pid] {
        return read_file("/proc/" + std::to_string(pid) + "/stat").empty();
    }));
    running->cancel("k1");
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

// An agent that leaves a program behind (out of its session, its environment cleared, orphaned) and
// answers: the program ends with the draft.
TEST_F(DraftTest, WhatTheAgentStartedEndsWithTheDraft) {
    const auto pid_file = root / "left.pid";
    claude_says(kAnswered, runner_test::leave_a_program(pid_file));
    EXPECT_EQ(draft(request("l1", "claude")).output, "It is a small project.");
    const auto left = std::stoi(read_file(pid_file));
    EXPECT_TRUE(runner_test::eventually("the program the agent left to end", [left] { return runner_test::process_gone(left); }));
    if (!runner_test::process_gone(left)) ::kill(left, SIGKILL);
}

TEST_F(DraftTest, TheTimeLimitStopsTheAgent) {
    stand_in("claude", runner_test::kStayUntilEnded);
    EXPECT_EQ(draft(request("t1", "claude"), std::chrono::milliseconds(300)).error,
              "It took longer than 8 minutes, so it was stopped.");
}

}  // namespace
