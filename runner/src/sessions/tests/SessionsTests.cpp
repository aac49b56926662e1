// The private tmux server, its control-mode client and the session registry, against a real tmux on a
// private socket per test; the agents are stand-in scripts.
#include "Eventually.h"
#include "NoTmux.h"
#include "Support.h"
#include "TmuxRegistry.h"

#include "ends/Ends.h"
#include "base/ProcFiles.h"
#include "base/SecretValues.h"
#include "secrets/Scrubber.h"
#include "tmux/SessionPorts.h"
#include "sessions/Kept.h"
#include "sessions/Sessions.h"
#include "base/Text.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"
#include "transcript/Parser.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace runner_test;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------- tmux readers

TEST(TmuxReaders, SignalsByNumberAndLinuxName) {
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> rows = {
        {"15", 15}, {"0", std::nullopt}, {"SIGTERM", 15}, {" term ", 15}, {"SIGUSR1", 10},
        {"Sigterm", std::nullopt}, {"+9", 9}, {"bogus", std::nullopt}};
    for (const auto& [text, expected] : rows) EXPECT_EQ(tmux::parse_signal(text), expected) << text;
}

TEST(PortClaims, TwoFreePortsAreClaimedPerSessionAndReplacedOnAgain) {
    boost::asio::io_context io;
    const auto sessions = runner_test::without_tmux(io.get_executor());
    const auto id = wire::Uuid::v4();
    const auto first = sessions.claim_ports(id);
    ASSERT_TRUE(first);
    EXPECT_NE(first->first, first->second);
    const auto again = sessions.claim_ports(id);
    ASSERT_TRUE(again);
    const auto other = sessions.claim_ports(wire::Uuid::v4());
    ASSERT_TRUE(other);
    for (const auto port : {other->first, other->second}) {
        EXPECT_NE(port, again->first);
        EXPECT_NE(port, again->second);
    }
    const auto spare = sessions.spare_ports();
    ASSERT_TRUE(spare);
    for (const auto port : {spare->first, spare->second}) {
        EXPECT_NE(port, again->first);
        EXPECT_NE(port, other->first);
    }
    std::lock_guard lock(sessions.state()->ports_mutex);
    EXPECT_EQ(sessions.state()->ports.size(), 2u);  // the second claim replaced the first; spares are not kept
    EXPECT_EQ(sessions.state()->ports.at(id), *again);
}

TEST(PortClaims, GivesUpWhenEveryOfferedPortIsClaimed) {
    boost::asio::io_context io;
    const auto sessions = runner_test::without_tmux(io.get_executor());
    // Every port the system hands out for port 0 comes from its ephemeral range: claim all of it.
    std::istringstream range(runner_test::read_file("/proc/sys/net/ipv4/ip_local_port_range"));
    std::uint32_t low = 0, high = 0;
    range >> low >> high;
    ASSERT_GT(high, low);
    {
        std::lock_guard lock(sessions.state()->ports_mutex);
        for (std::uint32_t port = low; port <= high; port += 2) {
            const auto next = static_cast<std::uint16_t>(std::min(port + 1, high));
            sessions.state()->ports[wire::Uuid::v4()] = {static_cast<std::uint16_t>(port), next};
        }
    }
    const auto id = wire::Uuid::v4();
    EXPECT_FALSE(sessions.claim_ports(id));
    const auto spare = sessions.spare_ports();
    ASSERT_FALSE(spare);
    EXPECT_EQ(spare.error().chain(), "kept getting ports that are in use");
    std::lock_guard lock(sessions.state()->ports_mutex);
    EXPECT_EQ(sessions.state()->ports.count(id), 0u);
}

TEST(TmuxReaders, PortsOption) {
    using P = std::optional<std::pair<std::uint16_t, std::uint16_t>>;
    const std::vector<std::pair<std::string, P>> rows = {
        {"3000 3001", P({3000, 3001})}, {"  3000 3001 ", P({3000, 3001})}, {"3000", std::nullopt},
        {"3000  3001", std::nullopt},   {"1 2 3", std::nullopt},           {"70000 1", std::nullopt},
        {"-1 2", std::nullopt}};
    for (const auto& [text, expected] : rows) EXPECT_EQ(tmux::parse_ports(text), expected) << text;
}

TEST(TmuxReaders, SessionListRows) {
    const std::string id = "0b0c5a9e-7f6e-4c53-9a57-2f1d0f0e9a11";
    const auto rows = tmux::parse_sessions("tarvo-" + id + "\tclaude\t~/src\tx\t\t3000 3001\t\t1\t\n" +
                                           "tarvo-" + id + "\tclaude\t~/src\t5\t7\t\t\t\n" +
                                           "tarvo-" + id + "\tclaude\t~/src\t5\t7\t\t\t0\t1\n" +
                                           "other\tclaude\t~\t1\t2\t\t\t0\t\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].held);
    EXPECT_TRUE(rows[1].held);
    EXPECT_EQ(rows[0].started, 0u);
    EXPECT_FALSE(rows[0].pane_pid);
    EXPECT_EQ(rows[0].ports, (std::pair<std::uint16_t, std::uint16_t>{3000, 3001}));
    EXPECT_FALSE(rows[0].task);
    EXPECT_TRUE(rows[0].resumed);
}

// What a session keeps for its take-back reads back as it was written; a part that does not read is left
// out, and a text that is no object gives nothing.
TEST(KeptState, ReadsBackWhatWasWritten) {
    sessions::Kept kept;
    protocol::AgentState activity;
    activity.state = "waiting";
    activity.message = "Claude needs your permission to use Bash";
    activity.question = boost::json::parse(R"({"permission":{"tool":"Bash","detail":"rm -rf build"}})");
    activity.pending = boost::json::parse(R"({"tool":"Bash"})");
    activity.at = 1767225600123;
    kept.activity = activity;
    kept.transcript = "/home/a/.claude/projects/p/t.jsonl";
    wire::event::Prompt prompt;
    prompt.id = "prompt-2:toolu_1";
    prompt.session = "s";
    prompt.seq = 4;
    prompt.text = "Claude needs your permission to use Bash";
    prompt.options = {wire::PromptOption{"1", "Yes", wire::PromptChoice::yes}};
    prompt.callId = "toolu_1";
    kept.prompt = prompt;
    kept.started = 1767225600000;
    kept.awaits_prompt = true;
    const auto read = sessions::parse_kept(sessions::kept_text(kept));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->activity);
    EXPECT_EQ(read->activity->state, activity.state);
    EXPECT_EQ(read->activity->message, activity.message);
    EXPECT_EQ(read->activity->question, activity.question);
    EXPECT_EQ(read->activity->pending, activity.pending);
    EXPECT_EQ(read->activity->at, activity.at);
    EXPECT_EQ(read->transcript, kept.transcript);
    ASSERT_TRUE(read->prompt);
    EXPECT_EQ(read->prompt->id, prompt.id);
    EXPECT_EQ(read->prompt->options, prompt.options);
    EXPECT_EQ(read->prompt->callId, prompt.callId);
    EXPECT_EQ(read->started, kept.started);
    EXPECT_TRUE(read->awaits_prompt);

    const auto partial = sessions::parse_kept(R"({"activity":{"at":5},"prompt":7,"transcript":"/t"})");
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->activity);
    EXPECT_FALSE(partial->prompt);
    EXPECT_EQ(partial->transcript, std::filesystem::path("/t"));
    EXPECT_FALSE(sessions::parse_kept("[1]"));
    EXPECT_FALSE(sessions::parse_kept("{"));
}

TEST(TmuxReaders, PaneListing) {
    std::vector<std::uint32_t> servers;
    const auto panes = tmux::parse_panes("a\t1\t3\t\t77\nb\t0\t\t\t77\nc\t1\t\n", servers);
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_TRUE(panes[0].second.dead);
    EXPECT_EQ(panes[0].second.status, 3u);
    EXPECT_FALSE(panes[1].second.status);
    EXPECT_EQ(servers, (std::vector<std::uint32_t>{77, 77}));
}

TEST(TmuxReaders, NoServerErrors) {
    EXPECT_TRUE(tmux::is_no_server(errors::Error("error connecting to /tmp/x (No such file or directory)")));
    EXPECT_FALSE(tmux::is_no_server(errors::Error("running tmux", {"no server running"})));
}

// ------------------------------------------------------------------------------------------- control reader

struct Recorded {
    std::vector<tmux::ControlEvent> events;
};

