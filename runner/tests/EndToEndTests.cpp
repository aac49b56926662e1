// A running `tarvo-runner run` against the fake factory: folder, file and folder-picker requests sent
// over the runner socket, each answered by its reqId, on a real git repository in a private home folder;
// and an agent session opened, watched and ended through the same socket.
#include "Eventually.h"
#include "HookClient.h"
#include "PrivateServer.h"
#include "RunnerProgram.h"
#include "StandInClaude.h"
#include "base/ProcFiles.h"
#include "cli/Doctor.h"
#include "Support.h"
#include "testing/FakeFactory.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <cstdio>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using runner_test::run_to_end;
using runner_test::RunningRunner;
using runner_test::write_file;

void git(const fs::path& dir, const std::string& args) {
    const std::string command =
        "git -C '" + dir.string() + "' -c user.name=t -c user.email=t@e " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The runner program with these arguments after "run".
std::vector<std::string> run_command(std::vector<std::string> run_args) {
    std::vector<std::string> args = {TARVO_RUNNER_BINARY, "run"};
    args.insert(args.end(), run_args.begin(), run_args.end());
    return args;
}

class RunCommand : public runner_test::TempHome {};

// `run` given a plain http:// address of another machine (or a name that only begins like this machine's
// address) stops at once with the refusal, before it connects anywhere; it never keeps trying.
TEST_F(RunCommand, PlainTextToAnotherMachineStopsBeforeConnecting) {
    for (const char* url : {"http://192.0.2.1:8787", "http://127.0.0.1.example.com:8999"}) {
        SCOPED_TRACE(url);
        const auto exited = run_to_end({TARVO_RUNNER_BINARY, "run", "--url", url, "--token", "runner-token"},
                                       std::chrono::seconds(20));
        ASSERT_TRUE(exited) << "the runner was still running";
        EXPECT_TRUE(WIFEXITED(exited->status) && WEXITSTATUS(exited->status) != 0);
        EXPECT_NE(exited->error_output.find("is plain ws:// to another machine; use wss://"), std::string::npos)
            << exited->error_output;
    }
}

// A home so deep that the runner's sockets cannot be made there: `run` stops at once with one line that
// says so, before it connects anywhere, rather than take tasks it could open no session for.
TEST_F(RunCommand, AHomeTooLongForItsSocketsStopsBeforeConnecting) {
    const fs::path deep = home / std::string(90, 'h');
    fs::create_directories(deep);
    ::setenv("HOME", deep.c_str(), 1);
    const auto exited = runner_test::run_to_end(
        run_command({"--url", "ws://127.0.0.1:9", "--token", "runner-token", "--runner-id", "runner-1"}),
        runner_test::kPatience);
    ASSERT_TRUE(exited) << "the runner kept running";
    EXPECT_TRUE(WIFEXITED(exited->status) && WEXITSTATUS(exited->status) == 1) << "wait status " << exited->status;
    EXPECT_NE(exited->error_output.find("is too long for a socket"), std::string::npos) << exited->error_output;
    EXPECT_EQ(std::count(exited->error_output.begin(), exited->error_output.end(), '\n'), 1) << exited->error_output;
}

class EndToEnd : public runner_test::TempHome {
protected:
    tarvo::fake::FakeFactory factory;
    std::optional<RunningRunner> runner;
    std::optional<tarvo::fake::FakeSocket> socket;
    std::optional<runner_test::PrivateServer> tmux_server;
    int next = 0;

    void SetUp() override {
        TempHome::SetUp();
        // Agents start in a login shell, which sets PATH afresh; the stand-ins come first.
        ::setenv("SHELL", "/bin/sh", 1);
        write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        stand_ins();
        const auto repo = home / "proj";
        fs::create_directories(repo);
        git(repo, "init -q -b main");
        write_file(repo / "a.txt", "one\n");
        git(repo, "add -A");
        git(repo, "commit -q -m first");
        write_file(repo / "a.txt", "one\ntwo\n");
        write_file(repo / "new.txt", "fresh\n");
        write_file(home / ".ssh/id_ed25519", "secret");

        factory.addRunner("runner-1", "runner-token");
        tmux_server.emplace(home / ".config/tarvo/tmux/tarvo.sock");
        runner.emplace(run_command(run_args()), log_file());
        ASSERT_TRUE(runner->started());
        auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
        ASSERT_TRUE(connected) << connected.error();
        socket = *connected;
        auto hello = socket->waitFor(tarvo::fake::jsonType("hello"));
        ASSERT_TRUE(hello) << hello.error();
    }

    // Where the runners of the test write their output.
    fs::path log_file() const { return root / "runner.log"; }

    // A development runner, given its token on the command line.
    virtual std::vector<std::string> run_args() {
        return {"--url", factory.baseUrl(), "--token", "runner-token", "--runner-id", "runner-1"};
    }

    void TearDown() override {
        runner.reset();
        if (HasFailure()) {
            std::cerr << "the runner's log:\n"
                      << runner_test::read_file(log_file());
            if (tmux_server) std::cerr << "its panes:\n"
                                       << tmux_server->screens();
        }
        // The agent sessions outlive the runner in its tmux server, as they are meant to; the test ends it.
        if (tmux_server) EXPECT_TRUE(tmux_server->end());
        tmux_server.reset();
        TempHome::TearDown();
    }

    // The agents the runner finds when it starts.
    virtual void stand_ins() { stand_in_codex(); }

    // A Codex stand-in: it writes its conversation where Codex keeps it, prints to its terminal and echoes
    // every line typed into it; it has no app-server to ask for its plan usage. It starts on the first
    // line typed, which comes once the session is open: what a pane prints before the runner has attached
    // to it reaches a viewer through a replay, not the output stream. The conversation appears whole, by a
    // rename.
    void stand_in_codex() {
        stand_in("codex", R"([ "$1" = app-server ] && exit 1
IFS= read -r go
now=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
dir="$HOME/.codex/sessions/2026/12/16"
mkdir -p "$dir"
part="$HOME/.codex/rollout.part"
{
printf '{"timestamp":"%s","type":"session_meta","payload":{"id":"0193c5e1-7a2b-7c3d-8e4f-5a6b7c8d9e0f","timestamp":"%s","cwd":"%s"}}
' "$now" "$now" "$PWD"
printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"task_started"}}
' "$now"
printf '{"timestamp":"%s","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"hello from codex"}]}}
' "$now"
printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"task_complete","duration_ms":5}}
' "$now"
} > "$part"
mv "$part" "$dir/rollout-2026-12-16T00-00-00-0193c5e1-7a2b-7c3d-8e4f-5a6b7c8d9e0f.jsonl"
echo "codex is ready"
while IFS= read -r line; do echo "got:$line"; done)");
    }

    // Waits for the next text frame of one type that satisfies `also`.
    json::object expect(const std::string& type, const std::function<bool(const json::object&)>& also = {}) {
        auto frame = socket->waitFor(tarvo::fake::jsonType(type, also));
        if (!frame) {
            ADD_FAILURE() << "no " << type << ": " << frame.error();
            return {};
        }
        return json::parse(frame->data).as_object();
    }

    // The last prompt of the first of the session's next batches of events that holds one, or an empty
    // object when none comes; `mine` picks out the session's frames.
    json::object next_prompt(const std::function<bool(const json::object&)>& mine) {
        json::object prompt;
        for (int batch = 0; batch < 20 && prompt.empty(); ++batch) {
            auto events = expect("session.events", mine);
            if (events.empty()) break;
            for (const auto& event : events["events"].as_array())
                if (event.at("type") == "prompt") prompt = event.as_object();
        }
        return prompt;
    }

    // Opens a session whose agent waits for a line, and returns its id once it is open.
    std::string open_waiting_session() {
        const std::string id = "5a1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
        EXPECT_TRUE(socket->sendText(json::serialize(
            json::object{{"type", "session.open"}, {"id", id}, {"agent", "codex"}, {"cwd", "~"}, {"cols", 80}, {"rows", 24}})));
        const auto opened = expect("session.opened", [&](const json::object& m) {
            return m.at("session").at("id") == id.c_str();
        });
        EXPECT_FALSE(opened.empty());
        return id;
    }

    // Opens a Claude session, follows its events and lets its stand-in go on to ask for permission.
    void open_asking_session(const std::string& id) {
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{
            {"type", "session.open"}, {"id", id}, {"agent", "claude"}, {"cwd", "~"}, {"cols", 100}, {"rows", 30}})));
        ASSERT_FALSE(
            expect("session.opened", [&](const json::object& m) { return m.at("session").at("id") == id.c_str(); })
                .empty());
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.events.subscribe"}, {"id", id}})));
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{
            {"type", "session.input"}, {"id", id}, {"input", {{"type", "text"}, {"text", "go"}}}})));
    }

    // Answers the prompt with the menu's first key and expects the stand-in to say it got it.
    void answer_with_one(const std::string& id, const json::value& prompt_id) {
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{
            {"type", "session.input"}, {"id", id}, {"input", {{"type", "key"}, {"promptId", prompt_id}, {"key", "1"}}}})));
        std::string output;
        const auto answered = socket->waitFor([&](const tarvo::fake::Frame& f) {
            if (f.isText() || f.data.size() < 16) return false;
            output += f.data.substr(16);
            return output.find("answered:1") != std::string::npos;
        });
        EXPECT_TRUE(answered.has_value()) << output;
    }

    // Whether the runner's tmux server still holds the session.
    bool tmux_has(const std::string& id) {
        const auto socket_path = home / ".config/tarvo/tmux/tarvo.sock";
        const std::string command =
            "tmux -S '" + socket_path.string() + "' has-session -t 'tarvo-" + id + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Sends one request with a fresh reqId and returns the answer that carries it.
    json::object ask(const std::string& type, json::object fields) {
        const std::string id = "req-" + std::to_string(++next);
        fields["type"] = type;
        fields["reqId"] = id;
        EXPECT_TRUE(socket->sendText(json::serialize(fields)));
        auto answer = socket->waitFor([id](const tarvo::fake::Frame& frame) {
            if (!frame.isText()) return false;
            boost::system::error_code ec;
            auto value = json::parse(frame.data, ec);
            if (ec || !value.is_object()) return false;
            const auto* req = value.as_object().if_contains("reqId");
            return req && req->is_string() && req->as_string() == id;
        });
        if (!answer) {
            ADD_FAILURE() << type << ": " << answer.error();
            return {};
        }
        return json::parse(answer->data).as_object();
    }
};

