// Google Benchmark measurements of the runner on generated data; built, never run as tests.
#include "ThreadTime.h"
#include "testing/FakeFactory.h"
#include "tmux/Control.h"
#include "tmux/Tmux.h"
#include "transcript/Parser.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <benchmark/benchmark.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTranscriptBytes = 100 * 1024 * 1024;
const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");

// A transcript held in memory: the whole text and its lines.
struct Transcript {
    std::string text;
    std::vector<std::string_view> lines;
};

// Source-like filler of about `bytes` bytes, varied by `seed`.
std::string code(std::size_t seed, std::size_t bytes) {
    static const char* const kLines[] = {
        "export function total(items: Item[]): number {", "  return items.reduce((sum, i) => sum + i.price * i.qty, 0);",
        "}", "const cart = useCart(); // \"quoted\" and \\ escaped", "if (!user) throw new Error(`no user: ${id}`);",
        "    assert_eq!(parse(\"2025-05-01\"), Some(date));", "\tfmt.Println(\"héllo wörld — ok\")"};
    std::string out;
    for (std::size_t i = seed; out.size() < bytes; ++i) {
        out += kLines[i % std::size(kLines)];
        out += '\n';
    }
    return out;
}

std::string stamp(std::size_t i) {
    char text[40];
    std::snprintf(text, sizeof text, "2025-05-01T%02zu:%02zu:%02zu.%03zuZ", (i / 3600) % 24, (i / 60) % 60, i % 60, (i * 7) % 1000);
    return text;
}

void add(Transcript& t, const json::value& record) {
    t.text += json::serialize(record);
    t.text += '\n';
}

void split(Transcript& t) {
    std::string_view rest = t.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        t.lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
}

// A Claude session's mix: prompts, thinking, text, tool calls with edits, long tool results, turn ends
// and the bookkeeping records that give no events.
const Transcript& claude_transcript() {
    static const Transcript transcript = [] {
        Transcript t;
        t.text.reserve(kTranscriptBytes + 64 * 1024);
        const std::string cwd = "/Users/dev/src/shop";
        for (std::size_t i = 0; t.text.size() < kTranscriptBytes; ++i) {
            const std::string uuid = "0000" + std::to_string(i);
            const std::string tool = "toolu_" + std::to_string(i);
            switch (i % 8) {
            case 0:
                add(t, {{"type", "user"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd}, {"sessionId", "s"},
                        {"message", {{"role", "user"}, {"content", "Please make the cart total handle discounts " + std::to_string(i)}}}});
                break;
            case 1:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"}, {"role", "assistant"},
                                     {"content", json::array{{{"type", "thinking"}, {"thinking", code(i, 600)}, {"signature", std::string(200, 'S')}},
                                                             {{"type", "text"}, {"text", "Let me look at the cart module first."}},
                                                             {{"type", "tool_use"}, {"id", tool}, {"name", "Read"}, {"input", {{"file_path", cwd + "/src/cart.ts"}}}}}},
                                     {"usage", {{"input_tokens", 1200}, {"output_tokens", 300}, {"cache_read_input_tokens", 40000}}}}}});
                break;
            case 2:
            case 4:
                add(t, {{"type", "user"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"role", "user"}, {"content", json::array{{{"type", "tool_result"}, {"tool_use_id", tool},
                                                                                 {"content", code(i, 6000)}}}}}}});
                break;
            case 3:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"},
                                     {"content", json::array{{{"type", "tool_use"}, {"id", tool}, {"name", "Edit"},
                                                              {"input", {{"file_path", cwd + "/src/cart.ts"}, {"old_string", code(i, 800)},
                                                                         {"new_string", code(i + 3, 900)}}}}}}}}});
                break;
            case 5:
                add(t, {{"type", "assistant"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"cwd", cwd},
                        {"message", {{"model", "claude-opus-4-1"},
                                     {"content", json::array{{{"type", "tool_use"}, {"id", tool}, {"name", "Bash"},
                                                              {"input", {{"command", "npm test -- --run cart"}, {"description", "Run the cart tests"}}}}}}}}});
                break;
            case 6:
                add(t, {{"type", "progress"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"data", {{"output", code(i, 300)}}}});
                break;
            default:
                add(t, {{"type", "system"}, {"subtype", "turn_duration"}, {"uuid", uuid}, {"timestamp", stamp(i)}, {"durationMs", 5400 + i}});
            }
        }
        split(t);
        return t;
    }();
    return transcript;
}