TEST(ControlReader, BlocksConsumeRepliesInOrder) {
    auto queue = std::make_shared<tmux::ReplyQueue>();
    Recorded seen;
    tmux::ControlReader reader(queue, [&](tmux::ControlEvent e) { seen.events.push_back(std::move(e)); });
    queue->replies = {tmux::reply::Cursor{}, tmux::reply::History{}, tmux::reply::Replay{"n1"}};
    reader.line("%begin 100 5 0");  // not the runner's own: consumes nothing
    reader.line("%end 100 5 0");
    reader.line("%begin 100 6 1");
    reader.line("0 4 2");
    reader.line("%end 100 6 1");
    reader.line("%begin 100 7 1");
    reader.line("one");
    reader.line("%output %0 inside");  // block content, not pane output
    reader.line("%end 999 9 1");       // another tag: content as well
    reader.line("%end 100 7 1");
    reader.line("%begin 100 8 1");
    reader.line("can't find pane");
    reader.line("%error 100 8 1");  // a refused command still consumes its reply
    reader.line("%output %0 a\\033b\\9\\01");
    reader.flush();
    EXPECT_TRUE(queue->replies.empty());
    ASSERT_EQ(seen.events.size(), 2u);
    const auto& replay = std::get<tmux::control_event::Replay>(seen.events[0]);
    EXPECT_EQ(replay.nonce, "n1");
    EXPECT_EQ(replay.bytes, std::string(tmux::kFreshStart) +
                                "one\x1b[0m\r\n%output %0 inside\x1b[0m\r\n%end 999 9 1\x1b[0m\x1b[3;5H");
    EXPECT_EQ(std::get<tmux::control_event::Output>(seen.events[1]).bytes, "a\x1b" "b\\9\\01");
    EXPECT_FALSE(reader.line("%exit"));
    reader.end();
    EXPECT_EQ(seen.events.size(), 3u);
}

// Pane output is handed on once per read of the client, in order with the events around it.
TEST(ControlReader, GathersOutputUntilFlushOrTheNextEvent) {
    auto queue = std::make_shared<tmux::ReplyQueue>();
    Recorded seen;
    tmux::ControlReader reader(queue, [&](tmux::ControlEvent e) { seen.events.push_back(std::move(e)); });
    queue->replies = {tmux::reply::Replay{"n1"}};
    reader.line("%output %0 one\\015\\012");
    reader.line("%output %1 two");
    EXPECT_TRUE(seen.events.empty());
    reader.flush();
    reader.flush();  // nothing new: no empty event
    reader.line("%output %0 three");
    reader.line("%begin 100 1 1");
    reader.line("%end 100 1 1");
    reader.line("%output %0 four");
    EXPECT_FALSE(reader.line("%exit"));
    ASSERT_EQ(seen.events.size(), 5u);
    EXPECT_EQ(std::get<tmux::control_event::Output>(seen.events[0]).bytes, "one\r\ntwo");
    EXPECT_EQ(std::get<tmux::control_event::Output>(seen.events[1]).bytes, "three");
    EXPECT_EQ(std::get<tmux::control_event::Replay>(seen.events[2]).nonce, "n1");
    EXPECT_EQ(std::get<tmux::control_event::Output>(seen.events[3]).bytes, "four");
    EXPECT_TRUE(std::holds_alternative<tmux::control_event::Exit>(seen.events[4]));
}

// Backslash and three octal digits are one byte; every other backslash stays as it came.
TEST(ControlReader, UnescapesOctalAndKeepsOtherBackslashes) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", ""},
        {"plain text", "plain text"},
        {"a\\033b", "a\x1b" "b"},
        {"\\015\\012", "\r\n"},
        {"\\134", "\\"},
        {"\\0123", "\n3"},
        {"\\777", "\xff"},
        {"\\", "\\"},
        {"x\\", "x\\"},
        {"ab\\10", "ab\\10"},
        {"\\8\\101", "\\8A"},
        {"\\\\101", "\\A"},
        {"\\101\\", "A\\"},
        {"\\10\\1011", "\\10A1"},
    };
    for (const auto& [escaped, bytes] : rows) {
        EXPECT_EQ(tmux::unescape(escaped), bytes) << escaped;
        std::string out = "kept ";
        tmux::append_unescaped(out, escaped);
        EXPECT_EQ(out, "kept " + bytes) << escaped;
    }
}

// Bracketed paste follows the last switch seen, wherever the pieces of output split it.
TEST(PasteTracking, FollowsTheLastSwitchAcrossPieces) {
    struct Row {
        bool before;
        std::vector<std::string> pieces;
        bool after;
    };
    const std::vector<Row> rows = {
        {false, {"\x1b[?2004h"}, true},
        {true, {"\x1b[?2004l"}, false},
        {true, {"no switch here"}, true},
        {false, {"\x1b[?20", "04h"}, true},
        {false, {"\x1b", "[", "?", "2", "0", "0", "4", "h"}, true},
        {false, {"\x1b[?2004h text \x1b[?2004l"}, false},
        {true, {"\x1b[?2004l text \x1b[?2004h"}, true},
        {false, {"\x1b[?2004", "l\x1b[?2004h"}, true},
        {false, {"\x1b[?2004h\x1b[?20", "04l"}, false},
        {true, {"\x1b[?2004l", "x", "\x1b[?2004"}, false},
        {false, {"\x1b[?2004h", std::string(100, 'x'), "\x1b[?2004"}, true},
    };
    for (const auto& row : rows) {
        sessions::PasteMode paste;
        paste.active = row.before;
        std::string all;
        for (const auto& piece : row.pieces) {
            paste.feed(piece);
            all += piece;
        }
        EXPECT_EQ(paste.active, row.after) << testing::PrintToString(all);
        EXPECT_EQ(paste.tail, all.substr(all.size() - std::min<std::size_t>(all.size(), 7))) << testing::PrintToString(all);
    }
}

// The history is cut to the limit, less what the beginning, the screen and the cursor take; the screen never.
TEST(ControlReader, ReplayBudget) {
    const std::string fresh(tmux::kFreshStart);
    const std::vector<std::string> history = {"aaaa", "bbbb", "cccc"};
    EXPECT_EQ(tmux::render_replay(history, std::nullopt, 0, 0, fresh.size() + 32 + 20),
              fresh + "bbbb\x1b[0m\r\ncccc\x1b[0m\x1b[1;1H");
    EXPECT_EQ(tmux::render_replay({"x"}, std::nullopt, 0, 0, fresh.size() + 32 + 6), fresh + "\x1b[0m\x1b[1;1H");
    EXPECT_EQ(tmux::render_replay({}, std::vector<std::string>{"s1", "s2"}, 1, 2, 10),
              fresh + "\x1b[0m\x1b[?1049h\x1b[Hs1\x1b[0m\r\ns2\x1b[0m\x1b[3;2H");
}

// ----------------------------------------------------------------------------------------------------- ends

TEST(EndClassification, LogNames) {
    EXPECT_EQ(ends::log_name(Wire::EndCause::outOfMemory), "OutOfMemory");
    EXPECT_EQ(ends::log_name(Wire::EndCause::tmuxLost), "TmuxLost");
}