std::vector<std::string> strings(const json::value& list) {
    std::vector<std::string> out;
    for (const auto& item : list.as_array()) out.emplace_back(item.as_string());
    return out;
}

TEST_F(EndToEnd, ADraftAnswersWithItsProgressAndOneDone) {
    stand_in("claude", R"(echo '{"type":"assistant","message":{"content":[{"type":"text","text":"Reading the notes."}]}}'
echo '{"type":"result","is_error":false,"result":"Draft ready."}')");
    ASSERT_TRUE(socket->sendText(R"({"type":"draft.run","id":"d-1","agent":"claude","prompt":"Write it"})"));
    const auto said = [](const char* text) {
        return [text](const json::object& m) { return m.at("id") == "d-1" && m.at("text") == text; };
    };
    EXPECT_EQ(expect("draft.progress", said("Thinking\u2026")).at("kind"), "tool");
    EXPECT_EQ(expect("draft.progress", said("Reading the notes.")).at("kind"), "text");
    const auto done = expect("draft.done");
    EXPECT_EQ(done.at("id"), "d-1");
    EXPECT_EQ(done.at("output"), "Draft ready.");
    EXPECT_TRUE(done.at("error").is_null());
}

// A child that fails before reading its input (here Codex's app-server, asked for plan usage) makes the
// runner's write to it fail; it must not end the runner, as a broken pipe's signal would.
TEST_F(EndToEnd, BrokenPipesToChildrenNeverEndTheRunner) {
    const std::optional<std::string> status = proc_files::read(runner->pid(), "status");
    ASSERT_TRUE(status) << "the runner has ended";
    std::istringstream lines(*status);
    std::optional<unsigned long long> ignored;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("SigIgn:")) ignored = std::stoull(line.substr(7), nullptr, 16);
    ASSERT_TRUE(ignored) << "no SigIgn line for the runner";
    EXPECT_NE(*ignored & (1ULL << (SIGPIPE - 1)), 0u) << "the runner takes SIGPIPE's default, which ends it";
    EXPECT_FALSE(runner->ended(std::chrono::milliseconds(0)));
}

// The runner's children that ended and were never reaped.
std::vector<pid_t> zombie_children(pid_t parent) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const std::string stat = proc_files::read(pid, "stat").value_or("");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t up = 0;
        if (fields >> state >> up && state == 'Z' && up == parent) found.push_back(pid);
    }
    return found;
}

// A Claude whose version probe leaves a program behind that clears its environment, leaves the probe's
// session and is orphaned by a double fork.
class LeavingProbe : public EndToEnd {
protected:
    fs::path left_file() const { return root / "left.pid"; }
    void stand_ins() override {
        stand_in_codex();
        stand_in("claude", "[ \"$1\" = --version ] || exit 1\n" + runner_test::leave_a_program(left_file()) + then());
    }
    // How the probe goes on once it has left its program.
    virtual std::string then() const { return "echo '2.1.0 (Claude Code)'"; }
};

// What the probe left ends with it, and the runner lives on with no child left unreaped.
TEST_F(LeavingProbe, WhatAnAgentsProbeLeftEndsWithIt) {
    ASSERT_TRUE(runner_test::eventually("the probe to leave a program", [&] {
        return !runner_test::read_file(left_file()).empty() && calls().find("claude auth status") != std::string::npos;
    }));
    const auto left = static_cast<pid_t>(std::stol(runner_test::read_file(left_file())));
    EXPECT_TRUE(runner_test::eventually("the program left to end", [&] { return runner_test::process_gone(left); }));
    if (!runner_test::process_gone(left)) ::kill(left, SIGKILL);
    EXPECT_TRUE(runner_test::eventually_seen(
        "no child of the runner unreaped", [&] { return zombie_children(runner->pid()); },
        [](const auto& zombies) { return zombies.empty(); }));
    EXPECT_FALSE(runner->ended(std::chrono::milliseconds(0)));
}

// A probe that hangs after it has left its program, and writes its own pid.
class HungLeavingProbe : public LeavingProbe {
protected:
    fs::path hung_file() const { return root / "hung.pid"; }
    std::string then() const override { return "echo $$ > '" + hung_file().string() + "'; exec sleep 300"; }
};

// A runner killed while its probe runs leaves neither the probe nor what it started running.
TEST_F(HungLeavingProbe, WhatAProbeStartedEndsWhenItsRunnerIsKilled) {
    ASSERT_TRUE(runner_test::eventually("the probe to hang", [&] { return !runner_test::read_file(hung_file()).empty(); }));
    ::kill(runner->pid(), SIGKILL);
    ASSERT_TRUE(runner->ended(runner_test::kPatience));
    for (const auto& file : {left_file(), hung_file()}) {
        const auto pid = static_cast<pid_t>(std::stol(runner_test::read_file(file)));
        EXPECT_TRUE(runner_test::eventually("the probe's program to end", [&] { return runner_test::process_gone(pid); }))
            << file;
        if (!runner_test::process_gone(pid)) ::kill(pid, SIGKILL);
    }
}