// A Codex session's mix: messages, reasoning, shell calls and their outputs, patches, token counts and
// the event records that give no events.
const Transcript& codex_transcript() {
    static const Transcript transcript = [] {
        Transcript t;
        t.text.reserve(kTranscriptBytes + 64 * 1024);
        add(t, {{"timestamp", stamp(0)}, {"type", "session_meta"},
                {"payload", {{"id", "0196a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"}, {"cwd", "/Users/dev/src/shop"}}}});
        for (std::size_t i = 1; t.text.size() < kTranscriptBytes; ++i) {
            const std::string call = "call_" + std::to_string(i);
            switch (i % 8) {
            case 0:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "task_started"}}}});
                break;
            case 1:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "reasoning"}, {"id", "rs_" + std::to_string(i)},
                                     {"summary", json::array{{{"type", "summary_text"}, {"text", code(i, 400)}}}},
                                     {"encrypted_content", std::string(1500, 'E')}}}});
                break;
            case 2: {
                const json::value arguments = {{"command", json::array{"bash", "-lc", "rg -n total src && npm test"}}, {"workdir", "/Users/dev/src/shop"}};
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "function_call"}, {"name", "shell"}, {"arguments", json::serialize(arguments)}, {"call_id", call}}}});
                break;
            }
            case 3: {
                const json::value output = {{"output", code(i, 6000)}, {"metadata", {{"exit_code", 0}, {"duration_seconds", 1.5}}}};
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "function_call_output"}, {"call_id", call}, {"output", json::serialize(output)}}}});
                break;
            }
            case 4:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "custom_tool_call"}, {"name", "apply_patch"}, {"call_id", call},
                                     {"input", "*** Begin Patch\n*** Update File: src/cart.ts\n@@\n" + code(i, 1500) + "*** End Patch\n"}}}});
                break;
            case 5:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"},
                        {"payload", {{"type", "token_count"},
                                     {"info", {{"last_token_usage", {{"input_tokens", 3000}, {"cached_input_tokens", 2000}, {"output_tokens", 400}}}}}}}});
                break;
            case 6:
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "agent_message"}, {"message", code(i, 500)}}}});
                break;
            default:
                add(t, {{"timestamp", stamp(i)}, {"type", "response_item"},
                        {"payload", {{"type", "message"}, {"role", "assistant"}, {"content", json::array{{{"type", "output_text"}, {"text", code(i, 500)}}}}}}});
                add(t, {{"timestamp", stamp(i)}, {"type", "event_msg"}, {"payload", {{"type", "task_complete"}, {"duration_ms", 7000}}}});
            }
        }
        split(t);
        return t;
    }();
    return transcript;
}

// Parsing a whole transcript into session events, and parsing the same lines with Boost.JSON alone:
// the ratio of the two is the cost of the transcript rules on top of reading JSON.
void parse_transcript(benchmark::State& state, const Transcript& transcript, std::string_view agent) {
    std::size_t events = 0;
    for (auto _ : state) {
        transcript::Parser parser(agent, kSession);
        for (const auto line : transcript.lines) events += parser.parse(line).size();
    }
    benchmark::DoNotOptimize(events);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.text.size()));
}

void parse_json_only(benchmark::State& state, const Transcript& transcript) {
    for (auto _ : state)
        for (const auto line : transcript.lines) benchmark::DoNotOptimize(json::parse(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * transcript.text.size()));
}