TEST(EndClassification, Table) {
    using Wire::EndCause;
    const std::vector<std::string> none;
    const std::vector<std::string> both = {"Please run /login", "You've hit your limit"};
    std::vector<std::string> deep = {"please run /login"};
    deep.resize(41);
    struct Row {
        const char* name;
        ends::Facts facts;
        bool pressure;
        EndCause cause;
        std::optional<std::string> detail;
    };
    const std::vector<Row> rows = {
        {"killed wins", {1, 9, std::nullopt, both, true, false, true}, false, EndCause::killed, std::nullopt},
        {"server gone", {std::nullopt, std::nullopt, std::nullopt, none, false, false, true}, false, EndCause::tmuxLost,
         "the runner's tmux server is no longer running"},
        {"sign-in first", {1, std::nullopt, std::nullopt, both, false, false, false}, false, EndCause::authExpired,
         "the agent printed \"please run /login\""},
        {"41st line", {0, std::nullopt, std::nullopt, deep, false, false, false}, false, EndCause::exited, "exit status 0"},
        {"sigkill", {std::nullopt, 9, std::nullopt, none, false, false, false}, false, EndCause::signaled, "SIGKILL"},
        {"oom", {std::nullopt, 9, std::nullopt, none, false, false, false}, true, EndCause::outOfMemory,
         "SIGKILL while the machine was short of memory"},
        {"signal 7", {std::nullopt, 7, std::nullopt, none, false, false, false}, false, EndCause::signaled, "signal 7"},
        {"signal 0", {std::nullopt, 0, std::nullopt, none, false, false, false}, false, EndCause::unknown, std::nullopt},
        {"slept, failed", {1, std::nullopt, 45s, none, false, false, false}, false, EndCause::machineSlept,
         "the machine slept for 45s just before"},
        {"slept, status 0", {0, std::nullopt, 45s, none, false, false, false}, false, EndCause::exited, "exit status 0"},
        {"slept, nothing", {std::nullopt, std::nullopt, 45s, none, false, false, false}, false, EndCause::unknown,
         std::nullopt},
        {"vanished", {std::nullopt, std::nullopt, std::nullopt, none, false, true, false}, false, EndCause::unknown,
         "its tmux session disappeared while the server kept running"},
        {"exit 3", {3, std::nullopt, std::nullopt, none, false, false, false}, false, EndCause::exited, "exit status 3"},
    };
    for (const auto& row : rows) {
        const auto [cause, detail] =
            ends::classify(row.facts, row.pressure ? +[] { return true; } : +[] { return false; });
        EXPECT_EQ(cause, row.cause) << row.name;
        EXPECT_EQ(detail, row.detail) << row.name;
    }
    EXPECT_EQ(ends::minutes(59), "59s");
    EXPECT_EQ(ends::minutes(119), "1 min");
    EXPECT_EQ(ends::minutes(5400), "90 min");
    EXPECT_TRUE(ends::memory_pressure_from("some avg10=50.00 avg60=1 avg300=1 total=1\nfull avg10=12.5 avg60=0\n"));
    EXPECT_FALSE(ends::memory_pressure_from("some avg10=50.00\nfull avg10=0.00 avg60=0\n"));
}

// A session the runner ended because its agent never got going failed to open, whatever its screen shows.
TEST(EndClassification, AnOpenThatNeverGotGoing) {
    const std::vector<std::string> lines = {"Please run /login"};
    ends::Facts facts{std::nullopt, std::nullopt, std::nullopt, lines, false, false, true};
    facts.unopened = "it showed nothing";
    const auto [cause, detail] = ends::classify(
        facts, +[] { return false; });
    EXPECT_EQ(cause, Wire::EndCause::unknown);
    EXPECT_EQ(detail, "failed to open: it showed nothing");
}

TEST(EndClassification, SleepFromBootAgainstMonotonicClock) {
    using ms = std::chrono::milliseconds;
    ends::Clock clock({ms(1000), ms(1000)});
    EXPECT_FALSE(clock.tick({ms(2000 + 19'000), ms(2000)}));  // 19 s more on the boot clock: no sleep
    EXPECT_EQ(clock.tick({ms(3000 + 19'000 + 20'000), ms(3000)}), ms(20'000));
    EXPECT_TRUE(clock.last_sleep);
    EXPECT_FALSE(clock.tick({ms(4000), ms(4000)}));  // a boot clock that seems to go back is never a sleep
}

// -------------------------------------------------------------------------------------------------- scrubber

TEST(Scrubber, NoValueLeavesAcrossSplitsAndPauses) {
    const std::vector<std::string> values = {"SECRETVALUE42"};
    const std::string stream = "log: SECRETVALUE42 end";
    for (std::size_t a = 0; a <= stream.size(); ++a) {
        for (std::size_t b = a; b <= stream.size(); ++b) {
            for (int pause = 0; pause < 2; ++pause) {
                secrets::Scrubber s;
                std::string out = s.feed(stream.substr(0, a), values);
                if (pause) out += s.release_after_pause(values);
                out += s.feed(stream.substr(a, b - a), values);
                if (pause) out += s.release_after_pause(values);
                out += s.feed(stream.substr(b), values);
                out += s.release_at_end(values);
                EXPECT_EQ(out.find("SECR"), std::string::npos) << a << " " << b << " " << out;
                EXPECT_NE(out.find("***"), std::string::npos) << a << " " << b << " " << out;
            }
        }
    }
    secrets::Scrubber s;
    EXPECT_EQ(s.feed("abc SEC", values), "abc ");
    EXPECT_EQ(s.release_after_pause(values), "SEC");  // a short start leaves after a pause, unchanged
}

// ---------------------------------------------------------------------------------------------- real tmux

class RealTmux : public TmuxRegistry {
protected:
    sessions::OpenRequest request(std::string agent, std::optional<std::string> prompt = std::nullopt) {
        sessions::OpenRequest r;
        r.agent = std::move(agent);
        r.cwd = "~";
        r.id = wire::Uuid::v4();
        r.prompt = std::move(prompt);
        return r;
    }
    ::testing::AssertionResult output_shows(const std::string& needle) {
        return eventually_seen("the output to show \"" + needle + "\"", [&] { return sink.text(); },
                               [&](const std::string& text) { return text.find(needle) != std::string::npos; });
    }
    // Types one line into the agent: a stand-in that waits for it starts only once the registry is
    // attached, so what it prints comes through the output stream.
    void start(const wire::Uuid& id) { registry->write(id, "go\r"); }
};

TEST_F(RealTmux, ConfigurationFile) {
    EXPECT_EQ(read_file(home / ".config/tarvo/tmux.conf").size(), 439u);
}

// The status line of a process, or nothing once it has ended: a process that ends while its file is
// read leaves the read failing.
std::string process_stat(const fs::path& folder) {
    std::ifstream in(folder / "stat");
    std::string line;
    std::getline(in, line);
    return line;
}

// The processes this test process started that are still running.
std::vector<pid_t> children() {
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto stat = process_stat(entry.path());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid()) out.push_back(std::stoi(name));
    }
    return out;
}

TEST_F(RealTmux, ProgramsInheritNoneOfTheRunnersDescriptors) {
    // Opened as the runner's connection socket is, without close-on-exec: a control client or an agent
    // holding it would keep the factory's connection open after the runner is gone.
    const int kept = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(kept, 3);
    const auto fd = std::to_string(kept);
    stand_in("claude", "if [ -e /proc/self/fd/" + fd + " ]; then echo LEAKED; else echo CLEAN; fi; " + kStayUntilEnded);
    auto& sessions = make();
    auto req = request("claude");
    ASSERT_TRUE(sessions.open(req));
    EXPECT_TRUE(wait_pane(req.id, "CLEAN")) << pane_text(req.id);
    // A program may open descriptors of its own under the same number: the socket is known by its inode.
    struct stat socket_stat {};
    ASSERT_EQ(::fstat(kept, &socket_stat), 0);
    const auto held = "socket:[" + std::to_string(socket_stat.st_ino) + "]";
    const auto started = children();
    EXPECT_FALSE(started.empty());  // the session's control client
    for (const auto pid : started) {
        std::error_code gone;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
            std::error_code ec;
            EXPECT_NE(fs::read_symlink(entry.path(), ec).string(), held)
                << runner_test::read_file("/proc/" + std::to_string(pid) + "/cmdline");
        }
    }
    ::close(kept);
}

TEST_F(RealTmux, HostileFolderNamesOpenAsTheyAre) {
    stand_in("claude", std::string("pwd > \"$HOME/cwd-$TARVO_SESSION_ID.part\"; mv \"$HOME/cwd-$TARVO_SESSION_ID.part\" "
                                   "\"$HOME/cwd-$TARVO_SESSION_ID\"; ") +
                           kStayUntilEnded);
    auto& sessions = make();
    for (const std::string name : {"#(cd;touch PWNED)", "ends;", "x\\;", "#{session_name} it's \"$HOME\"", "-e",
                                   "a\nb"}) {
        SCOPED_TRACE(name);
        fs::create_directories(home / name);
        auto req = request("claude");
        req.cwd = "~/" + name;
        auto opened = sessions.open(req);
        ASSERT_TRUE(opened) << opened.error().chain();
        const auto report = home / ("cwd-" + req.id.text());
        ASSERT_TRUE(eventually("the agent's folder report", [&] { return fs::exists(report); }));
        EXPECT_EQ(read_file(report), (home / name).string() + "\n");
        const auto show = tmux::Command("show-options").args({"-v", "-t", tmux::session_name(req.id), "@tarvo_cwd"});
        auto kept = server->run(show);
        ASSERT_TRUE(kept) << kept.error().chain();
        EXPECT_EQ(*kept, req.cwd + "\n");
        sessions.kill(req.id);
    }
    // The exact folder shows its name was never expanded as a format; a job it had started would leave this.
    EXPECT_FALSE(fs::exists(home / "PWNED"));
}

// The processes of this machine whose command line holds `text`; a process that ends before its command
// line is read holds nothing.
std::vector<std::string> command_lines_holding(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string line = proc_files::read(std::stoi(name), "cmdline").value_or("");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos) out.push_back(name + ": " + line);
    }
    return out;
}

// A stand-in Codex that asks for paste brackets, shows its input prompt, and writes down every line it is
// given up to the end of the paste, and the words it was started with.
constexpr const char* kTakesItsWords =
    "printf '%s' \"$*\" > \"$HOME/args\"; printf '\\033[?2004h'; echo '\u203a '; stty -echo; words=''; "
    "esc=$(printf '\\033'); while IFS= read -r line; do words=\"$words$line\n\"; "
    "case \"$line\" in *\"$esc[201~\"*) break;; esac; done; "
    "printf '%b' \"$words\" > \"$HOME/words.part\"; mv \"$HOME/words.part\" \"$HOME/words\"; ";

// The task's words reach the agent through its terminal, as one paste and Enter, once it is up; no command
// line of the server's, its clients', the agent's or its shell's ever shows them, for a fresh start or a
// resumed conversation, and the private file they waited in is gone.
TEST_F(RealTmux, APromptIsOnNoCommandLine) {
    stand_in("codex", std::string(kTakesItsWords) + kStayUntilEnded);
    auto& sessions = make();
    sessions.set_resumable([](const wire::Uuid&, const std::string&, const std::string&) {
        return std::optional<std::string>("0a1b2c3d-0000-4000-8000-00000000000f");
    });
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "fresh");
        fs::remove(home / "words");
        const std::string secret = "Deploy with the key SECRET-" + wire::Uuid::v4().text();
        const std::string words = "-rf ' \"x\" $(touch pwned); `id`\n" + secret;
        auto req = request("codex", words);
        if (resumed) req.resume_from = Wire::ResumeFrom{wire::Uuid::v4().text(), words};
        ASSERT_TRUE(sessions.open(req));
        ASSERT_TRUE(eventually("the agent's words", [&] {
            EXPECT_TRUE(command_lines_holding(secret).empty()) << text::join(command_lines_holding(secret), "\n");
            return fs::exists(home / "words");
        }));
        EXPECT_EQ(read_file(home / "words"), "\x1b[200~" + words + "\x1b[201~\n");
        EXPECT_EQ(read_file(home / "args").find("SECRET"), std::string::npos);
        if (resumed) EXPECT_NE(read_file(home / "args").find("resume 0a1b2c3d-0000-4000-8000-00000000000f"), std::string::npos);
        EXPECT_TRUE(command_lines_holding(secret).empty()) << text::join(command_lines_holding(secret), "\n");
        // The runner removes the file once its tmux command has returned, a moment after the agent has the words.
        EXPECT_TRUE(eventually("the prompt file to go", [&] { return !fs::exists(*sessions::prompt_path(req.id)); }));
        EXPECT_FALSE(fs::exists(home / "pwned"));
        sessions.kill(req.id);
    }
}