// The hello names what the machine can do, and its health is reported while connected.
TEST_F(EndToEnd, CapabilitiesAndHealthAreReported) {
    const auto frames = socket->frames();
    ASSERT_FALSE(frames.empty());
    const auto hello = json::parse(frames.front().data).as_object();
    const auto tags = strings(hello.at("capabilities"));
    const bool system_named = std::find(tags.begin(), tags.end(), "linux") != tags.end() ||
                              std::find(tags.begin(), tags.end(), "macos") != tags.end();
    EXPECT_TRUE(system_named) << hello;
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));

    // The first reading may go out before the connection is up; the next follows ten seconds later.
    const auto frame = socket->waitFor(tarvo::fake::jsonType("health"), std::chrono::seconds(30));
    ASSERT_TRUE(frame) << frame.error();
    const auto health = json::parse(frame->data).at("health").as_object();
    EXPECT_GT(health.at("memTotal").to_number<std::uint64_t>(), 0u);
    EXPECT_TRUE(health.at("agents").is_array());
}

TEST_F(EndToEnd, FolderFileAndPickerRequestsAreAnswered) {
    auto status = ask("folder.status", {{"path", "~/proj"}});
    EXPECT_EQ(status["type"], "folder.result");
    EXPECT_EQ(status["kind"], "status");
    EXPECT_EQ(status["branch"], "main");
    const auto& changes = status["files"].as_array();
    ASSERT_EQ(changes.size(), 2u) << json::serialize(status);
    EXPECT_EQ(changes[0].at("path"), "a.txt");
    EXPECT_EQ(changes[0].at("status"), "modified");
    EXPECT_EQ(changes[0].at("additions"), 1);
    EXPECT_EQ(changes[1].at("path"), "new.txt");
    EXPECT_EQ(changes[1].at("status"), "untracked");

    auto files = ask("folder.files", {{"path", "~/proj"}});
    EXPECT_EQ(files["repo"], true);
    auto paths = strings(files["paths"]);
    std::ranges::sort(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", "new.txt"}));

    auto diff = ask("folder.diff", {{"path", "~/proj"}, {"file", "a.txt"}});
    EXPECT_NE(std::string(diff["diff"].as_string()).find("+two"), std::string::npos) << json::serialize(diff);

    auto read = ask("folder.read", {{"path", "~/proj"}, {"file", "a.txt"}});
    EXPECT_EQ(read["contents"], "one\ntwo\n");
    EXPECT_EQ(read["size"], 8);

    auto climbing = ask("folder.read", {{"path", "~/proj"}, {"file", "../.ssh/id_ed25519"}});
    EXPECT_EQ(climbing["error"], "File paths can't contain `..`.");

    auto stat = ask("file.stat", {{"path", "~/proj/new.txt"}});
    EXPECT_EQ(stat["type"], "file.info");
    EXPECT_EQ(stat["exists"], true);
    EXPECT_EQ(stat["size"], 6);

    auto chunk = ask("file.read", {{"path", "~/proj/new.txt"}, {"offset", 2}, {"length", 3}});
    EXPECT_EQ(chunk["type"], "file.chunk");
    EXPECT_EQ(chunk["offset"], 2);
    EXPECT_EQ(chunk["data"], "ZXNo");  // "esh" in base64

    auto listing = ask("fs.list", {{"path", "~"}});
    EXPECT_EQ(listing["type"], "fs.listing");
    EXPECT_EQ(listing["path"], "~");
    // Keys in any order: a runner that knows a secret (its own token among them) writes what it sends anew.
    EXPECT_NE(std::ranges::find(listing["entries"].as_array(), json::value(json::object{{"name", "proj"}, {"isRepo", true}})),
              listing["entries"].as_array().end())
        << json::serialize(listing);

    auto made = ask("fs.mkdir", {{"path", "~/made"}});
    EXPECT_EQ(made["created"], "~/made");
    EXPECT_TRUE(fs::is_directory(home / "made"));

    auto secrets = ask("fs.list", {{"path", "~/.ssh"}});
    EXPECT_TRUE(secrets.contains("error")) << json::serialize(secrets);
    EXPECT_EQ(secrets["entries"].as_array().size(), 0u);
}

TEST_F(EndToEnd, CredentialFilesNeverLeaveTheMachine) {
    const std::string stores[] = {".aws/credentials", ".claude/.credentials.json", ".config/gh/hosts.yml", ".netrc",
                                  ".docker/config.json", ".local/share/keyrings/login.keyring"};
    for (const auto& store : stores) {
        SCOPED_TRACE(store);
        write_file(home / store, "token=do-not-send");
        const std::string typed = "~/" + store;
        const std::string refusal = " holds private files of this machine, so it isn't shown here.";

        auto chunk = ask("file.read", {{"path", typed}, {"offset", 0}, {"length", 100}});
        EXPECT_EQ(chunk["error"], json::value(typed + refusal)) << json::serialize(chunk);
        EXPECT_FALSE(chunk.contains("data"));
        auto stat = ask("file.stat", {{"path", typed}});
        EXPECT_EQ(stat["error"], json::value(typed + refusal)) << json::serialize(stat);
        auto read = ask("folder.read", {{"path", "~"}, {"file", store}});
        EXPECT_EQ(read["error"], json::value(store + refusal)) << json::serialize(read);
        EXPECT_EQ(json::serialize(read).find("do-not-send"), std::string::npos);

        // A link to the store inside a project is refused like the store itself.
        const std::string link = "proj/" + fs::path(store).filename().string() + "-link";
        fs::create_symlink(home / store, home / link);
        auto linked = ask("file.read", {{"path", "~/" + link}, {"offset", 0}, {"length", 100}});
        EXPECT_EQ(linked["error"], json::value("~/" + link + refusal)) << json::serialize(linked);
    }
    auto listing = ask("fs.list", {{"path", "~/.aws"}, {"hidden", true}});
    EXPECT_EQ(listing["error"], "~/.aws holds private files of this machine, so it isn't shown here.");
}

// (A short test name: the tmux socket lives under the test's home folder, and socket paths are short.)
TEST_F(EndToEnd, AgentSession) {
    const std::string id = "2f1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    const auto mine = [&](const json::object& m) {
        const auto* session = m.if_contains("session");
        const auto& holder = session ? session->as_object() : m;
        return holder.if_contains("id") && holder.at("id") == id.c_str();
    };
    ASSERT_TRUE(socket->sendText(json::serialize(
        json::object{{"type", "session.open"}, {"id", id}, {"agent", "codex"}, {"cwd", "~"}, {"cols", 100}, {"rows", 30}})));
    auto opened = expect("session.opened", mine);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened["session"].at("agent"), "codex");
    EXPECT_EQ(opened["session"].at("cwd"), "~");
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{
        {"type", "session.input"}, {"id", id}, {"input", {{"type", "text"}, {"text", "go"}}}})));

    // Terminal output arrives as binary frames: the session's 16 id bytes, then the bytes.
    std::string output;
    const auto output_has = [&](const std::string& needle) {
        output.clear();
        auto frame = socket->waitFor([&](const tarvo::fake::Frame& f) {
            if (f.isText() || f.data.size() < 16) return false;
            output += f.data.substr(16);
            return output.find(needle) != std::string::npos;
        });
        return frame.has_value();
    };
    EXPECT_TRUE(output_has("codex is ready")) << output;

    // The stand-in's conversation reaches the factory as numbered events, in order.
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.events.subscribe"}, {"id", id}})));
    std::vector<std::string> kinds;
    std::uint64_t last_seq = 0;
    for (int batch = 0; batch < 20 && std::ranges::count(kinds, "turn") < 2; ++batch) {
        auto events = expect("session.events", mine);
        if (events.empty()) break;
        EXPECT_EQ(events["epoch"].as_string().size(), 12u);
        for (const auto& event : events["events"].as_array()) {
            const auto seq = event.at("seq").to_number<std::uint64_t>();
            EXPECT_GT(seq, last_seq);
            last_seq = seq;
            kinds.emplace_back(event.at("type").as_string());
            if (kinds.back() == "assistant") {
                EXPECT_EQ(event.at("markdown"), "hello from codex");
            }
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"turn", "assistant", "turn"}));

    // Typed input reaches the agent as one paste (the stand-in reads the paste brackets as text).
    ASSERT_TRUE(socket->sendBinary(std::string(16, '\0')));  // input for no session is dropped
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{
        {"type", "session.input"}, {"id", id}, {"input", {{"type", "text"}, {"text", "ping"}}}})));
    EXPECT_TRUE(output_has("got:\x1b[200~ping\x1b[201~")) << output;

    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.kill"}, {"id", id}})));
    auto ended = expect("session.ended", [&](const json::object& m) { return m.at("end").at("id") == id.c_str(); });
    EXPECT_EQ(ended["end"].at("cause"), "killed");
}

