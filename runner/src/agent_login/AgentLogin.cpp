#include "agent_login/AgentLogin.h"

#include "agents/Agent.h"
#include "agents/SessionVariables.h"
#include "base/Process.h"
#include "base/Text.h"
#include "base/TextSpace.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace asio = boost::asio;

namespace agent_login {

namespace {

using namespace asio::experimental::awaitable_operators;


constexpr std::size_t kReadBuffer = 8192;
// A line longer than this ends the reading, as a read error would.
constexpr std::size_t kLongestLine = 1 << 20;
constexpr std::size_t kLongestCode = 20;
constexpr std::string_view kExpiry = "expires in ";
// Longer lifetimes are read as no lifetime at all: ten years.
constexpr std::uint64_t kLongestLifetimeMinutes = 10ULL * 366 * 24 * 60;

Status status_of(std::string agent, Wire::AgentLoginState state, std::optional<std::string> message = std::nullopt) {
    Status status;
    status.agent = std::move(agent);
    status.state = state;
    status.message = std::move(message);
    return status;
}

std::uint64_t wall_clock_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool is_code_part(std::string_view part) {
    if (part.size() < 3) return false;
    for (const char c : part)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool is_code(std::string_view line) {
    if (line.size() > kLongestCode) return false;
    std::size_t parts = 0;
    for (std::size_t start = 0;; ++parts) {
        const auto dash = line.find('-', start);
        if (!is_code_part(line.substr(start, dash == std::string_view::npos ? dash : dash - start))) return false;
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return parts + 1 >= 2;
}

std::optional<std::string> find_link(std::string_view output) {
    for (const auto word : text::words(output))
        if (word.starts_with("https://")) return std::string(word);
    return std::nullopt;
}

std::optional<std::string> find_code(std::string_view output) {
    for (const auto line : text::lines(output))
        if (const auto trimmed = text::trim_space(line); is_code(trimmed)) return std::string(trimmed);
    return std::nullopt;
}

std::optional<std::uint64_t> parse_u64(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::chrono::seconds lifetime_in(std::string_view output) {
    const auto at = output.find(kExpiry);
    if (at == std::string_view::npos) return kCodeWait;
    auto after = output.substr(at + kExpiry.size());
    after = after.substr(0, after.find(kExpiry));
    const auto words = text::words(after);
    if (words.empty()) return kCodeWait;
    const auto minutes = parse_u64(words.front());
    if (!minutes || *minutes > kLongestLifetimeMinutes) return kCodeWait;
    return std::chrono::seconds(*minutes * 60);
}

// The last line that says something, trimmed.
std::optional<std::string> last_words(std::string_view output) {
    const auto lines = text::lines(output);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (const auto trimmed = text::trim_space(*line); !trimmed.empty()) return std::string(trimmed);
    return std::nullopt;
}

std::vector<std::string> environment_without_agent_session() {
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view pair(*entry);
        const auto name = pair.substr(0, pair.find('='));
        if (std::find(agents::kSessionVariables.begin(), agents::kSessionVariables.end(), name) ==
            agents::kSessionVariables.end())
            out.emplace_back(pair);
    }
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& word : words) out.push_back(word.data());
    out.push_back(nullptr);
    return out;
}

// The sign-in process, in a process group of its own. Let go of without a wait, its group is killed.
class Child {
public:
    Child(pid_t pid, int output, int exit_watch) : m_pid(pid), m_output(output), m_exit_watch(exit_watch) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (m_output >= 0) ::close(m_output);
        if (m_exit_watch >= 0) ::close(m_exit_watch);
        if (m_reaped) return;
        kill_group();
        ::waitpid(m_pid, nullptr, 0);
    }

    // The read end of the output pipe; the caller's descriptor takes it over.
    int take_output() { return std::exchange(m_output, -1); }
    // A descriptor that turns readable once the process has ended; the caller's descriptor takes it over.
    int take_exit_watch() { return std::exchange(m_exit_watch, -1); }
    void kill_group() const { ::kill(-m_pid, SIGKILL); }

    asio::awaitable<std::optional<int>> wait() {
        auto reap = [pid = m_pid]() -> std::optional<int> {
            int status = 0;
            for (;;) {
                if (::waitpid(pid, &status, 0) == pid) return status;
                if (errno != EINTR) return std::nullopt;
            }
        };
        auto status = co_await runtime::blocking(std::move(reap));
        m_reaped = true;
        co_return status;
    }

private:
    pid_t m_pid;
    int m_output;
    int m_exit_watch;
    bool m_reaped = false;
};

errors::Result<std::unique_ptr<Child>> spawn(Command& command) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return errors::os_error(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    process::close_inherited(actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> words{command.program};
    words.insert(words.end(), command.args.begin(), command.args.end());
    auto argv = pointers(words);
    auto variables = environment_without_agent_session();
    auto envp = pointers(variables);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe[1]);
    if (failed != 0) {
        ::close(pipe[0]);
        return errors::os_error(failed);
    }
    // Opened before anything can reap the child, so the descriptor is the child's and no later process's.
    const int exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const int watch_error = errno;
    auto child = std::make_unique<Child>(pid, pipe[0], exit_watch);
    if (exit_watch < 0) return errors::os_error(watch_error);
    return child;
}

// The next line of the output without its line end; none once the output has ended or cannot be read.
asio::awaitable<std::optional<std::string>> next_line(asio::posix::stream_descriptor& output, std::string& pending) {
    auto buffer = asio::dynamic_buffer(pending, kLongestLine);
    const auto [error, length] = co_await asio::async_read_until(output, buffer, '\n', asio::as_tuple(asio::use_awaitable));
    // A stop of the whole flow (the daemon's) unwinds it; the child's group dies with it.
    if (error == asio::error::operation_aborted) throw boost::system::system_error(error);
    std::string line;
    if (!error) {
        line = pending.substr(0, length - 1);
        pending.erase(0, length);
    } else if (error == asio::error::eof && !pending.empty()) {
        line = std::exchange(pending, {});
    } else {
        co_return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    co_return line;
}

asio::awaitable<void> until(asio::steady_timer& timer, std::chrono::steady_clock::time_point deadline) {
    timer.expires_at(deadline);
    co_await timer.async_wait(asio::use_awaitable);
}

asio::awaitable<void> exited(asio::posix::stream_descriptor& exit_watch) {
    co_await exit_watch.async_wait(asio::posix::stream_descriptor::wait_read, asio::use_awaitable);
}

Outcome outcome_of(const std::optional<int>& status) {
    if (!status) return {};
    if (WIFEXITED(*status)) return {WEXITSTATUS(*status) == 0, WEXITSTATUS(*status)};
    return {};
}

// Ends the child after a stop or the deadline: its group killed and its exit awaited.
asio::awaitable<Status> ended(Child& child, std::string agent, std::optional<std::string> message) {
    child.kill_group();
    (void)co_await child.wait();
    co_return status_of(std::move(agent), Wire::AgentLoginState::cancelled, std::move(message));
}

void report_step(const Context& context, const Status& status) {
    {
        std::lock_guard lock(context.flows->mutex);
        if (auto found = context.flows->running.find(status.agent); found != context.flows->running.end())
            found->second.latest = status;
    }
    context.emit(status);
}

asio::awaitable<void> flow(Context context, std::string agent, std::shared_ptr<Stop> stop) {
    const auto report = [&context](const Status& status) { report_step(context, status); };
    report(status_of(agent, Wire::AgentLoginState::starting));
    const auto final = co_await drive(context.command(), agent, stop, report, context.code_wait);
    {
        std::lock_guard lock(context.flows->mutex);
        context.flows->running.erase(agent);
    }
    report(final);
    if (final.state == Wire::AgentLoginState::done && context.signed_in) context.signed_in();
}

}  // namespace

void Stop::notify() {
    if (m_requested.exchange(true)) return;
    m_signal.raise();
}

asio::awaitable<void> Stop::wait() { co_await m_signal.raised(); }

Command codex_command() {
    return {agents::login_shell(), {"-l", "-i", "-c", "exec 2>&1; exec codex login --device-auth"}};
}

std::optional<Found> parse(std::string_view output) {
    auto url = find_link(output);
    if (!url) return std::nullopt;
    auto code = find_code(output);
    if (!code) return std::nullopt;
    return Found{std::move(*url), std::move(*code), lifetime_in(output)};
}

std::string strip_ansi(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\x1b') {
            out += line[i];
            continue;
        }
        if (i + 1 >= line.size()) break;
        const char kind = line[++i];
        if (kind == '[') {
            while (++i < line.size() && !(line[i] >= 64 && line[i] <= 126)) {
            }
        } else if (kind == ']') {
            while (++i < line.size() && line[i] != '\a' && !(line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '\\')) {
            }
            if (i < line.size() && line[i] == '\x1b') ++i;
        }
    }
    return out;
}