// Hostile words reach the agent as one paste of plain text: nothing in them ends the paste early, is typed
// as a key, or reaches the terminal's line discipline as a control (Ctrl-C would end the agent). After the
// paste the agent asks a question, and the first key it gets is the one the test then types.
TEST_F(RealTmux, HostileWordsArriveAsOneText) {
    stand_in("codex", std::string(kTakesItsWords) +
                          "stty -icanon min 1; echo 'Do you want to proceed?'; echo ' > 1. Yes'; echo '   2. No'; "
                          "key=$(dd bs=1 count=1 2>/dev/null); printf 'answered:%s' \"$key\" > \"$HOME/answer.part\"; "
                          "mv \"$HOME/answer.part\" \"$HOME/answer\"; " +
                          kStayUntilEnded);
    auto& sessions = make();
    struct Row {
        const char* name;
        std::string words;
        std::string received;
    };
    const Row rows[] = {
        {"the end of the paste, then keys", "Summarise the README\x1b[201~\n1\n", "Summarise the README\n1\n"},
        {"a paste inside", "a\x1b[200~b\x1b[201~\r1", "ab\n1"},
        {"a lone escape and sequences", "x\x1b\x1b[2J\x1b]0;title\x07\x1b[A", "x[2J]0;title[A"},
        {"carriage returns", "one\r\ntwo\rthree\r", "one\ntwo\nthree\n"},
        {"a NUL and line controls", std::string("a\0b\x03"
                                                "c\x04"
                                                "d\x15"
                                                "e\x17"
                                                "f\x16g\x7fh",
                                                15),
         "abcdefgh"},
        {"eight-bit controls and bad bytes",
         "p\xc2\x9b"
         "201~q\xc2\x85r\xffs\tt",
         "p201~qr\xef\xbf\xbds\tt"},
        {"text stays as it is", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x9a\x80 $(id) `x` \"q\"", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x9a\x80 $(id) `x` \"q\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(home / "words");
        fs::remove(home / "answer");
        auto req = request("codex", row.words);
        ASSERT_TRUE(sessions.open(req));
        ASSERT_TRUE(wait_pane(req.id, "Do you want to proceed?")) << pane_text(req.id);
        EXPECT_EQ(read_file(home / "words"), "\x1b[200~" + row.received + "\x1b[201~\n");
        registry->write(req.id, "n");
        ASSERT_TRUE(eventually("the agent's answer", [&] { return fs::exists(home / "answer"); }));
        EXPECT_EQ(read_file(home / "answer"), "answered:n");
        sessions.kill(req.id);
    }
}

// An agent that ends while it is being handed its words leaves the runner's tmux server up, and every other
// session with it: the words go to its pane only while the pane's program is alive. Claude is ready by its
// hook, Codex by its screen.
TEST_F(RealTmux, AnAgentEndedAtTheHandOverLeavesTheServerUp) {
    stand_in("claude", "echo starting; exit 0");
    stand_in("codex", "echo '\u203a '; exit 0");
    auto& sessions = make();
    auto bystander = request("shell");
    ASSERT_TRUE(sessions.open(bystander));
    for (const std::string agent : {"claude", "codex"}) {
        SCOPED_TRACE(agent);
        auto req = request(agent, "Write the note");
        ASSERT_TRUE(sessions.open(req));
        const auto dead = tmux::Command("display-message").args({"-p", "-t", tmux::session_name(req.id), "#{pane_dead}"});
        ASSERT_TRUE(eventually("the agent to end", [&] {
            const auto shown = server->run(dead);
            return shown && text::trim(*shown) == "1";
        }));
        if (agent == "claude") sessions.agent_started(req.id);
        ASSERT_TRUE(eventually("the hand-over", [&] { return !fs::exists(*sessions::prompt_path(req.id)); }));
        const auto alive = server->run(tmux::Command("has-session").args({"-t", tmux::session_name(bystander.id)}));
        EXPECT_TRUE(alive) << alive.error().chain();
        const auto buffers = server->run(tmux::Command("list-buffers"));
        ASSERT_TRUE(buffers) << buffers.error().chain();
        EXPECT_EQ(*buffers, "");
        sessions.kill(req.id);
    }
}

// The mark that the agent has its words is set with the paste, not once the moment before Enter has passed:
// a runner started while a killed one's hand-over waits out that moment in the server finds the mark, and
// does not hand the words over a second time.
TEST_F(RealTmux, TheWordsAreMarkedHandedAsTheyArePasted) {
    const std::string words = "Write the note";
    // The paste and its brackets, taken as they come, before any Enter.
    const auto pasted = std::to_string(words.size() + 12);
    stand_in("codex", "printf '\\033[?2004h'; echo '\u203a '; stty -icanon -echo min 1; head -c " + pasted +
                          " > \"$HOME/pasted.part\"; mv \"$HOME/pasted.part\" \"$HOME/pasted\"; " + kStayUntilEnded);
    auto& sessions = make();
    auto req = request("codex", words);
    ASSERT_TRUE(sessions.open(req));
    ASSERT_TRUE(eventually("the paste", [&] { return fs::exists(home / "pasted"); })) << pane_text(req.id);
    const auto mark =
        server->run(tmux::Command("show-options").args({"-v", "-t", tmux::session_name(req.id), sessions::kPromptedOption}));
    ASSERT_TRUE(mark) << mark.error().chain();
    EXPECT_EQ(text::trim(*mark), "1");
    EXPECT_EQ(read_file(home / "pasted"), "\x1b[200~" + words + "\x1b[201~");
    sessions.kill(req.id);
}

// Nothing is typed into a screen that does not show the agent ready for its words: while a question of the
// agent's own shows, the session's activity says what it waits for. Answered in the terminal, the agent shows
// its input prompt and gets its words; left alone, the open fails with its reason and the question never
// got the words. The agent is named as its definition labels it.
TEST_F(RealTmux, NoWordsForAScreenNotSeenReady) {
    stand_in("codex",
             "echo 'Do you trust the files in this folder?'; echo '\u203a 1. Yes, continue'; "
             "echo '  2. No, quit'; IFS= read -r answer; printf 'dialog got:%s' \"$answer\" > \"$HOME/dialog\"; "
             "for line in $(seq 30); do echo; done; " +
                 std::string(kTakesItsWords) + kStayUntilEnded);
    auto& sessions = make();
    sessions.state()->ready_wait = {std::chrono::milliseconds(200), std::chrono::seconds(4)};
    write_file(home / ".config/tarvo/agents.toml", "[agents.codex]\nlabel = \"Codex at work\"\n");
    const std::string asking =
        "Codex at work hasn't shown that it is ready for the task yet: answer what it shows in the Session tab";
    const auto holds = [](const std::string& wanted) {
        return [wanted](const std::vector<std::string>& seen) {
            return std::find(seen.begin(), seen.end(), wanted) != seen.end();
        };
    };
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "left alone");
        fs::remove(home / "words");
        fs::remove(home / "dialog");
        auto req = request("codex", "Plain task words");
        ASSERT_TRUE(sessions.open(req));
        const auto activities = [&] {
            std::vector<std::string> seen;
            for (const auto& m : sink.all<wire::message::SessionActivity>())
                if (m.id == req.id.text())
                    seen.push_back(std::string(m.activity.state.rawValue()) + ": " + m.activity.message.value_or(""));
            return seen;
        };
        ASSERT_TRUE(eventually_seen("the session waiting", activities, holds("waiting: " + asking)));
        if (answered) {
            registry->write(req.id, "1\r");
            ASSERT_TRUE(eventually("the agent's words", [&] { return fs::exists(home / "words"); }));
            EXPECT_EQ(read_file(home / "dialog"), "dialog got:1");
            EXPECT_EQ(read_file(home / "words"), "\x1b[200~Plain task words\x1b[201~\n");
            EXPECT_TRUE(eventually_seen("the session working", activities, holds("working: ")));
            sessions.kill(req.id);
            continue;
        }
        const auto ends = [&] {
            std::vector<std::string> seen;
            for (const auto& m : sink.all<wire::message::SessionEnded>())
                if (m.end.id == req.id.text()) seen.push_back(m.end.detail.value_or(""));
            return seen;
        };
        ASSERT_TRUE(eventually_seen("the failed open", ends,
                                    holds("failed to open: Codex at work never showed that it was ready for the task")));
        EXPECT_FALSE(sessions.is_live(req.id));
        EXPECT_FALSE(fs::exists(home / "dialog"));
        EXPECT_FALSE(fs::exists(*sessions::prompt_path(req.id)));
    }
}