// A task's session starts in a new worktree with the task's images fetched from the factory: the agent is
// handed the local copies, and its prompt links them instead of the factory's address.
TEST_F(EndToEnd, TaskImagesReachTheAgent) {
    // The runner's own probes call codex too, with nothing to read (its version, its plan usage). Its input
    // prompt shows it is ready for the task's words.
    stand_in("codex", R"([ "$1" = app-server ] && exit 1
echo '› '
IFS= read -r words || exit 0
printf '%s' "$words" > "$HOME/words.part"
mv "$HOME/words.part" "$HOME/words"
exec tail -f /dev/null)");
    const auto origin = root / "proj.git";
    git(root, "init -q --bare -b main '" + origin.string() + "'");
    git(home / "proj", "remote add origin 'file://" + origin.string() + "'");
    git(home / "proj", "push -q origin main");
    factory.route("GET", "/runner/images/0123abcd-shot.png", tarvo::fake::Reply::bytes(200, "PNG bytes"));
    const std::string id = "3e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{
        {"type", "session.open"},
        {"id", id},
        {"agent", "codex"},
        {"cwd", "~/proj"},
        {"cols", 80},
        {"rows", 24},
        {"prompt", "Fix the header: ![the header](/api/images/0123abcd-shot.png)"},
        {"images", json::array{"0123abcd-shot.png"}},
        {"worktree", json::object{{"name", "header"}, {"base", "main"}}},
        {"task", json::object{{"id", "task-7"}}}})));
    EXPECT_EQ(expect("task.started").at("taskId"), "task-7");
    const auto opened =
        expect("session.opened", [&](const json::object& m) { return m.at("session").at("id") == id.c_str(); });
    ASSERT_FALSE(opened.empty());

    const auto local = home / ".config/tarvo/images/task-7/0123abcd-shot.png";
    EXPECT_EQ(runner_test::read_file(local), "PNG bytes");
    // The task's words come through the agent's terminal once it is up.
    const auto words = home / "words";
    ASSERT_TRUE(runner_test::eventually("the agent's words", [&] { return fs::exists(words); }));
    EXPECT_NE(runner_test::read_file(words).find("![the header](" + local.string() + ")"), std::string::npos)
        << runner_test::read_file(words);
    EXPECT_EQ(runner_test::read_file(words).find("/api/images/"), std::string::npos) << runner_test::read_file(words);
    const auto log = runner_test::read_file(root / "calls.log");
    EXPECT_NE(log.find("--image=" + local.string()), std::string::npos) << log;
}

// A stand-in Claude asks, through its hooks and its screen, for permission to run a command; the factory
// sees the prompt with the menu's choices, answers it with a key, and the agent gets the key.
TEST_F(EndToEnd, PermissionPromptAnsweredFromTheFactory) {
    stand_in("claude", std::string(runner_test::kClaudeAsksPermission));
    const std::string id = "3e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    const auto mine = [&](const json::object& m) { return m.if_contains("id") && m.at("id") == id.c_str(); };
    open_asking_session(id);
    if (HasFatalFailure()) return;

    // The session waits on the person, with what the command would do.
    const auto waiting = expect("session.activity", [&](const json::object& m) {
        return mine(m) && m.at("activity").at("state") == "waiting";
    });
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(waiting.at("activity").at("message"), "Claude needs your permission to use Bash");
    const auto& asked = waiting.at("activity").at("question").at("permission");
    EXPECT_EQ(asked.at("tool"), "Bash");
    EXPECT_EQ(asked.at("detail"), "rm -rf build");

    const json::object prompt = next_prompt(mine);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.at("id"), "prompt-1:toolu_1");
    EXPECT_EQ(prompt.at("callId"), "toolu_1");
    EXPECT_EQ(prompt.at("text"), "Claude needs your permission to use Bash");
    EXPECT_EQ(prompt.at("options"),
              json::parse(R"([{"choice":"yes","key":"1","label":"Yes"},{"choice":"no","key":"Escape","label":"No"}])"))
        << json::serialize(prompt.at("options"));

    answer_with_one(id, prompt.at("id"));
    const auto resolved = expect("session.events", [&](const json::object& m) {
        if (!mine(m)) return false;
        for (const auto& event : m.at("events").as_array())
            if (event.at("type") == "prompt.resolved" && event.at("key") == "1") return true;
        return false;
    });
    EXPECT_FALSE(resolved.empty());
}

// Refused with No, the prompt is over: once the runner has sent its resolution, no report of the session
// carries the question any more, also when the agent then waits on the person for something else.
TEST_F(EndToEnd, ARefusedPromptLeavesNoQuestionBehind) {
    std::string script(runner_test::kClaudeAsksPermission);
    const std::string answered = "echo \"answered:$key\"\n";
    const auto at = script.find(answered);
    ASSERT_NE(at, std::string::npos);
    script.insert(at + answered.size(),
                  R"(printf '{"hook_event_name":"Notification","message":"Claude is waiting for your input","transcript_path":"%s"}' "$transcript" | "$TARVO_RUNNER" hook claude
)");
    stand_in("claude", script);
    const std::string id = "6e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    const auto mine = [&](const json::object& m) { return m.if_contains("id") && m.at("id") == id.c_str(); };
    open_asking_session(id);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(expect("session.activity", [&](const json::object& m) {
                     return mine(m) && m.at("activity").as_object().if_contains("question");
                 }).empty());
    const json::object prompt = next_prompt(mine);
    ASSERT_FALSE(prompt.empty());

    ASSERT_TRUE(socket->sendText(json::serialize(json::object{
        {"type", "session.input"}, {"id", id}, {"input", {{"type", "key"}, {"promptId", prompt.at("id")}, {"key", "Escape"}}}})));
    ASSERT_FALSE(expect("session.activity", [&](const json::object& m) {
                     return mine(m) && m.at("activity").at("message") == "Claude is waiting for your input";
                 }).empty());
    bool resolved = false;
    int after = 0;
    for (const auto& frame : socket->frames()) {
        boost::system::error_code ec;
        const auto value = frame.isText() ? json::parse(frame.data, ec) : json::value();
        if (ec || !value.is_object() || !mine(value.as_object())) continue;
        const auto& message = value.as_object();
        if (message.at("type") == "session.events")
            for (const auto& event : message.at("events").as_array())
                resolved = resolved || (event.at("type") == "prompt.resolved" && event.at("key") == "Escape");
        if (resolved && message.at("type") == "session.activity") {
            ++after;
            EXPECT_FALSE(message.at("activity").as_object().if_contains("question")) << frame.data;
        }
    }
    EXPECT_TRUE(resolved);
    EXPECT_GE(after, 1);
}

// A prompt the agent waits on outlives the runner: stopped while the prompt shows and started again, the
// runner lists the session as waiting on the same permission, shows the same prompt under the same id in
// the session's events, and an answer to it reaches the agent.
TEST_F(EndToEnd, APendingPromptSurvivesARestart) {
    stand_in("claude", std::string(runner_test::kClaudeAsksPermission));
    const std::string id = "4e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    const auto mine = [&](const json::object& m) { return m.if_contains("id") && m.at("id") == id.c_str(); };
    open_asking_session(id);
    if (HasFatalFailure()) return;
    const auto asked = next_prompt(mine);
    ASSERT_FALSE(asked.empty());

    ASSERT_EQ(::kill(runner->pid(), SIGTERM), 0);
    ASSERT_TRUE(runner->ended(runner_test::kPatience)) << "the runner kept running";
    runner.emplace(run_command(run_args()));
    auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
    ASSERT_TRUE(connected) << connected.error();
    socket = *connected;
    const auto hello = expect("hello");
    ASSERT_FALSE(hello.empty());
    const auto& listed = hello.at("sessions").as_array();
    ASSERT_EQ(listed.size(), 1u) << json::serialize(hello);
    const auto& activity = listed.at(0).at("activity");
    EXPECT_EQ(activity.at("state"), "waiting") << json::serialize(activity);
    EXPECT_EQ(activity.at("question").at("permission").at("detail"), "rm -rf build") << json::serialize(activity);

    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.events.subscribe"}, {"id", id}})));
    const auto again = next_prompt(mine);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.at("id"), asked.at("id"));
    EXPECT_EQ(again.at("options"), asked.at("options"));

    answer_with_one(id, again.at("id"));
}