void claudeTranscriptEvents(benchmark::State& state) { parse_transcript(state, claude_transcript(), "claude"); }
void claudeTranscriptJSONOnly(benchmark::State& state) { parse_json_only(state, claude_transcript()); }
void codexTranscriptEvents(benchmark::State& state) { parse_transcript(state, codex_transcript(), "codex"); }
void codexTranscriptJSONOnly(benchmark::State& state) { parse_json_only(state, codex_transcript()); }
BENCHMARK(claudeTranscriptEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(claudeTranscriptJSONOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(codexTranscriptEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(codexTranscriptJSONOnly)->Unit(benchmark::kMillisecond);

// Terminal output throughput. One pane prints the same text twice over: once through the runner, whose
// binary frames reach the fake factory, and once to a control client this process reads itself. Each is
// timed from the typed line that starts the text to the arrival of the end line after it.

constexpr std::size_t kPaneBytes = 16 * 1024 * 1024;
constexpr std::string_view kEndLine = "tarvo-bench-end";
constexpr std::chrono::seconds kOutputWait{120};

// The control client's rate, kept for the runner's measurement that follows it.
double g_tmux_control_rate = 0;

void write_file(const fs::path& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Where the programs this process starts are listed (pid and start time, a line each) for its watchdog.
fs::path g_started_list;

// The start time the kernel gives the process (in clock ticks since boot): a pid with another start time is
// another process.
std::string start_time(pid_t pid) {
    std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    // After the name, the start time is the 20th field.
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    return field;
}

void list_started(pid_t pid) {
    if (!g_started_list.empty()) std::ofstream(g_started_list, std::ios::app) << pid << ' ' << start_time(pid) << '\n';
}

// A process of its own that ends what this one started when this one ends, however it ends (a signal, a
// closed pipe, an exception no one catches, SIGKILL): it waits for its input, whose only writer is this
// process, to close, then kills the listed programs that are still the ones started, ends every tmux
// server with a socket in the scratch folder, and removes the folder. It leads a session of its own and
// ignores the terminal's signals, so the Ctrl-C that ends this process does not end it first.
class Watchdog {
public:
    explicit Watchdog(const fs::path& root) {
        std::array<int, 2> ends{-1, -1};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) return;
        const std::string script = "trap '' INT HUP TERM PIPE QUIT\ncat >/dev/null\nr='" + root.string() +
                                   "'\n"
                                   "[ -f \"$r/started\" ] && while read -r p t; do\n"
                                   "  [ \"$(cut -d' ' -f22 /proc/$p/stat 2>/dev/null)\" = \"$t\" ] && kill -9 \"$p\"\n"
                                   "done < \"$r/started\"\n"
                                   "find \"$r\" -type s -name '*.sock' 2>/dev/null | while read -r s; do\n"
                                   "  tmux -S \"$s\" kill-server 2>/dev/null\n"
                                   "done\n"
                                   "rm -rf \"$r\"\n";
        std::vector<std::string> text = {"/bin/sh", "-c", script};
        std::vector<char*> argv;
        for (auto& arg : text) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[0]);
        if (failed != 0) {
            ::close(ends[1]);
            return;
        }
        m_pid = pid;
        m_input = ends[1];
    }
    // An ordinary end: what was started is ended already; the watchdog finds nothing left and goes.
    ~Watchdog() {
        if (m_input >= 0) ::close(m_input);
        if (m_pid > 0)
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

// HOME of the runner and of the panes, the pane's program and its text. The path stays short: tmux
// sockets live below it.
struct Scratch {
    fs::path root = fs::path("/tmp") / ("tb-" + std::to_string(::getpid()));
    fs::path home = root / "h";
    fs::path bin = root / "bin";
    std::size_t expected = 0;  // terminal bytes after the typed line, the end line included

    Scratch() {
        fs::remove_all(root);
        fs::create_directories(home);
        fs::create_directories(bin);
        g_started_list = root / "started";
        watchdog.emplace(root);
        const std::string text = code(0, kPaneBytes);
        write_file(root / "text", text);
        // The terminal turns each line feed into a carriage return and a line feed.
        expected = text.size() + static_cast<std::size_t>(std::ranges::count(text, '\n')) + kEndLine.size() + 2;
        // Agents start in a login shell, which sets PATH afresh; the stand-in comes first.
        write_file(home / ".profile", "PATH=\"" + bin.string() + ":$PATH\"\n");
        // The stand-in agent: silent until "go" is typed, then the text and the end line (put together by
        // printf, so that it shows nowhere else), then idle. Run any other way (the runner asks agents for
        // their version, usage and login), it prints nothing: the runner would otherwise read the text
        // there as well, beside the terminal it is timed on.
        write_file(bin / "codex", "#!/bin/sh\nstty -echo 2>/dev/null\nread -r go && [ \"$go\" = go ] || exit 1\ncat '" +
                                      (root / "text").string() + "'\nprintf '%s-%s\\n' tarvo-bench end\nexec sleep 600\n");
        fs::permissions(bin / "codex", fs::perms(0755));
    }
    ~Scratch() {
        g_started_list.clear();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::optional<Watchdog> watchdog;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // This process's environment for the programs it starts, moved to the scratch home.
    std::vector<std::string> environment() const {
        static constexpr std::string_view kReplaced[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "SHELL", "PATH",
                                                         "TMUX", "TMUX_PANE", "CLAUDE_CONFIG_DIR", "SSL_CERT_FILE"};
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view item(*entry);
            const auto name = item.substr(0, item.find('='));
            if (!name.starts_with("TARVO_") && std::ranges::find(kReplaced, name) == std::end(kReplaced))
                env.emplace_back(item);
        }
        env.push_back("HOME=" + home.string());
        env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
        env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
        env.push_back("SHELL=/bin/sh");
        env.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");
        return env;
    }
};

// A started program, killed and reaped when the handle goes.
class Child {
public:
    // Starts argv[0] (searched on PATH); `in` and `out` become its standard input and output, the null
    // device when -1, as its errors always do.
    static std::optional<Child> start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                      int in = -1, int out = -1) {
        std::vector<std::string> text = args;
        std::vector<std::string> env_text = env;
        std::vector<char*> argv, envp;
        for (auto& arg : text) argv.push_back(arg.data());
        for (auto& item : env_text) envp.push_back(item.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
        else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
        else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) return std::nullopt;
        list_started(pid);
        return Child(pid);
    }
    Child(Child&& other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}
    Child& operator=(Child&&) = delete;
    ~Child() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        wait();
    }

    // Waits for the end: the exit status, or -1 after a signal.
    int wait() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid() const { return m_pid; }

private:
    explicit Child(pid_t pid) : m_pid(pid) {}
    pid_t m_pid = -1;
};

// Kills the children of a process when the handle goes, before the process itself. A runner killed
// outright leaves its control clients attached with nobody reading them, and their tmux server then never
// finishes exiting.
struct ChildrenEnd {
    pid_t parent = -1;
    ~ChildrenEnd() {
        if (parent <= 0) return;
        std::error_code ec;
        for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(parent) / "task", ec)) {
            std::ifstream children(task.path() / "children");
            for (pid_t child; children >> child;) ::kill(child, SIGKILL);
        }
    }
};