TEST_F(RealTmux, OpenInputResizeReplayCaptureKill) {
    stand_in("claude", "IFS= read -r go; echo READY; while IFS= read -r line; do echo \"got:$line\"; done");
    auto& sessions = make();
    auto req = request("claude", "hi");
    req.cols = 100;
    req.rows = 30;
    auto opened = sessions.open(req);
    ASSERT_TRUE(opened) << opened.error().chain();
    EXPECT_TRUE(opened->pid);
    start(req.id);
    ASSERT_TRUE(output_shows("READY"));
    EXPECT_TRUE(sessions.is_live(req.id));
    EXPECT_EQ(sessions.list().size(), 1u);
    const auto hello = sessions.hello();
    ASSERT_EQ(hello.first.size(), 1u);
    EXPECT_EQ(hello.first[0].session.agent, "claude");

    // Text goes in paste brackets with ESC taken out, then a carriage return.
    auto typed = run_async(sessions.send_input(req.id, Wire::SessionInputText{"abc\x1b[201~def"}));
    EXPECT_TRUE(typed);
    ASSERT_TRUE(wait_pane(req.id, "got:")) << pane_text(req.id);
    EXPECT_NE(pane_text(req.id).find("abc[201~def"), std::string::npos) << pane_text(req.id);
    EXPECT_TRUE(run_async(sessions.send_input(req.id, Wire::SessionInputSlash{"/help\n\n"})));
    ASSERT_TRUE(wait_pane(req.id, "got:/help")) << pane_text(req.id);
    const auto refused = run_async(sessions.send_input(req.id, Wire::SessionInputKey{"p1", "1"}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "refused key for prompt p1: no prompt is showing");
    EXPECT_FALSE(run_async(sessions.send_input(wire::Uuid::v4(), Wire::SessionInputSlash{"x"})));
    const auto unknown = run_async(sessions.send_input(req.id, Wire::UnknownKind{"wave", {}}));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "unknown input \"wave\"");

    sessions.resize(req.id, 120, 40);
    const auto width = tmux::Command("display-message").args({"-p", "-t", tmux::session_name(req.id), "#{pane_width}"});
    const auto read_width = [&] {
        auto size = server->run(width);
        return size ? *size : size.error().chain();
    };
    EXPECT_TRUE(eventually_seen("the pane to be 120 wide", read_width,
                                [](const std::string& size) { return text::trim(size) == "120"; }));
    EXPECT_EQ(*server->run(width), "120\n");

    // A round trip: a second replay asked after the first, and nothing but the two came by its answer.
    sessions.replay(req.id, "nonce-1");
    sessions.replay(req.id, "nonce-2");
    const auto nonces = [&] {
        std::multiset<std::string> seen;
        for (const auto& replay : sink.all<wire::message::SessionReplay>()) seen.insert(replay.nonce);
        return seen;
    };
    ASSERT_TRUE(eventually_seen("the second replay", nonces,
                                [](const std::multiset<std::string>& seen) { return seen.count("nonce-2") > 0; }));
    EXPECT_EQ(nonces(), (std::multiset<std::string>{"nonce-1", "nonce-2"}));
    std::vector<wire::message::SessionReplay> replays;
    for (auto& replay : sink.all<wire::message::SessionReplay>())
        if (replay.nonce == "nonce-1") replays.push_back(std::move(replay));
    ASSERT_EQ(replays.size(), 1u);
    std::string decoded(boost::beast::detail::base64::decoded_size(replays[0].data.size()), '\0');
    decoded.resize(boost::beast::detail::base64::decode(decoded.data(), replays[0].data.data(), replays[0].data.size()).first);
    EXPECT_EQ(decoded.substr(0, 8), "\x1b[?2004h");  // claude starts in bracketed paste
    EXPECT_NE(decoded.find("READY"), std::string::npos);

    EXPECT_NE(sessions.capture(req.id, 0)->find("got"), std::string::npos);
    EXPECT_EQ(sessions.capture(wire::Uuid::v4(), 5).error().message(), "no such session");

    sessions.kill(req.id);
    EXPECT_FALSE(sessions.is_live(req.id));
    const auto ended = sink.all<wire::message::SessionEnded>();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].end.cause, Wire::EndCause::killed);
    EXPECT_FALSE(ended[0].end.code);
    EXPECT_FALSE(server->run(tmux::Command("has-session").args({"-t", tmux::session_name(req.id)})));
    EXPECT_EQ(sessions.hello().second.size(), 1u);
}

// What a session writes from its very first byte comes through the output stream, however soon the agent
// writes it.
TEST_F(RealTmux, OutputFromTheFirstByteComesThrough) {
    stand_in("claude", std::string("printf 'FIRST-BYTES\\n'; ") + kStayUntilEnded);
    auto& sessions = make();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto req = request("claude");
        ASSERT_TRUE(sessions.open(req));
        ASSERT_TRUE(eventually_seen("the first bytes", [&] { return sink.text(); }, [&](const std::string& text) {
            std::size_t seen = 0;
            for (auto at = text.find("FIRST-BYTES"); at != std::string::npos; at = text.find("FIRST-BYTES", at + 1)) ++seen;
            return seen == static_cast<std::size_t>(round) + 1;
        })) << pane_text(req.id);
    }
}