// Stopped with SIGTERM, as its service manager stops it, the runner says goodbye with a close frame, takes
// its hook socket away and logs no error for an ordinary stop.
TEST_F(EndToEnd, AStopSaysGoodbyeAndLeavesNothingBehind) {
    const auto hook_socket = home / ".config/tarvo/runner-tarvo.sock";
    ASSERT_TRUE(runner_test::eventually("the hook socket", [&] { return fs::exists(fs::symlink_status(hook_socket)); }));
    ASSERT_EQ(::kill(runner->pid(), SIGTERM), 0);
    const auto closed = socket->waitClosed(runner_test::kPatience);
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_EQ(closed->by, tarvo::fake::CloseInfo::By::Peer);
    EXPECT_EQ(closed->code, 1001);
    const auto status = runner->ended(runner_test::kPatience);
    ASSERT_TRUE(status) << "the runner kept running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "ended with wait status " << *status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(hook_socket)));
    const auto log = runner_test::read_file(log_file());
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("ended with a failure"), std::string::npos) << log;
}

// An answer written that the factory never confirmed (it answers no ping here) is not lost to a stop: the
// next run of the runner sends it again after its hello.
TEST_F(EndToEnd, AnAnswerNotConfirmedBeforeAStopIsSentAfterTheNextStart) {
    const auto answer = ask("folder.read", {{"path", "~/proj"}, {"file", "a.txt"}});
    ASSERT_FALSE(answer.empty());
    const auto req = answer.at("reqId");
    ASSERT_EQ(::kill(runner->pid(), SIGTERM), 0);
    ASSERT_TRUE(runner->ended(runner_test::kPatience)) << "the runner kept running";
    runner.emplace(run_command(run_args()), log_file());
    auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
    ASSERT_TRUE(connected) << connected.error();
    socket = *connected;
    ASSERT_FALSE(expect("hello").empty());
    const auto again = expect(std::string(answer.at("type").as_string()),
                              [&](const json::object& m) { return m.if_contains("reqId") && m.at("reqId") == req; });
    EXPECT_EQ(again, answer);
    EXPECT_FALSE(fs::exists(home / ".config/tarvo/runner-tarvo.results"));
}

// Another runner taking this one's place stops it: it ends with status 0, and the agent sessions go on
// in the tmux server, where the next runner takes them back.
TEST_F(EndToEnd, Replaced) {
    const auto id = open_waiting_session();
    ASSERT_TRUE(socket->closeWith(tarvo::fake::kCloseReplaced, "replaced"));
    const auto status = runner->ended(runner_test::kPatience);
    ASSERT_TRUE(status) << "the runner kept running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(tmux_has(id));
}

// A second `run` in the same home under the same runner id ends at once, saying which runner runs there,
// whether on the same tmux socket or on another; it never connects, so the factory never sees the running
// one's id twice and never gives it the machine's next task.
TEST_F(EndToEnd, ASecondRunnerInTheSameHomeIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> more_args;
        const char* says;
    };
    const Case cases[] = {
        {"the same socket", {}, "another runner is already running in this home on tmux socket"},
        {"another socket", {"--tmux-socket", "second"}, "another runner is already running in this home as runner-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = run_args();
        args.insert(args.end(), c.more_args.begin(), c.more_args.end());
        const auto exited = runner_test::run_to_end(run_command(args), runner_test::kPatience);
        ASSERT_TRUE(exited) << "the second runner kept running";
        EXPECT_TRUE(WIFEXITED(exited->status) && WEXITSTATUS(exited->status) == 1) << "wait status " << exited->status;
        EXPECT_NE(exited->error_output.find(c.says), std::string::npos) << exited->error_output;
        EXPECT_NE(exited->error_output.find("(pid " + std::to_string(runner->pid()) + ")"), std::string::npos)
            << exited->error_output;
        EXPECT_FALSE(factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::milliseconds(0)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(home / ".config/tarvo/tmux/second.sock")));
        EXPECT_TRUE(socket->isOpen());
    }
}

// The doctor's note on a token given by hand is for a runner of this home that was given it with --token,
// as this one was, whatever name it was started by; not for another home.
TEST_F(EndToEnd, TheDoctorTellsOfATokenOnTheCommandLine) {
    EXPECT_TRUE(doctor::token_on_a_command_line(home));
    EXPECT_FALSE(doctor::token_on_a_command_line(root / "another-home"));
    runner.reset();
    EXPECT_FALSE(doctor::token_on_a_command_line(home));
    const auto renamed = bin / "box-agent";
    fs::create_symlink(TARVO_RUNNER_BINARY, renamed);
    auto args = run_command(run_args());
    args.front() = renamed.string();
    runner.emplace(args, log_file());
    ASSERT_TRUE(runner->started());
    EXPECT_TRUE(runner_test::eventually("the renamed runner to be found",
                                        [&] { return doctor::token_on_a_command_line(home); }))
        << runner_test::read_file(log_file());
}

// How many bytes wait unread in the pipe the process's standard output goes to; none when that is no pipe.
// The pipe is opened again through /proc for the count alone, and closed at once.
std::optional<int> unread_output(pid_t pid) {
    const int pipe = ::open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) return std::nullopt;
    int unread = 0;
    const bool counted = ::ioctl(pipe, FIONREAD, &unread) == 0;
    ::close(pipe);
    return counted ? std::optional(unread) : std::nullopt;
}

// The control-mode client on the socket: the tmux client started with "-C".
std::optional<pid_t> control_client(const fs::path& socket) {
    for (const pid_t pid : runner_test::processes_naming(socket)) {
        const auto arguments = proc_files::read(pid, "cmdline");
        if (arguments && arguments->find(std::string_view("\0-C\0", 4)) != std::string::npos) return pid;
    }
    return std::nullopt;
}

// The process's TCP connections as the kernel holds them, one line each: what it wrote that its peer has
// not taken yet, and what came in that it has not read. A flood held back behind a slow reader waits there
// before the runner's own backlog fills, so these tell how far a pile-up got.
std::string tcp_queues(pid_t pid) {
    std::set<std::string> sockets;
    std::error_code error;
    for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error), end; !error && fd != end;
         fd.increment(error)) {
        const std::string target = fs::read_symlink(fd->path(), error).string();
        if (target.starts_with("socket:[")) sockets.insert(target.substr(8, target.size() - 9));
    }
    std::string found;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream rows(runner_test::read_file(table));
        for (std::string row; std::getline(rows, row);) {
            std::istringstream words(row);
            const std::vector<std::string> field{std::istream_iterator<std::string>(words), {}};
            // sl, local, remote, state, tx_queue:rx_queue, tr:when, retransmits, uid, timeout, inode
            if (field.size() < 10 || !sockets.contains(field[9])) continue;
            const auto colon = field[4].find(':');
            found += "\n  " + field[1] + " to " + field[2] + ": " +
                     std::to_string(std::stoul(field[4].substr(0, colon), nullptr, 16)) + " bytes unsent or unacknowledged, " +
                     std::to_string(std::stoul(field[4].substr(colon + 1), nullptr, 16)) + " unread";
        }
    }
    return found.empty() ? " none" : found;
}