bool run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    auto child = Child::start(args, env);
    return child && child->wait() == 0;
}

std::vector<std::string> operator+(std::vector<std::string> head, const std::vector<std::string>& more) {
    head.insert(head.end(), more.begin(), more.end());
    return head;
}

// The tmux server on a socket, ended when the handle goes along with every pane in it.
struct TmuxServer {
    std::vector<std::string> command;
    std::vector<std::string> env;
    ~TmuxServer() { run(command + std::vector<std::string>{"kill-server"}, env); }
};

// A pipe whose ends close with it; an end handed to a child is closed early with `close`.
struct Pipe {
    std::array<int, 2> ends{-1, -1};
    Pipe() {
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) ends = {-1, -1};
    }
    ~Pipe() {
        close(0);
        close(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close(int end) {
        if (ends[end] >= 0) ::close(ends[end]);
        ends[end] = -1;
    }
};

// Terminal bytes counted until the end line has gone by, wherever it falls between pieces.
struct Tally {
    std::size_t bytes = 0;
    std::string tail;

    // True once the end line is complete.
    bool feed(std::string_view data) {
        bytes += data.size();
        const std::size_t keep = kEndLine.size() - 1;
        std::string edge = tail;
        edge.append(data.substr(0, std::min(data.size(), keep)));
        const bool seen = edge.find(kEndLine) != std::string::npos || data.find(kEndLine) != std::string_view::npos;
        tail = data.size() >= keep ? std::string(data.substr(data.size() - keep))
                                   : edge.substr(edge.size() - std::min(edge.size(), keep));
        return seen;
    }
};

// A program's standard output, read to its end.
std::string output_of(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Pipe output;
    auto child = Child::start(args, env, -1, output.ends[1]);
    output.close(1);
    std::string text;
    std::array<char, 4096> buffer;
    while (child) {
        const auto n = ::read(output.ends[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

// The CPU time a process has used so far, all its threads, in seconds, with its reaped children's when
// asked; 0 when it cannot be read.
double cpu_seconds(pid_t pid, bool with_reaped = false) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the program's name, which is in parentheses and may hold spaces.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // State is the 3rd field of the line; user and system time are the 14th and 15th, the reaped
    // children's the 16th and 17th.
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    double user = 0;
    double system = 0;
    double children_user = 0;
    double children_system = 0;
    fields >> user >> system >> children_user >> children_system;
    const double reaped = with_reaped ? children_user + children_system : 0;
    return (user + system + reaped) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Every run sets the same counters, 0 when a run failed: Google Benchmark's summary of repetitions takes
// the first run's counters as the list of all, and reads past it when a later run has one more.
void report_rate(benchmark::State& state, std::size_t bytes, std::size_t expected) {
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Below 1 when terminal bytes were lost on the way.
    state.counters["delivered"] =
        state.iterations() > 0 ? static_cast<double>(bytes) / static_cast<double>(state.iterations() * expected) : 0;
}

// Attaches a control client to the session, types the line that starts the text and counts the decoded
// "%output" bytes until the end line: the seconds that took, or nothing when it did not come in time.
std::optional<double> read_control(const std::vector<std::string>& tmux, const std::string& name,
                                   const std::vector<std::string>& env, Tally& tally) {
    Pipe input, output;
    auto client = Child::start(tmux + std::vector<std::string>{"-C", "attach-session", "-t", name}, env,
                               input.ends[0], output.ends[1]);
    input.close(0);
    output.close(1);
    if (!client) return std::nullopt;
    const std::string type = "send-keys -t " + name + " go Enter\n";
    const auto start = Clock::now();
    if (::write(input.ends[1], type.data(), type.size()) != static_cast<ssize_t>(type.size())) return std::nullopt;
    std::array<char, 65536> buffer;
    std::string pending;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + kOutputWait - Clock::now());
        pollfd ready{output.ends[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        const auto n = ::read(output.ends[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        pending.append(buffer.data(), static_cast<std::size_t>(n));
        std::size_t at = 0;
        for (std::size_t end; (end = pending.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string_view line(pending.data() + at, end - at);
            const auto blank = line.find(' ', 8);
            if (!line.starts_with("%output ") || blank == std::string_view::npos) continue;
            if (tally.feed(tmux::unescape(line.substr(blank + 1))))
                return std::chrono::duration<double>(Clock::now() - start).count();
        }
        pending.erase(0, at);
    }
}

// The same pane read by a control client directly, in a private tmux server set up as the runner's.
// A session that outlives the measured ones keeps the server up between iterations: killing the
// only session ends the server, and the next iteration's new session would race its exit.
void terminalOutputTmuxControl(benchmark::State& state) {
    const Scratch scratch;
    const auto env = scratch.environment();
    write_file(scratch.root / "tmux.conf", tmux::kConfig);
    const TmuxServer server{
        {"tmux", "-S", (scratch.root / "b.sock").string(), "-f", (scratch.root / "tmux.conf").string()}, env};
    if (!run(server.command + std::vector<std::string>{"new-session", "-d", "-s", "bench-keeper", "-x", "20", "-y", "5",
                                                       "sleep 86400"},
             env)) {
        state.SkipWithError("tmux could not start its server");
        return;
    }
    std::size_t bytes = 0;
    double seconds = 0;
    int n = 0;
    for (auto _ : state) {
        const std::string name = "bench-" + std::to_string(n++);
        if (!run(server.command + std::vector<std::string>{"new-session", "-d", "-s", name, "-x", "100", "-y", "30",
                                                           (scratch.bin / "codex").string(), ";", "set-option", "-w",
                                                           "-t", name, "window-size", "manual"},
                 env)) {
            state.SkipWithError("tmux new-session failed");
            break;
        }
        Tally tally;
        const auto took = read_control(server.command, name, env, tally);
        run(server.command + std::vector<std::string>{"kill-session", "-t", name}, env);
        if (!took) {
            state.SkipWithError(
                ("no end line from the control client after " + std::to_string(tally.bytes) + " bytes").c_str());
            break;
        }
        state.SetIterationTime(*took);
        bytes += tally.bytes;
        seconds += *took;
    }
    g_tmux_control_rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    report_rate(state, bytes, scratch.expected);
}

// Terminal bytes of one session as binary frames reach the factory, counted on the fake's own thread.
struct Delivery {
    std::mutex mutex;
    std::condition_variable done;
    std::string session;  // the 16 id bytes counted; none counted while empty
    Tally tally;
    std::optional<Clock::time_point> ended;
};

std::string json_text(const json::object& object) { return json::serialize(object); }

// The real runner program against the fake factory, a fresh session for each measurement.
void terminalOutputRunner(benchmark::State& state) {
    for (const char* name : {"delivered", "runner_cores", "vs_tmux_C"}) state.counters[name] = 0;
    const Scratch scratch;
    const auto env = scratch.environment();
    Delivery delivery;
    tarvo::fake::FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    factory.onFrame(tarvo::fake::Endpoint::Runner, [&delivery](tarvo::fake::FakeSocket,
                                                               const tarvo::fake::Frame& frame) {
        if (frame.isText() || frame.data.size() < 16) return;
        std::lock_guard lock(delivery.mutex);
        if (delivery.ended || delivery.session.empty() || frame.data.compare(0, 16, delivery.session) != 0) return;
        if (delivery.tally.feed(std::string_view(frame.data).substr(16))) {
            delivery.ended = Clock::now();
            delivery.done.notify_all();
        }
    });
    // The sessions outlive the runner in its tmux server; the server ends after the runner.
    const TmuxServer server{{"tmux", "-S", (scratch.home / ".config/tarvo/tmux/tarvo.sock").string()}, env};
    auto runner = Child::start({TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token", "runner-token",
                                "--runner-id", "runner-1"},
                               env);
    const ChildrenEnd control_clients{runner ? runner->pid() : -1};
    if (!runner) {
        state.SkipWithError("tarvo-runner did not start");
        return;
    }
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
    if (!socket || !socket->waitFor(tarvo::fake::jsonType("hello"))) {
        state.SkipWithError("tarvo-runner did not connect to the fake factory");
        return;
    }

    std::size_t bytes = 0;
    double seconds = 0;
    double runner_cpu = 0;
    int n = 0;
    for (auto _ : state) {
        char text[48];
        std::snprintf(text, sizeof text, "2f1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f%04x", n++ % 0x10000);
        const std::string id = text;
        const auto uuid = *wire::Uuid::parse(id);
        socket->sendText(json_text(
            {{"type", "session.open"}, {"id", id}, {"agent", "codex"}, {"cwd", "~"}, {"cols", 100}, {"rows", 30}}));
        const auto opened = socket->waitFor([&id](const tarvo::fake::Frame& frame) {
            return frame.isText() && frame.data.find("\"session.opened\"") != std::string::npos &&
                   frame.data.find(id) != std::string::npos;
        }, std::chrono::seconds(20));
        if (!opened) {
            state.SkipWithError(("no session.opened: " + opened.error()).c_str());
            break;
        }
        std::unique_lock lock(delivery.mutex);
        delivery.session.assign(uuid.bytes.begin(), uuid.bytes.end());
        delivery.tally = {};
        delivery.ended.reset();
        // Typed as raw keys, as the control client's measurement types them.
        const double cpu_before = cpu_seconds(runner->pid());
        const auto start = Clock::now();
        socket->sendBinary(delivery.session + "go\r");
        const bool ended = delivery.done.wait_for(lock, kOutputWait, [&] { return delivery.ended.has_value(); });
        delivery.session.clear();
        const Tally tally = delivery.tally;
        const auto end = delivery.ended;
        lock.unlock();
        if (!ended) {
            const auto pane = output_of(
                server.command + std::vector<std::string>{"capture-pane", "-p", "-t", tmux::session_name(uuid)}, env);
            state.SkipWithError(("no end line through the runner after " + std::to_string(tally.bytes) +
                                 " bytes; the pane shows: " + pane.substr(0, 400)).c_str());
            break;
        }
        socket->sendText(json_text({{"type", "session.kill"}, {"id", id}}));
        const double took = std::chrono::duration<double>(*end - start).count();
        runner_cpu += cpu_seconds(runner->pid()) - cpu_before;
        state.SetIterationTime(took);
        bytes += tally.bytes;
        seconds += took;
    }
    report_rate(state, bytes, scratch.expected);
    // The share of one core the runner used while it relayed the output.
    state.counters["runner_cores"] = seconds > 0 ? runner_cpu / seconds : 0;
    // The runner's rate as a share of the control client's alone.
    state.counters["vs_tmux_C"] =
        seconds > 0 && g_tmux_control_rate > 0 ? static_cast<double>(bytes) / seconds / g_tmux_control_rate : 0;
}

// The control client first: the runner's measurement reports its rate against it.
BENCHMARK(terminalOutputTmuxControl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(terminalOutputRunner)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight live sessions of the runner, at rest and all streaming at one rate, beside eight bare control
// clients reading eight sessions of the same server running the same program. Each side counts the CPU
// of its processes: the runner with its control clients and the tmux commands it ran, the bare side its
// control clients and the thread that reads and decodes them. The tmux server serves both.

constexpr int kLive = 8;
constexpr std::chrono::seconds kRestWindow{10};
constexpr std::chrono::seconds kSettle{3};
constexpr std::size_t kStreamRate = 64 * 1024;  // bytes a second from each session
constexpr int kStreamSeconds = 6;

// The CPU time of a process, its reaped children and its live children with theirs, in seconds.
double tree_cpu_seconds(pid_t pid) {
    double total = cpu_seconds(pid, true);
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) total += cpu_seconds(child, true);
    }
    return total;
}

// The stand-in agent's program: after "go", lines of code at `kStreamRate` for `kStreamSeconds`, then the
// end line, then idle.
std::string streaming_agent() {
    return fmt::format(
        "#!/bin/sh\nstty -echo 2>/dev/null\nread -r go && [ \"$go\" = go ] || exit 1\n"
        "exec /usr/bin/python3 -c '\n"
        "import sys, time\n"
        "line = \"    total += item.price * item.qty  # {{}}\\n\"\n"
        "tick = 0.01\nper_tick = {} // int(1 / tick)\nstart = time.monotonic()\nout = sys.stdout\n"
        "for n in range(int({} / tick)):\n"
        "    chunk = \"\"\n"
        "    while len(chunk) < per_tick: chunk += line.format(n)\n"
        "    out.write(chunk); out.flush()\n"
        "    time.sleep(max(0, start + (n + 1) * tick - time.monotonic()))\n"
        "print(\"tarvo-bench\" + \"-end\", flush=True)\n"
        "time.sleep(3600)\n'\n",
        kStreamRate, kStreamSeconds);
}

// A bare control client attached to one session, its commands written by the reader.
struct Reader {
    Pipe input, output;
    std::optional<Child> client;
    std::string pending;
    Tally tally;
    bool ended = false;
};

// Reads every client's output on the calling thread until each has shown the end line or the wait is
// over: the thread's CPU seconds, or nothing when one did not end.
std::optional<double> read_all(std::vector<std::unique_ptr<Reader>>& readers) {
    const double before = bench::threadSeconds();
    const auto deadline = Clock::now() + kOutputWait;
    std::array<char, 65536> buffer;
    for (;;) {
        std::vector<pollfd> ready;
        for (const auto& r : readers)
            if (!r->ended) ready.push_back({r->output.ends[0], POLLIN, 0});
        if (ready.empty()) return bench::threadSeconds() - before;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int polled = ::poll(ready.data(), ready.size(), static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        for (const auto& one : ready) {
            if ((one.revents & (POLLIN | POLLHUP)) == 0) continue;
            auto& r = **std::ranges::find_if(readers, [&](const auto& x) { return x->output.ends[0] == one.fd; });
            const auto n = ::read(one.fd, buffer.data(), buffer.size());
            if (n <= 0) return std::nullopt;
            r.pending.append(buffer.data(), static_cast<std::size_t>(n));
            std::size_t at = 0;
            for (std::size_t end; (end = r.pending.find('\n', at)) != std::string::npos; at = end + 1) {
                const std::string_view line(r.pending.data() + at, end - at);
                const auto blank = line.find(' ', 8);
                if (line.starts_with("%output ") && blank != std::string_view::npos &&
                    r.tally.feed(tmux::unescape(line.substr(blank + 1))))
                    r.ended = true;
            }
            r.pending.erase(0, at);
        }
    }
}

// The share of one core `cpu` seconds are over `wall` seconds.
double share(double cpu, double wall) { return wall > 0 ? cpu / wall : 0; }

void eightSessions(benchmark::State& state) {
    for (const char* name : {"rest_runner", "rest_tmux_C", "stream_runner", "stream_tmux_C", "stream_vs_tmux_C"})
        state.counters[name] = 0;
    const Scratch scratch;
    write_file(scratch.bin / "codex", streaming_agent());
    const auto env = scratch.environment();
    tarvo::fake::FakeFactory factory;
    factory.addRunner("runner-1", "runner-token");
    std::mutex mutex;
    std::condition_variable done;
    std::map<std::string, Tally> delivered;  // by the 16 id bytes
    int ends_seen = 0;
    factory.onFrame(tarvo::fake::Endpoint::Runner, [&](tarvo::fake::FakeSocket, const tarvo::fake::Frame& frame) {
        if (frame.isText() || frame.data.size() < 16) return;
        std::lock_guard lock(mutex);
        const auto found = delivered.find(frame.data.substr(0, 16));
        if (found == delivered.end()) return;
        if (found->second.feed(std::string_view(frame.data).substr(16))) {
            ++ends_seen;
            done.notify_all();
        }
    });
    const auto socket_path = scratch.home / ".config/tarvo/tmux/tarvo.sock";
    const TmuxServer server{{"tmux", "-S", socket_path.string()}, env};
    auto runner = Child::start({TARVO_RUNNER_BINARY, "run", "--url", factory.baseUrl(), "--token", "runner-token",
                                "--runner-id", "runner-1"},
                               env);
    const ChildrenEnd control_clients{runner ? runner->pid() : -1};
    if (!runner) return state.SkipWithError("tarvo-runner did not start");
    auto socket = factory.waitForConnection(tarvo::fake::Endpoint::Runner, std::chrono::seconds(20));
    if (!socket || !socket->waitFor(tarvo::fake::jsonType("hello")))
        return state.SkipWithError("tarvo-runner did not connect to the fake factory");

    // The runner's sessions, then as many of the bare side's in the same server.
    std::vector<std::string> ids;
    for (int i = 0; i < kLive; ++i) {
        const std::string id = fmt::format("2f1c9a7e-8b3d-4e5f-9a6b-7c8d9e0f{:04x}", i);
        socket->sendText(json_text(
            {{"type", "session.open"}, {"id", id}, {"agent", "codex"}, {"cwd", "~"}, {"cols", 100}, {"rows", 30}}));
        const auto opened = socket->waitFor([&id](const tarvo::fake::Frame& frame) {
            return frame.isText() && frame.data.find("\"session.opened\"") != std::string::npos &&
                   frame.data.find(id) != std::string::npos;
        }, std::chrono::seconds(20));
        if (!opened) return state.SkipWithError(("no session.opened: " + opened.error()).c_str());
        const auto uuid = *wire::Uuid::parse(id);
        std::lock_guard lock(mutex);
        delivered[std::string(uuid.bytes.begin(), uuid.bytes.end())] = {};
        ids.push_back(id);
    }
    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < kLive; ++i) {
        const std::string name = fmt::format("bare-{}", i);
        // Through a shell, for tmux's own words when it refuses.
        std::string line;
        for (const auto& word : server.command + std::vector<std::string>{"new-session", "-d", "-s", name, "-x", "100",
                                                                          "-y", "30", "sh -l " + (scratch.bin / "codex").string(),
                                                                          ";", "set-option", "-w", "-t", name,
                                                                          "window-size", "manual"})
            line += "'" + word + "' ";
        const auto make = [&] { return output_of({"/bin/sh", "-c", line + "2>&1 && echo made"}, env); };
        auto said = make();
        // tmux 3.3 now and then drops a client with "server exited unexpectedly" while others attach, the
        // server going on: the session is made again.
        if (said.find("server exited unexpectedly") != std::string::npos) {
            run(server.command + std::vector<std::string>{"kill-session", "-t", name}, env);
            said = make();
        }
        if (said.find("made") == std::string::npos)
            return state.SkipWithError(("tmux new-session failed: " + said).c_str());
        auto reader = std::make_unique<Reader>();
        if (auto started = Child::start(server.command + std::vector<std::string>{"-C", "attach-session", "-t", name},
                                        env, reader->input.ends[0], reader->output.ends[1]))
            reader->client.emplace(std::move(*started));
        reader->input.close(0);
        reader->output.close(1);
        if (!reader->client) return state.SkipWithError("a bare control client did not start");
        readers.push_back(std::move(reader));
    }
    const auto readers_cpu = [&readers] {
        double total = 0;
        for (const auto& r : readers) total += cpu_seconds(r->client->pid(), true);
        return total;
    };

    for (auto _ : state) {
        // At rest: both sides over the same window, after what the start left to do has settled.
        std::this_thread::sleep_for(kSettle);
        const double runner_before = tree_cpu_seconds(runner->pid());
        const double readers_before = readers_cpu();
        const auto rest_start = Clock::now();
        std::this_thread::sleep_for(kRestWindow);
        const double rest_wall = std::chrono::duration<double>(Clock::now() - rest_start).count();
        state.counters["rest_runner"] = share(tree_cpu_seconds(runner->pid()) - runner_before, rest_wall);
        state.counters["rest_tmux_C"] = share(readers_cpu() - readers_before, rest_wall);

        // Streaming, the bare side first, then the runner's, each until every session's end line came.
        const double bare_before = readers_cpu();
        const auto bare_start = Clock::now();
        for (std::size_t i = 0; i < readers.size(); ++i) {
            const std::string type = fmt::format("send-keys -t bare-{} go Enter\n", i);
            if (::write(readers[i]->input.ends[1], type.data(), type.size()) != static_cast<ssize_t>(type.size()))
                return state.SkipWithError("a bare control client took no command");
        }
        const auto reading = read_all(readers);
        if (!reading) return state.SkipWithError("a bare control client gave no end line");
        const double bare_wall = std::chrono::duration<double>(Clock::now() - bare_start).count();
        const double bare = share(readers_cpu() - bare_before + *reading, bare_wall);

        const double runner_stream_before = tree_cpu_seconds(runner->pid());
        const auto runner_start = Clock::now();
        for (const auto& [session, tally] : delivered) socket->sendBinary(session + "go\r");
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, kOutputWait, [&] { return ends_seen == kLive; }))
            return state.SkipWithError("a session gave no end line through the runner");
        lock.unlock();
        const double runner_wall = std::chrono::duration<double>(Clock::now() - runner_start).count();
        const double through_runner = share(tree_cpu_seconds(runner->pid()) - runner_stream_before, runner_wall);
        state.SetIterationTime(runner_wall);
        state.counters["stream_runner"] = through_runner;
        state.counters["stream_tmux_C"] = bare;
        state.counters["stream_vs_tmux_C"] = bare > 0 ? through_runner / bare : 0;
    }
}
BENCHMARK(eightSessions)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