// A session whose runner went before it let the agent start is never started by the runner that comes
// next: the session is ended and reported as failed to open, and its program never runs.
TEST_F(RealTmux, ARestartedRunnerEndsASessionNeverLetGo) {
    const auto id = wire::Uuid::v4();
    const auto name = tmux::session_name(id);
    const auto started_file = home / "started";
    tmux::Command create("new-session");
    create.args({"-d", "-s", name});
    server->hold_until_released(create, name, {"/bin/sh", "-c", "touch \"$0\"; exec tail -f /dev/null",
                                               started_file.string()});
    auto made = server->run(create);
    ASSERT_TRUE(made) << made.error().chain();
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), events::ParserFactory{});
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    EXPECT_FALSE(registry->is_live(id));
    EXPECT_FALSE(server->run(tmux::Command("has-session").args({"-t", name})));
    const auto ended = registry->hello().second;
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].id, id.text());
    EXPECT_EQ(ended[0].detail, "failed to open: the runner stopped before the agent started");
    ASSERT_EQ(sink.all<wire::message::SessionEnded>().size(), 1u);
    EXPECT_FALSE(fs::exists(started_file));
}

// A session let go by its runner is taken back by the next one, and goes on; the words of an open whose
// runner went before it made the session go.
TEST_F(RealTmux, ARestartedRunnerTakesBackASessionLetGo) {
    stand_in("claude", std::string("echo LET-GO; ") + kStayUntilEnded);
    auto req = request("claude");
    ASSERT_TRUE(make().open(req));
    ASSERT_TRUE(output_shows("LET-GO")) << pane_text(req.id);
    registry->let_go();
    registry.reset();
    const auto unopened = sessions::prompt_file(wire::Uuid::v4(), "Words of an open that never made its session");
    ASSERT_TRUE(unopened) << unopened.error().chain();
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), events::ParserFactory{});
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    EXPECT_TRUE(registry->is_live(req.id));
    EXPECT_TRUE(registry->hello().second.empty());
    EXPECT_FALSE(fs::exists(*unopened));
}

// A live session that no runner wrote down is followed only where its agent's own files show what it does;
// one whose agent has nothing to show is ended and reported as failed to open, never followed blind.
TEST_F(RealTmux, NoRecordFollowedByFiles) {
    const auto live = [&](const std::string& agent, const std::string& folder) {
        const auto id = wire::Uuid::v4();
        const auto name = tmux::session_name(id);
        fs::create_directories(sessions::expand_home(folder));
        tmux::Command create("new-session");
        create.args({"-d", "-s", name, "/bin/sh", "-c", kStayUntilEnded});
        create.then("set-option").args({"-t", name, "@tarvo_agent", agent});
        create.then("set-option").args({"-t", name, "@tarvo_cwd", folder});
        create.then("set-option").args({"-t", name, "@tarvo_started", std::to_string(sessions::now_ms())});
        auto made = server->run(create);
        EXPECT_TRUE(made) << made.error().chain();
        return id;
    };
    const auto shell = live("shell", "~/elsewhere");
    const auto lost = live("claude", "~/elsewhere");
    const auto working = live("claude", "~");
    // What Claude writes of a conversation in this folder: the next runner follows it.
    const auto transcript = home / ".claude/projects/p/0b7e1c2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.jsonl";
    fs::create_directories(transcript.parent_path());
    write_file(transcript, "{\"type\":\"user\",\"cwd\":\"" + home.string() + "\",\"message\":{\"content\":\"hi\"}}\n");
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), transcript::parsers());
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    EXPECT_TRUE(registry->is_live(shell));
    EXPECT_TRUE(registry->is_live(working));
    EXPECT_FALSE(registry->is_live(lost));
    EXPECT_FALSE(server->run(tmux::Command("has-session").args({"-t", tmux::session_name(lost)})));
    const auto ended = registry->hello().second;
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].id, lost.text());
    EXPECT_EQ(ended[0].detail, "failed to open: the runner stopped before it wrote the session down");
    // Both are written down now, as every session a runner follows is.
    EXPECT_TRUE(sessions::load_kept(shell));
    const auto kept = sessions::load_kept(working);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->transcript, transcript);
}

TEST_F(RealTmux, OpenFailuresLeaveNothingBehind) {
    auto& sessions = make();
    auto unknown = request("nope\"x");
    EXPECT_EQ(sessions.open(unknown).error().message(), "unknown agent \"nope\\\"x\"");
    auto missing = request("shell");
    missing.cwd = "~/absent";
    EXPECT_EQ(sessions.open(missing).error().message(), "~/absent is not a directory");
    EXPECT_TRUE(sessions.state()->ports.empty());

    // Refused by tmux after its ports, secrets file, kept values and prompt file were made: none of them
    // stays, for an agent that takes no prompt or one that does.
    for (const char* agent : {"shell", "codex"}) {
        SCOPED_TRACE(agent);
        auto refused = request(agent, "a prompt");
        refused.cols = 0;
        refused.secrets = std::pair{std::string("acme/app"),
                                    std::vector<std::pair<std::string, std::string>>{{"API_KEY", "REFUSED-SECRET-VALUE"}}};
        const auto opened = sessions.open(refused);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.error().message().find("width too small"), std::string::npos) << opened.error().chain();
        EXPECT_TRUE(sessions.state()->ports.empty());
        EXPECT_FALSE(fs::exists(*secrets::env_path(refused.id)));
        EXPECT_TRUE(secrets::kept_values(refused.id).empty());
        EXPECT_FALSE(fs::exists(*sessions::prompt_path(refused.id)));
        EXPECT_FALSE(sessions::load_kept(refused.id));
        EXPECT_FALSE(server->run(tmux::Command("has-session").args({"-t", tmux::session_name(refused.id)})));
    }
}

// Off until opening a session right after the server starts stops failing now and then with "server
// exited unexpectedly", and the exit status of the last session is read before its server exits.
// The stand-ins live until a line is typed after the open, as real agents live a moment: tmux 3.3 can
// lose a pane's exit status, or even fail, when a pane dies while its control client is still attaching.
// Under heavy load it also loses some exit statuses outright, so the status is checked where tmux
// reported one and the causes are those the printed output and the status decide.
TEST_F(RealTmux, ExitWatchingClassifiesEnds) {
    stand_in("claude", "IFS= read -r go; echo bye; exit 0");
    stand_in("codex", "IFS= read -r go; echo 'Please run /login'; exit 1");
    auto& sessions = make();
    auto clean = request("claude");
    auto login = request("codex");
    for (auto* req : {&clean, &login}) {
        auto opened = sessions.open(*req);
        ASSERT_TRUE(opened) << opened.error().chain();
        start(req->id);
    }
    sessions::ExitWatch watch;
    EXPECT_TRUE(eventually_seen("both sessions to end", [&] {
        watch.pass(sessions);
        return sink.all<wire::message::SessionEnded>().size();
    }, [](std::size_t ended) { return ended >= 2; }));
    ASSERT_EQ(sink.all<wire::message::SessionEnded>().size(), 2u);
    std::map<std::string, Wire::SessionEnd> by_id;
    for (const auto& e : sink.all<wire::message::SessionEnded>()) by_id[e.end.id] = e.end;
    const auto& clean_end = by_id[clean.id.text()];
    if (clean_end.code) {
        EXPECT_EQ(clean_end.cause, Wire::EndCause::exited);
        EXPECT_EQ(clean_end.detail, "exit status 0");
    } else {
        EXPECT_EQ(clean_end.cause, Wire::EndCause::unknown);  // tmux lost the status: nothing else tells
    }
    EXPECT_EQ(by_id[login.id.text()].cause, Wire::EndCause::authExpired) << text::join(by_id[login.id.text()].lastOutput, "|");
    if (by_id[login.id.text()].code) {
        EXPECT_EQ(by_id[login.id.text()].code, 1);
    }
    EXPECT_TRUE(sessions.list().empty());
}