// Each process whose arguments name the socket (the server and its clients), with those arguments.
std::string processes_on(const fs::path& socket) {
    std::string found;
    for (const pid_t pid : runner_test::processes_naming(socket)) {
        std::string arguments = proc_files::read(pid, "cmdline").value_or("");
        std::ranges::replace(arguments, '\0', ' ');
        found += "\n  " + std::to_string(pid) + ": " + arguments;
    }
    return found.empty() ? " none" : found;
}

// An agent that floods its terminal while the factory reads slowly, so that its output piles up unread in
// the session's control client.
class Flooding : public EndToEnd {
protected:
    fs::path tmux_socket() const { return home / ".config/tarvo/tmux/tarvo.sock"; }

    // The session's id, once its output has piled up; `before_flood` is called with it once the session is
    // open and before the agent floods.
    std::string open_flooding_session(const std::function<void(const std::string&)>& before_flood = {}) {
        // It floods once the test says so, after the factory stalls: by a file, not by typing into its
        // terminal, which is not what these tests are about; after 30 s all the same, so that a test whose
        // cue never came still ends.
        stand_in("codex", "[ \"$1\" = app-server ] && exit 1\ni=0; until [ -e \"$HOME/go\" ] || [ $i -ge 600 ]; do sleep 0.05; i=$((i+1)); done\nexec yes flood");
        const std::string id = "6b1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
        EXPECT_TRUE(socket->sendText(json::serialize(json::object{
            {"type", "session.open"}, {"id", id}, {"agent", "codex"}, {"cwd", "~"}, {"cols", 80}, {"rows", 24}})));
        EXPECT_FALSE(
            expect("session.opened", [&](const json::object& m) { return m.at("session").at("id") == id.c_str(); })
                .empty());
        if (before_flood) before_flood(id);
        EXPECT_TRUE(socket->stall());
        write_file(home / "go", "");
        // Half of a pipe's 64 KiB that the runner holds off reading while the factory is slow: the pipe fills
        // up behind it, the client's writes wait, and the server keeps what the agent goes on writing.
        constexpr int piled_up = 32 * 1024;
        const auto unread = [&] {
            const auto client = control_client(tmux_socket());
            return client ? unread_output(*client).value_or(-1) : -1;
        };
        EXPECT_TRUE(runner_test::eventually_seen("the agent's output to pile up in its control client", unread,
                                                 [&](int bytes) { return bytes >= piled_up; }))
            << "\nthe runner's connections (hex addresses):" << tcp_queues(runner->pid())
            << "\nthe processes on the tmux socket:" << processes_on(tmux_socket()) << "\nits panes:\n"
            << runner_test::tmux_on(runner_test::tmux_program(), tmux_socket(),
                                    {"list-panes", "-a", "-F", "#{session_name} pid #{pane_pid} runs #{pane_current_command}"})
            << "\nits screen:\n"
            << runner_test::tmux_on(runner_test::tmux_program(), tmux_socket(), {"capture-pane", "-p", "-t", "tarvo-" + id})
            << "\nthe runner's log:\n"
            << runner_test::read_file(log_file());
        return id;
    }
};

// Stopped with SIGTERM, as its service manager stops it, while the factory reads slowly and an agent's
// output piles up unread in its control client: the session goes on in the tmux server, and the runner
// leaves no client attached that nobody reads, so the server still ends when it is told to.
TEST_F(Flooding, StoppedWhileHeld) {
    const auto id = open_flooding_session();

    ASSERT_EQ(::kill(runner->pid(), SIGTERM), 0);
    const auto status = runner->ended(runner_test::kPatience);
    ASSERT_TRUE(status) << "the runner kept running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "ended with wait status " << *status << "\n"
        << runner_test::read_file(log_file());
    EXPECT_TRUE(tmux_has(id));

    runner_test::tmux_on(runner_test::tmux_program(), tmux_socket(), {"kill-server"});
    EXPECT_TRUE(runner_test::eventually("the tmux server to end",
                                        [&] { return runner_test::processes_naming(tmux_socket()).empty(); }));
}

// Killed outright while an agent's output piles up unread in its control client, the runner takes the
// client with it: the session goes on in the tmux server, and the server still ends when it is told to.
TEST_F(Flooding, KilledWhileHeld) {
    const auto id = open_flooding_session();
    ASSERT_EQ(::kill(runner->pid(), SIGKILL), 0);
    ASSERT_TRUE(runner->ended(runner_test::kPatience));
    EXPECT_TRUE(runner_test::eventually("the control client to end with its runner",
                                        [&] { return !control_client(tmux_socket()); }));
    EXPECT_TRUE(tmux_has(id));
    runner_test::tmux_on(runner_test::tmux_program(), tmux_socket(), {"kill-server"});
    EXPECT_TRUE(runner_test::eventually("the tmux server to end",
                                        [&] { return runner_test::processes_naming(tmux_socket()).empty(); }));
}

// A control client that a killed runner left behind, its output unread, keeps a server told to end from
// ever ending or answering. The next runner ends that client, says so, and starts.
TEST_F(Flooding, ARunnerStartsOnAServerALeftClientHoldsUp) {
    // A client as a runner killed while it attached leaves it: nobody writes to it or reads what it gets.
    // Attached before the agent floods, it is sent the flood from its start.
    int input[2];
    int output[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    pid_t left = -1;
    open_flooding_session([&](const std::string& id) {
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, input[1], 0);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        std::vector<std::string> words{runner_test::tmux_program().string(), "-S", tmux_socket().string(), "-C",
                                       "attach-session", "-t", "tarvo-" + id};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&left, argv[0], &actions, nullptr, argv.data(), environ), 0);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(input[1]);
        ::close(output[1]);
    });
    ASSERT_GT(left, 0);
    // The agent's output piles up in the client's pipe before its reader goes, as it did for the runner.
    const auto unread = [&] {
        int bytes = 0;
        return ::ioctl(output[0], FIONREAD, &bytes) == 0 ? bytes : -1;
    };
    EXPECT_TRUE(runner_test::eventually_seen("the left client's output to pile up", unread,
                                             [](int bytes) { return bytes >= 32 * 1024; }));
    ASSERT_EQ(::kill(runner->pid(), SIGKILL), 0);
    ASSERT_TRUE(runner->ended(runner_test::kPatience));
    // Told to end while the client's pipe is full and still open, the server keeps what it could not write
    // to it and waits for the client for ever. A pipe closed first fails the server's next write instead,
    // which, as the machine's load has it, may let it drop the client and go.
    runner_test::tmux_on(runner_test::tmux_program(), tmux_socket(), {"kill-server"});
    ::close(input[0]);
    ::close(output[0]);

    const auto log = log_file();
    runner.emplace(run_command(run_args()), log);
    auto connected = factory.waitForConnection(tarvo::fake::Endpoint::Runner, runner_test::kPatience);
    EXPECT_TRUE(connected) << connected.error() << "\n" << runner_test::read_file(log);
    const bool ended = runner_test::eventually("the left client to end", [&] { return ::waitpid(left, nullptr, WNOHANG) == left; });
    EXPECT_TRUE(ended);
    if (!ended) {
        ::kill(left, SIGKILL);
        ::waitpid(left, nullptr, 0);
    }
    EXPECT_NE(runner_test::read_file(log).find("ended 1 tmux control client(s) that a stopped runner left on"),
              std::string::npos)
        << runner_test::read_file(log);
}

// A runner that its service manager started, enrolled through its settings file.
class ServiceRunner : public EndToEnd {
protected:
    std::vector<std::string> run_args() override {
        write_file(home / ".config/tarvo/runner.json",
                   json::serialize(json::object{{"url", factory.baseUrl()}, {"runnerId", "runner-1"},
                                                {"token", "runner-token"}, {"test", false}}));
        // How the service manager on a Mac names its runner; it counts on any system.
        ::setenv("XPC_SERVICE_NAME", "dev.tarvo.runner", 1);
        return {"--force"};
    }
    void TearDown() override {
        ::unsetenv("XPC_SERVICE_NAME");
        EndToEnd::TearDown();
    }
};