Status finished(const std::string& agent, const Outcome& outcome, std::string_view output) {
    if (outcome.success) return status_of(agent, Wire::AgentLoginState::done);
    if (auto said = last_words(output)) return status_of(agent, Wire::AgentLoginState::failed, std::move(*said));
    if (outcome.code)
        return status_of(agent, Wire::AgentLoginState::failed, fmt::format("codex login exited with code {}.", *outcome.code));
    return status_of(agent, Wire::AgentLoginState::failed, "codex login was stopped.");
}

asio::awaitable<Status> drive(Command command, std::string agent, std::shared_ptr<Stop> stop, Report report,
                              std::chrono::seconds code_wait) {
    auto child = spawn(command);
    if (!child)
        co_return status_of(agent, Wire::AgentLoginState::failed,
                            fmt::format("Couldn't start codex login: {}", child.error().message()));
    const auto executor = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor output(executor, (*child)->take_output());
    asio::posix::stream_descriptor exit_watch(executor, (*child)->take_exit_watch());
    asio::steady_timer timer(executor);
    std::string pending;
    pending.reserve(kReadBuffer);
    std::string text;
    bool code_shown = false;
    auto deadline = std::chrono::steady_clock::now() + code_wait;
    for (;;) {
        if (stop->requested()) co_return co_await ended(**child, agent, std::nullopt);
        auto next = co_await (next_line(output, pending) || stop->wait() || until(timer, deadline));
        if (next.index() == 1) co_return co_await ended(**child, agent, std::nullopt);
        if (next.index() == 2)
            co_return co_await ended(**child, agent, "The code expired before sign-in finished.");
        auto line = std::get<0>(std::move(next));
        if (!line) break;
        text += strip_ansi(*line);
        text += '\n';
        if (code_shown) continue;
        auto found = parse(text);
        if (!found) continue;
        code_shown = true;
        deadline = std::chrono::steady_clock::now() + found->lifetime;
        auto waiting = status_of(agent, Wire::AgentLoginState::waiting);
        waiting.url = std::move(found->url);
        waiting.code = std::move(found->code);
        waiting.expiresAt = wall_clock_ms() + static_cast<std::uint64_t>(found->lifetime.count()) * 1000;
        report(waiting);
    }
    // The output can end while the sign-in runs on (it closed its output, or left a process holding it):
    // the stop and the deadline still end it.
    if (stop->requested()) co_return co_await ended(**child, agent, std::nullopt);
    const auto end = co_await (exited(exit_watch) || stop->wait() || until(timer, deadline));
    if (end.index() == 1) co_return co_await ended(**child, agent, std::nullopt);
    if (end.index() == 2) co_return co_await ended(**child, agent, "The code expired before sign-in finished.");
    const auto status = co_await (*child)->wait();
    (*child)->kill_group();
    co_return finished(agent, outcome_of(status), text);
}

void start(const Context& context, std::string agent) {
    if (agent != "codex") {
        context.emit(status_of(agent, Wire::AgentLoginState::failed,
                               fmt::format("Sign in to {} from a terminal on this machine.", agent)));
        return;
    }
    auto stop = std::make_shared<Stop>(context.executor);
    {
        std::lock_guard lock(context.flows->mutex);
        if (const auto found = context.flows->running.find(agent); found != context.flows->running.end()) {
            context.emit(found->second.latest);
            return;
        }
        context.flows->running.emplace(agent, Running{status_of(agent, Wire::AgentLoginState::starting), stop});
    }
    if (!context.tasks->spawn(fmt::format("the {} sign-in", agent), flow(context, agent, stop))) {
        std::lock_guard lock(context.flows->mutex);
        context.flows->running.erase(agent);
    }
}

void cancel(Flows& flows, std::string_view agent) {
    std::lock_guard lock(flows.mutex);
    if (const auto found = flows.running.find(std::string(agent)); found != flows.running.end())
        found->second.stop->notify();
}

}  // namespace agent_login