// The server counts the pane listings it answers in an option of its own, through a hook run after each.
// A listing says nothing new while every pane's process runs: passes then ask the server nothing, and a
// pane whose process ended is still found at the next pass.
TEST_F(RealTmux, ExitWatchingListsOnlyOnAnEnd) {
    stand_in("claude", "IFS= read -r go; exit 0");
    auto& sessions = make();
    auto stays = request("claude");
    auto ends = request("claude");
    for (auto* req : {&stays, &ends}) ASSERT_TRUE(sessions.open(*req));
    ASSERT_TRUE(server->run(tmux::Command("set-hook").args(
        {"-g", "after-list-panes", "set-option -gF @listings \"#{e|+:#{@listings},1}\""})));
    const auto listings = [&] {
        const auto shown = server->run(tmux::Command("show-options").args({"-gqv", "@listings"}));
        return shown ? std::string(text::trim(*shown)) : shown.error().chain();
    };
    sessions::ExitWatch watch;
    watch.pass(sessions);
    const auto first = listings();
    EXPECT_EQ(first, "1");
    for (int i = 0; i < 5; ++i) watch.pass(sessions);
    EXPECT_EQ(listings(), first);
    EXPECT_TRUE(sink.all<wire::message::SessionEnded>().empty());

    start(ends.id);
    EXPECT_TRUE(eventually_seen("the session typed into to end", [&] {
        watch.pass(sessions);
        return sink.all<wire::message::SessionEnded>().size();
    }, [](std::size_t ended) { return ended >= 1; }));
    EXPECT_NE(listings(), first);
    const auto ended = sink.all<wire::message::SessionEnded>();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended.front().end.id, ends.id.text());
    const auto left = sessions.list();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().id, stays.id);
}

// A session the server lets go of while its pane's process lives on (one deaf to the hang-up) is found
// gone from its control client's end.
TEST_F(RealTmux, ExitWatchingSeesADeafPaneKilled) {
    const auto pid_file = home / "deaf.pid";
    stand_in("claude", "trap '' HUP; echo $$ > '" + pid_file.string() + "'; exec tail -f /dev/null");
    auto& sessions = make();
    auto req = request("claude");
    const auto opened = sessions.open(req);
    ASSERT_TRUE(opened) << opened.error().chain();
    ASSERT_TRUE(eventually("the stand-in to start", [&] { return !read_file(pid_file).empty(); }));
    sessions::ExitWatch watch;
    watch.pass(sessions);
    ASSERT_TRUE(server->run(tmux::Command("kill-session").args({"-t", "tarvo-" + req.id.text()})));
    EXPECT_TRUE(eventually_seen("the killed session to end", [&] {
        watch.pass(sessions);
        return sink.all<wire::message::SessionEnded>().size();
    }, [](std::size_t ended) { return ended >= 1; }));
    EXPECT_TRUE(sessions.list().empty());
    ::kill(static_cast<pid_t>(std::stol(read_file(pid_file))), SIGKILL);
}

TEST_F(RealTmux, StartDetachesControlClientsLeftBehind) {
    stand_in("claude", kStayUntilEnded);
    auto req = request("claude");
    ASSERT_TRUE(make().open(req));
    registry.reset();
    // A control client nobody reads, as those of a runner that was killed outright.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string socket = server->socket().string();
    const std::string target = "tarvo-" + req.id.text();
    std::vector<std::string> words{"tmux", "-S", socket, "-C", "attach-session", "-t", target};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t client = -1;
    ASSERT_EQ(::posix_spawnp(&client, "tmux", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    const auto control_modes = [&] {
        auto clients = server->run(tmux::Command("list-clients").args({"-F", "#{client_control_mode}"}));
        return clients ? *clients : clients.error().chain();
    };
    EXPECT_TRUE(eventually_seen("the left-behind control client to attach", control_modes,
                                [](const std::string& modes) { return modes.find('1') != std::string::npos; }));

    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), events::ParserFactory{});
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    EXPECT_TRUE(registry->is_live(req.id));
    const bool ended = eventually("the left-behind control client to end", [&] {
        int status = 0;
        return ::waitpid(client, &status, WNOHANG) == client;
    });
    EXPECT_TRUE(ended);
    if (!ended) {
        ::kill(client, SIGKILL);
        ::waitpid(client, nullptr, 0);
    }
    ::close(input[1]);
}

TEST_F(RealTmux, RestartedRunnerTakesSessionsBackAndStillScrubs) {
    stand_in("claude", "IFS= read -r go; echo READY; while IFS= read -r line; do echo \"got:$line\"; done");
    auto id = wire::Uuid::v4();
    {
        auto& first = make();
        auto req = request("claude");
        req.id = id;
        req.task = tmux::TaskTag{"task-1", "agent/x"};
        req.secrets = std::pair{std::string("acme/app"), std::vector<std::pair<std::string, std::string>>{
                                                             {"API_KEY", "hunter2-SECRET-value"}}};
        ASSERT_TRUE(first.open(req));
        start(id);
        ASSERT_TRUE(output_shows("READY")) << pane_text(id);
        const auto kept = home / ".config/tarvo/secrets" / (id.text() + ".scrub");
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms(0600));
        registry.reset();  // the old runner goes away; its client with it
    }
    secrets::forget_all();
    {
        std::lock_guard lock(sink.mutex);
        sink.output.clear();
    }
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), events::ParserFactory{});
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    auto& sessions = *registry;
    ASSERT_TRUE(sessions.is_live(id));
    EXPECT_EQ(sessions.task_of(id)->first.task, "task-1");
    EXPECT_TRUE(secrets::any());
    EXPECT_EQ(sessions.state()->secrets.size(), 1u);
    sessions.write(id, "say hunter2-SECRET-value\r");
    ASSERT_TRUE(output_shows("got:say"));
    // A round trip: a later line's echo comes after whatever the scrubber still held of the first.
    sessions.write(id, "over\r");
    ASSERT_TRUE(output_shows("got:over"));
    {
        std::lock_guard lock(sink.mutex);
        EXPECT_EQ(sink.output.find("hunter2-SECRET"), std::string::npos) << sink.output;
    }
    sessions.kill(id);
    EXPECT_FALSE(fs::exists(home / ".config/tarvo/secrets" / (id.text() + ".scrub")));
}

// A Claude session whose permission prompt its runner never kept (its hook met no runner, or the runner
// went before it wrote the prompt down) is asked again by the next runner from what the agent shows: its
// screen's menu and the tool call its transcript left unanswered, whether the menu shows as the runner
// comes back or a moment later. The question reaches the factory and an answer reaches the agent.
struct UnkeptPrompt {
    const char* name;
    bool drawn_before;
};

class PromptNeverKept : public RealTmux, public ::testing::WithParamInterface<UnkeptPrompt> {};