// A restart stops the runner with status 75 for its service manager to start it again. It answers
// nothing, drops the connection without a close frame, and leaves the agent sessions running.
TEST_F(ServiceRunner, Restart) {
    const auto id = open_waiting_session();
    ASSERT_TRUE(socket->sendText(R"({"type":"runner.restart"})"));
    const auto closed = socket->waitClosed(runner_test::kPatience);
    ASSERT_TRUE(closed) << closed.error();
    EXPECT_EQ(closed->by, tarvo::fake::CloseInfo::By::Lost);
    const auto status = runner->ended(runner_test::kPatience);
    ASSERT_TRUE(status) << "the runner kept running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 75);
    for (const auto& frame : socket->frames())
        EXPECT_EQ(frame.data.find("runner.restart_status"), std::string::npos) << frame.data;
    EXPECT_TRUE(tmux_has(id));
}

// A task's whole road through the factory, on a stand-in GitHub (a bare repository reached by file://): the
// session opens in a new worktree of a fresh clone, made with the repository's setup script; the work is
// finished, committed and pushed with the factory's token, and the task branch is on the remote.
class TaskRoad : public EndToEnd {
protected:
    fs::path bare;

    std::vector<std::string> run_args() override {
        write_file(home / ".gitconfig", "[user]\n\tname = Tester\n\temail = tester@example.com\n");
        const fs::path seed = root / "seed";
        fs::create_directories(seed);
        git(seed, "init -q -b main");
        write_file(seed / "a.txt", "a\n");
        git(seed, "add -A");
        git(seed, "commit -q -m first");
        bare = root / "remote/acme/app.git";
        fs::create_directories(bare);
        git(bare, "init -q --bare -b main");
        git(seed, "push -q '" + bare.string() + "' main");
        const std::string fetch = "file://" + (root / "remote").string() + "/{owner}/{repo}.git";
        ::setenv("TARVO_TASK_FETCH_URL", fetch.c_str(), 1);
        ::setenv("TARVO_TASK_PUSH_URL", ("file://" + bare.string()).c_str(), 1);
        factory.setSecrets("acme/app", {{"API_KEY", "key-of-acme"}});
        factory.onFrame(tarvo::fake::Endpoint::Runner, [](tarvo::fake::FakeSocket socket, const tarvo::fake::Frame& frame) {
            if (frame.isText() && frame.data.find(R"("type":"task.token_request")") != std::string::npos) {
                const auto request = json::parse(frame.data).as_object();
                socket.sendText(json::serialize(json::object{
                    {"type", "task.token"}, {"reqId", request.at("reqId")}, {"token", "ghs_road_token_0123456789"}}));
            }
        });
        return EndToEnd::run_args();
    }

    void TearDown() override {
        ::unsetenv("TARVO_TASK_FETCH_URL");
        ::unsetenv("TARVO_TASK_PUSH_URL");
        EndToEnd::TearDown();
    }

    std::string git_out(const fs::path& dir, const std::string& args) {
        const std::string command = "git -C '" + dir.string() + "' " + args + " 2>/dev/null";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        if (pipe) ::pclose(pipe);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

TEST_F(TaskRoad, StartedInItsWorktreeFinishedAndPushed) {
    const std::string id = "7e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b";
    const json::object task{{"id", "task-road"},
                            {"repo", "acme/app"},
                            {"scripts", {{"setup", R"(echo "$TARVO_BRANCH $API_KEY" > "$HOME/setup-ran")"}}}};
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.open"},
                                                              {"id", id},
                                                              {"agent", "codex"},
                                                              {"cwd", ""},
                                                              {"cols", 80},
                                                              {"rows", 24},
                                                              {"task", task},
                                                              {"worktree", {{"name", "fix"}, {"base", "main"}}}})));
    const auto opened = expect("session.opened", [&](const json::object& m) { return m.at("session").at("id") == id.c_str(); });
    ASSERT_FALSE(opened.empty());
    const std::string folder = "~/.local/share/tarvo/repos/acme/.worktrees/app/fix";
    EXPECT_EQ(opened.at("session").at("cwd"), folder.c_str());
    const auto started = expect("task.started", [](const json::object& m) { return m.at("taskId") == "task-road"; });
    EXPECT_EQ(started.at("repoDir"), "~/.local/share/tarvo/repos/acme/app");
    EXPECT_EQ(started.at("base"), "main");
    const auto progress = expect("task.progress", [](const json::object& m) { return m.at("taskId") == "task-road"; });
    EXPECT_EQ(std::string(progress.at("text").as_string()).rfind("ran the setup script", 0), 0u) << json::serialize(progress);
    EXPECT_EQ(runner_test::read_file(home / "setup-ran"), "agent/fix key-of-acme\n");

    const fs::path worktree = home / ".local/share/tarvo/repos/acme/.worktrees/app/fix";
    write_file(worktree / "page.html", "<h1>done</h1>\n");
    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "task.finish"},
                                                              {"taskId", "task-road"},
                                                              {"cwd", folder},
                                                              {"repoDir", "~/.local/share/tarvo/repos/acme/app"},
                                                              {"branch", "agent/fix"},
                                                              {"base", "main"},
                                                              {"title", "Add the page"}})));
    const auto finished = expect("task.finished", [](const json::object& m) { return m.at("taskId") == "task-road"; });
    ASSERT_EQ(finished.at("ok"), true) << json::serialize(finished);
    EXPECT_EQ(finished.at("pushed"), "app");
    const auto head = git_out(worktree, "rev-parse HEAD");
    EXPECT_EQ(finished.at("commit"), head.c_str());
    EXPECT_EQ(git_out(bare, "rev-parse --verify --quiet refs/heads/agent/fix"), head);
    EXPECT_EQ(git_out(bare, "log -1 --format=%s agent/fix"), "Add the page");

    ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.kill"}, {"id", id}})));
    expect("session.ended", [&](const json::object& m) { return m.at("end").at("id") == id.c_str(); });
}

// A task cancelled on its way: a worktree that pushed nothing, and so holds nothing the remote lacks, goes with
// its branch; one with a commit of its own stays, with a refusal that says what it holds.
TEST_F(TaskRoad, ACancelKeepsOnlyWhatIsUnpushed) {
    const struct {
        const char* name;
        const char* session;
        bool commits;
    } rows[] = {
        {"early", "8e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b", false},
        {"committed", "9e1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f1a2b", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string task_id = std::string("task-") + row.name;
        const std::string branch = std::string("agent/") + row.name;
        const std::string folder = std::string("~/.local/share/tarvo/repos/acme/.worktrees/app/") + row.name;
        const fs::path worktree = home / ".local/share/tarvo/repos/acme/.worktrees/app" / row.name;
        const fs::path clone = home / ".local/share/tarvo/repos/acme/app";
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.open"},
                                                                  {"id", row.session},
                                                                  {"agent", "codex"},
                                                                  {"cwd", ""},
                                                                  {"cols", 80},
                                                                  {"rows", 24},
                                                                  {"task", {{"id", task_id}, {"repo", "acme/app"}}},
                                                                  {"worktree", {{"name", row.name}, {"base", "main"}}}})));
        ASSERT_FALSE(expect("session.opened", [&](const json::object& m) {
                         return m.at("session").at("id") == row.session;
                     }).empty());
        std::string head;
        if (row.commits) {
            write_file(worktree / "draft.txt", "half done\n");
            git(worktree, "add -A");
            git(worktree, "commit -q -m draft");
            head = git_out(worktree, "rev-parse --short=7 HEAD");
        }
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "session.kill"}, {"id", row.session}})));
        expect("session.ended", [&](const json::object& m) { return m.at("end").at("id") == row.session; });
        ASSERT_TRUE(socket->sendText(json::serialize(json::object{{"type", "task.cleanup"},
                                                                  {"taskId", task_id},
                                                                  {"cwd", folder},
                                                                  {"repoDir", "~/.local/share/tarvo/repos/acme/app"},
                                                                  {"branch", branch},
                                                                  {"merged", false},
                                                                  {"heads", json::array{}}})));
        const auto cleaned = expect("task.cleaned", [&](const json::object& m) { return m.at("taskId") == task_id.c_str(); });
        ASSERT_FALSE(cleaned.empty());
        if (!row.commits) {
            EXPECT_EQ(cleaned.at("ok"), true) << json::serialize(cleaned);
            EXPECT_EQ(cleaned.at("branchDeleted"), true) << json::serialize(cleaned);
            EXPECT_FALSE(fs::exists(worktree));
            EXPECT_EQ(git_out(clone, "rev-parse --verify --quiet refs/heads/" + branch), "");
        } else {
            EXPECT_EQ(cleaned.at("ok"), false) << json::serialize(cleaned);
            EXPECT_EQ(cleaned.at("message"),
                      (folder + " has commits that aren't on any remote (HEAD " + head +
                       ") and there's no pull request, so it was left alone. Push them, or remove it yourself from "
                       "Worktrees.")
                          .c_str())
                << json::serialize(cleaned);
            EXPECT_TRUE(fs::exists(worktree / "draft.txt"));
            EXPECT_EQ(git_out(clone, "rev-parse --short=7 refs/heads/" + branch), head);
        }
    }
}

}  // namespace

namespace {

// Each kind of request on the hook socket of the running runner reaches the module that serves it and
// comes back with that module's answer: a tool call goes to the factory and its answer returns, a
// status-line reading and a codex hook event show in the next usage report, a secrets question is asked
// of the factory, the lock table answers. None of them is met with the answer of a kind no module serves.
class HookRequests : public EndToEnd {
protected:
    fs::path hook_socket() const { return home / ".config/tarvo/runner-tarvo.sock"; }

    // The factory's next message of `type`, answered with `reply` given its reqId.
    std::function<void()> answers(std::string type, std::function<json::object(const json::object&)> reply) {
        return [this, type = std::move(type), reply = std::move(reply)] {
            const auto asked = expect(type);
            ASSERT_FALSE(asked.empty());
            ASSERT_TRUE(socket->sendText(json::serialize(reply(asked))));
        };
    }

    // The next usage report that carries `agent`, checked by `check`.
    std::function<void()> reports_usage(std::string agent, std::function<void(const json::object&)> check) {
        return [this, agent = std::move(agent), check = std::move(check)] {
            json::object reading;
            const auto report = socket->waitFor(
                [&](const tarvo::fake::Frame& f) {
                    boost::system::error_code ec;
                    const auto value = f.isText() ? json::parse(f.data, ec) : json::value();
                    if (ec || !value.is_object() || value.at("type") != "usage") return false;
                    for (const auto& one : value.at("agents").as_array())
                        if (one.at("agent") == agent.c_str()) {
                            reading = one.as_object();
                            return true;
                        }
                    return false;
                },
                runner_test::kPatience);
            ASSERT_TRUE(report) << report.error();
            check(reading);
        };
    }

    // A codex conversation file whose last token count carries the plan's rate limits.
    void codex_rate_limits(double used_percent) {
        const auto dir = home / ".codex/sessions/2026/12/17";
        fs::create_directories(dir);
        write_file(dir / "rollout-2026-12-17T00-00-00-0193c5e1-7a2b-7c3d-8e4f-5a6b7c8d9e10.jsonl",
                   R"({"timestamp":"2026-12-17T00:00:00.000Z","type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"limit_id":"codex","primary":{"used_percent":)" +
                       std::to_string(used_percent) + R"(,"window_minutes":300}}}}
)");
    }
};

TEST_F(HookRequests, EachKindReachesItsModule) {
    ASSERT_TRUE(runner_test::eventually("the hook socket to answer",
                                        [&] { return runner_test::HookClient(hook_socket()).connected(); }));
    const std::string session = open_waiting_session();
    // Written just before the codex row, which comes first: nothing but its hook event reads it so soon.
    codex_rate_limits(42);
    const struct {
        const char* name;
        std::string request;
        // What the factory sees of the request, and how it answers, while the client waits.
        std::function<void()> factory;
        // Everything the runner writes back before it closes.
        std::string answer;
        // What follows from the request once it has been served.
        std::function<void()> then;
    } rows[] = {
        {"a codex hook event has codex's usage read again",
         R"({"session":")" + session + R"(","agent":"codex","payload":{"type":"agent-turn-complete"}})", {}, "",
         reports_usage("codex",
                       [](const json::object& reading) {
                           EXPECT_EQ(reading.at("source"), "session-file");
                           EXPECT_EQ(reading.at("windows").at(0).at("usedPercent").to_number<double>(), 42);
                       })},
        {"a tool call goes to the factory and its answer returns",
         R"({"mcp":{"session":")" + session + R"(","tool":"report_progress","args":{"note":"half way"}}})",
         answers("mcp.request",
                 [&](const json::object& asked) {
                     EXPECT_EQ(asked.at("session"), session.c_str());
                     EXPECT_EQ(asked.at("tool"), "report_progress");
                     EXPECT_EQ(asked.at("args"), json::parse(R"({"note":"half way"})"));
                     return json::object{{"type", "mcp.response"}, {"reqId", asked.at("reqId")}, {"result", {{"ok", true}}}};
                 }),
         "{\"result\":{\"ok\":true}}\n", {}},
        {"a secrets question is asked of the factory",
         R"({"secrets":{"repo":"acme/app"}})",
         answers("secrets.request",
                 [](const json::object& asked) {
                     EXPECT_EQ(asked.at("repo"), "acme/app");
                     return json::object{{"type", "secrets.reply"}, {"reqId", asked.at("reqId")}, {"values", {{"API_KEY", "s3cret-k1"}}}};
                 }),
         "{\"values\":{\"API_KEY\":\"s3cret-k1\"}}\n", {}},
        {"a status-line reading shows in the next usage report",
         R"({"usage":{"agent":"claude","rateLimits":{"five_hour":{"used_percentage":23.5,"resets_at":1748779200}},"session":null}})",
         {}, "",
         reports_usage("claude",
                       [](const json::object& reading) {
                           EXPECT_EQ(reading.at("source"), "statusline");
                           EXPECT_EQ(reading.at("windows").at(0).at("usedPercent").to_number<double>(), 23.5);
                       })},
        {"a lock is granted, and released when its client goes", R"({"lock":{"name":"db"}})", {},
         "{\"granted\":true}\n", {}},
        {"the lock table answers", R"({"locks":{}})", {}, "{\"locks\":[]}\n", {}},
        {"a request of no kind is a hook event, never answered", R"({"frobnicate":{}})", {}, "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        runner_test::HookClient client(hook_socket());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(row.request + "\n"));
        client.finish();
        if (row.factory) row.factory();
        const auto answer = client.rest();
        ASSERT_TRUE(answer) << "the runner never closed the connection";
        EXPECT_EQ(*answer, row.answer);
        EXPECT_EQ(answer->find("can't serve"), std::string::npos);
        if (row.then) row.then();
    }
}

// A lock held over the socket shows in the lock table with the process that holds it.
TEST_F(HookRequests, AHeldLockShowsInTheLockTable) {
    ASSERT_TRUE(runner_test::eventually("the hook socket to answer",
                                        [&] { return runner_test::HookClient(hook_socket()).connected(); }));
    runner_test::HookClient holder(hook_socket());
    ASSERT_TRUE(holder.send("{\"lock\":{\"name\":\"db\",\"slots\":2}}\n"));
    ASSERT_EQ(holder.line(), "{\"granted\":true}");
    runner_test::HookClient asker(hook_socket());
    ASSERT_TRUE(asker.send("{\"locks\":{}}\n"));
    const auto answer = asker.rest();
    ASSERT_TRUE(answer);
    const auto table = json::parse(*answer).at("locks").as_array();
    ASSERT_EQ(table.size(), 1u) << *answer;
    EXPECT_EQ(table[0].at("name"), "db");
    EXPECT_EQ(table[0].at("slots").to_number<std::int64_t>(), 2);
    EXPECT_EQ(table[0].at("holders").at(0).at("pid").to_number<std::int64_t>(), ::getpid()) << *answer;
}

}  // namespace