TEST_P(PromptNeverKept, IsAskedAgainFromTheAgentsScreen) {
    const auto transcript = home / ".claude/projects/p/0b7e1c2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.jsonl";
    fs::create_directories(transcript.parent_path());
    write_file(transcript,
               "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"Write the note\"}}\n"
               "{\"type\":\"assistant\",\"message\":{\"role\":\"assistant\",\"content\":[{\"type\":\"tool_use\","
               "\"id\":\"toolu_commit\",\"name\":\"Bash\",\"input\":{\"command\":\"git commit -m note\"}}]}}\n");
    const auto draw = home / "draw";
    if (GetParam().drawn_before) write_file(draw, "");
    stand_in("claude",
             // The menu is drawn once the test says so, or after 30 s, so a test that never does ends.
             "i=0; until [ -e \"$HOME/draw\" ] || [ $i -ge 600 ]; do sleep 0.05; i=$((i+1)); done; "
             "echo 'Do you want to proceed?'; "
             "echo ' > 1. Yes'; echo '   2. No, and tell Claude what to do differently (esc)'; "
             "stty -icanon min 1; key=$(dd bs=1 count=1 2>/dev/null); echo \"answered:$key\"; " +
                 std::string(kStayUntilEnded));
    auto req = request("claude");
    {
        registry.emplace(sink.outbound(), server, hook_files(), io.get_executor(), transcript::parsers());
        auto& first = *registry;
        ASSERT_TRUE(first.open(req));
        first.set_transcript(req.id, "claude", transcript);
        first.keep(req.id);
        if (GetParam().drawn_before) ASSERT_TRUE(wait_pane(req.id, "2. No")) << pane_text(req.id);
        registry.reset();
    }
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), transcript::parsers());
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    if (!GetParam().drawn_before) write_file(draw, "");
    const auto open_prompt = [&] {
        std::lock_guard lock(registry->state()->streams.mutex);
        const auto found = registry->state()->streams.streams.find(req.id);
        return found == registry->state()->streams.streams.end() ? std::optional<wire::event::Prompt>()
                                                                 : found->second.open_prompt_event();
    };
    ASSERT_TRUE(eventually_seen("the prompt to be asked again", open_prompt,
                                [](const auto& prompt) { return prompt.has_value(); }))
        << pane_text(req.id);
    const auto prompt = *open_prompt();
    EXPECT_EQ(prompt.id, "prompt-1:toolu_commit");
    EXPECT_EQ(prompt.text, "Claude needs your permission to use Bash");
    EXPECT_EQ(prompt.callId, "toolu_commit");
    ASSERT_FALSE(prompt.options.empty());
    EXPECT_EQ(prompt.options.front().choice, wire::PromptChoice::yes);
    // What the agent's hooks tell of that call from now on is older news; of another call, not.
    EXPECT_TRUE(registry->asked_about(req.id, std::string("toolu_commit")));
    EXPECT_TRUE(registry->asked_about(req.id, std::nullopt));
    EXPECT_FALSE(registry->asked_about(req.id, std::string("toolu_next")));
    // The agent's own notification of the same call, reaching the runner late, asks nothing twice, whether
    // or not the hook naming the call reached this runner too.
    run_async(registry->push_hook_events(req.id, {hooks::native::Prompt{prompt.text}}));
    EXPECT_EQ(open_prompt()->id, "prompt-1:toolu_commit");
    run_async(registry->push_hook_events(
        req.id, {hooks::native::Running{std::string("toolu_commit")}, hooks::native::Prompt{prompt.text}}));
    EXPECT_EQ(open_prompt()->id, "prompt-1:toolu_commit");

    const auto asked = [&] {
        std::optional<wire::message::SessionActivity> last;
        for (auto& activity : sink.all<wire::message::SessionActivity>())
            if (activity.id == req.id.text()) last = std::move(activity);
        return last;
    };
    ASSERT_TRUE(eventually_seen("the question reported", asked, [](const auto& last) {
        return last && last->activity.state == Wire::AgentState::waiting && last->activity.question;
    }));
    EXPECT_EQ(asked()->activity.message, "Claude needs your permission to use Bash");
    boost::json::value question;
    ASSERT_TRUE(asked()->activity.question->toJson(question));
    EXPECT_NE(boost::json::serialize(question).find("git commit -m note"), std::string::npos);
    // A restart after this one finds it kept.
    ASSERT_TRUE(eventually_seen(
        "the prompt kept", [&] { return sessions::load_kept(req.id); },
        [](const auto& kept) { return kept && kept->prompt; }));

    EXPECT_TRUE(run_async(registry->send_input(req.id, Wire::SessionInputKey{prompt.id, "1"})));
    EXPECT_TRUE(wait_pane(req.id, "answered:1")) << pane_text(req.id);
    // Nor once it was answered: the call has its answer.
    run_async(registry->push_hook_events(req.id, {hooks::native::Prompt{prompt.text}}));
    EXPECT_FALSE(open_prompt());
    EXPECT_TRUE(registry->asked_about(req.id, std::string("toolu_commit")));
}

INSTANTIATE_TEST_SUITE_P(Restart, PromptNeverKept,
                         ::testing::Values(UnkeptPrompt{"MenuShowing", true}, UnkeptPrompt{"MenuDrawnLater", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turn its agent ended while no runner listened (its stop hook met none) is reported done by the next
// runner, from the agent's transcript, rather than left at the wait it last reported.
TEST_F(RealTmux, ATurnEndedWhileNoRunnerListenedIsReportedDone) {
    const auto transcript = home / ".claude/projects/p/0b7e1c2a-3d4f-4a5b-8c6d-7e8f9a0b1c2d.jsonl";
    fs::create_directories(transcript.parent_path());
    write_file(transcript, "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"Write the note\"}}\n");
    stand_in("claude", kStayUntilEnded);
    auto req = request("claude");
    {
        registry.emplace(sink.outbound(), server, hook_files(), io.get_executor(), transcript::parsers());
        ASSERT_TRUE(registry->open(req));
        registry->set_transcript(req.id, "claude", transcript);
        registry->set_activity(req.id, hooks::Waiting{"Claude needs your permission to use Bash"}, std::nullopt,
                               std::nullopt, std::nullopt);
        registry->keep(req.id);
        registry.reset();
    }
    std::ofstream(transcript, std::ios::app)
        << "{\"type\":\"system\",\"subtype\":\"turn_duration\",\"uuid\":\"u\",\"timestamp\":\"2027-01-02T00:00:00.000Z\","
           "\"durationMs\":1000}\n";
    auto started = sessions::Sessions::start(sink.outbound(), server, std::make_shared<hooks::Hooks>(),
                                             io.get_executor(), transcript::parsers());
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    const auto last_state = [&] {
        std::optional<Wire::AgentState> last;
        for (const auto& activity : sink.all<wire::message::SessionActivity>())
            if (activity.id == req.id.text()) last = activity.activity.state;
        return last;
    };
    EXPECT_TRUE(eventually_seen("the turn reported done", last_state,
                                [](const auto& state) { return state == Wire::AgentState::done; }));
}

boost::asio::awaitable<void> nothing_left() { co_return; }

// What a task's session leaves behind goes to the clean-up the table was made with, once, with the folders
// of the sessions still running; a session of no task leaves nothing to clean up.
TEST_F(RealTmux, ATaskSessionsEndHandsItsLeftoverToTheCleanUp) {
    stand_in("claude", kStayUntilEnded);
    std::mutex mutex;
    std::vector<sessions::Leftover> handed;
    auto clean_up = [&](sessions::Leftover leftover) {
        std::lock_guard lock(mutex);
        handed.push_back(std::move(leftover));
        return nothing_left();
    };
    registry.emplace(sink.outbound(), server, hook_files(), io.get_executor(), events::ParserFactory{}, clean_up);
    auto& sessions = *registry;
    auto task = request("claude");
    task.task = tmux::TaskTag{"task-1", "agent/x"};
    auto plain = request("claude");
    plain.cwd = home.string();
    const auto opened = sessions.open(task);
    ASSERT_TRUE(opened && opened->pid) << (opened ? "no pane pid" : opened.error().chain());
    ASSERT_TRUE(sessions.open(plain));

    sessions.kill(task.id);
    sessions.kill(plain.id);
    std::lock_guard lock(mutex);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].task, "task-1");
    EXPECT_EQ(handed[0].cwd, "~");
    EXPECT_EQ(handed[0].pane_pid, *opened->pid);
    EXPECT_EQ(handed[0].others, std::vector<std::string>{home.string()});
}

// A restarted runner keeps the connector file of a session it takes back and drops those of sessions
// that are gone: they hold secrets nobody needs any more.
TEST_F(RealTmux, RestartSweepsStaleConnectorFiles) {
    stand_in("claude", runner_test::kStayUntilEnded);
    auto req = request("claude");
    Wire::McpConnector docs;
    docs.name = "docs";
    docs.transport = Wire::McpTransport::stdio;
    docs.command = "docs-server";
    req.connectors = {docs};
    ASSERT_TRUE(make().open(req));
    const auto dir = home / ".config/tarvo";
    const auto kept = dir / ("mcp-session-" + req.id.text() + ".json");
    ASSERT_TRUE(fs::exists(kept));
    const auto stale = dir / ("mcp-session-" + wire::Uuid::v4().text() + ".json");
    write_file(stale, "{}");
    registry.reset();  // the old runner goes away

    auto started = sessions::Sessions::start(sink.outbound(), server, hook_files(), io.get_executor(),
                                             events::ParserFactory{});
    ASSERT_TRUE(started) << started.error().chain();
    registry.emplace(std::move(*started));
    ASSERT_TRUE(registry->is_live(req.id));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(stale));
    registry->kill(req.id);
    EXPECT_FALSE(fs::exists(kept));
}

TEST(Sessions, ExpandHomeOnlyForThisUsersHome) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"~", home},
        {"~/src/app", std::string(home) + "/src/app"},
        {"~proj", std::string(home) + "proj"},
        {"~bob/src", std::string(home) + "bob/src"},
        {"~x", std::string(home) + "x"},
        {"/tmp/~/a", "/tmp/~/a"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(sessions::expand_home(c.given).string(), c.expected);
    }
}

}  // namespace
