#include "proof/Check.h"

#include "agents/Agent.h"
#include "agents/SessionVariables.h"
#include "base/Text.h"
#include "child/Child.h"
#include "proof/Tail.h"
#include "runtime/Blocking.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

extern char** environ;

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace boost::asio::experimental::awaitable_operators;

namespace proof {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::string_view, 28> kPassedOn = {
    "HOME",        "USER",        "LOGNAME",     "SHELL",           "PATH",           "LANG",
    "LANGUAGE",    "TERM",        "COLORTERM",   "TZ",              "TMPDIR",         "DISPLAY",
    "WAYLAND_DISPLAY", "SSH_AUTH_SOCK", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
    "XDG_STATE_HOME", "SSL_CERT_FILE", "SSL_CERT_DIR", "NODE_EXTRA_CA_CERTS", "http_proxy", "https_proxy",
    "no_proxy",    "HTTP_PROXY",  "HTTPS_PROXY", "NO_PROXY",
};

std::uint64_t millis_since(Clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The system's own words for why the program could not start.
std::string start_failure(const errors::Error& error) {
    return error.causes().empty() ? error.message() : error.causes().back();
}

child::Spec check_spec(const fs::path& folder, const std::string& command, const Variables& variables,
                       const std::optional<std::string>& login_path) {
    child::Spec spec;
    std::string script = "exec 2>&1\n";
    script += command;
    spec.argv = {"sh", "-c", std::move(script)};
    spec.cwd = folder;
    spec.errors = false;
    spec.own_group = true;
    spec.unset = withheld_variables();
    if (login_path) spec.set.emplace_back("PATH", *login_path);
    for (const auto& variable : variables) {
        std::erase_if(spec.set, [&variable](const auto& pair) { return pair.first == variable.first; });
        spec.set.push_back(variable);
    }
    return spec;
}

// How the command ended.
struct Ending {
    std::optional<std::int32_t> code;
    bool timed_out = false;
};

// Waits for the command to end or for its time to run out, whichever comes first, then kills its whole
// group. The wait for the exit is never cancelled from outside: a cancelled run kills the command, which
// ends that wait.
asio::awaitable<Ending> supervise(child::Child& command, std::chrono::seconds limit) {
    const auto executor = co_await asio::this_coro::executor;
    asio::steady_timer deadline(executor, limit);
    bool exited = false;
    Ending ending;
    auto watch = [&]() -> asio::awaitable<void> {
        const auto [error] = co_await deadline.async_wait(asio::as_tuple(asio::use_awaitable));
        if (exited) co_return;
        ending.timed_out = !error;
        command.kill();
    };
    auto wait = [&]() -> asio::awaitable<int> {
        const int status = co_await command.wait();
        exited = true;
        deadline.cancel();
        co_return status;
    };
    auto uncancellable = asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable);
    const int status = co_await (watch() && asio::co_spawn(executor, wait(), uncancellable));
    if (command.pid() > 0) ::kill(-command.pid(), SIGKILL);
    if (!ending.timed_out && status >= 0) ending.code = status;
    co_return ending;
}

// The tail of the output, or nothing when the output stays open longer than the grace after the command
// ended (something outside its group holds it).
struct TailRead {
    std::string text;
    bool done = false;
    bool abandoned = false;
};

asio::awaitable<void> read_tail(child::Child& command, TailRead& read, asio::steady_timer& grace) {
    read.text = co_await tail_of(command.output());
    read.done = true;
    grace.cancel();
}

asio::awaitable<Ending> supervise_then_grace(child::Child& command, std::chrono::seconds limit, TailRead& read,
                                             asio::steady_timer& grace) {
    const Ending ending = co_await supervise(command, limit);
    if (read.done) co_return ending;
    grace.expires_after(kTailGrace);
    co_await grace.async_wait(asio::as_tuple(asio::use_awaitable));
    if (!read.done) {
        read.abandoned = true;
        command.output().close();
    }
    co_return ending;
}

void append_stop_line(std::string& tail, std::chrono::seconds limit) {
    if (!tail.empty()) tail += '\n';
    tail += stop_line(limit);
}

std::optional<std::string> path_after_marker(std::string_view output) {
    const std::string decoded = text::valid_utf8(output);
    for (const auto line : text::lines(decoded))
        if (line.starts_with(kPathMarker)) {
            const auto path = line.substr(kPathMarker.size());
            if (path.empty()) return std::nullopt;
            return std::string(path);
        }
    return std::nullopt;
}

// Runs the login shell once, on a thread of the blocking pool, with a private event loop of its own.
std::optional<std::string> look_up_login_path() {
    asio::io_context io;
    std::optional<std::string> found;
    asio::co_spawn(io, read_login_path(agents::login_shell()),
                   [&found](std::exception_ptr failure, std::optional<std::string> path) {
                       if (!failure) found = std::move(path);
                   });
    io.run();
    return found;
}

const std::optional<std::string>& cached_login_path() {
    static const std::optional<std::string> path = look_up_login_path();
    return path;
}

}  // namespace

bool passes_on(std::string_view name) {
    if (name.starts_with("LC_")) return true;
    return std::find(kPassedOn.begin(), kPassedOn.end(), name) != kPassedOn.end();
}

std::vector<std::string> withheld_variables() {
    std::vector<std::string> names;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view pair(*entry);
        const auto name = pair.substr(0, pair.find('='));
        if (!passes_on(name)) names.emplace_back(name);
    }
    // A check is not part of an agent's session.
    for (const auto name : agents::kSessionVariables) names.emplace_back(name);
    return names;
}

std::string stop_line(std::chrono::seconds limit) {
    const auto seconds = limit.count();
    if (seconds < 60) return fmt::format("Stopped after {} seconds.", seconds);
    return fmt::format("Stopped after {} minutes.", seconds / 60);
}

asio::awaitable<CheckResult> run_check_env(std::chrono::seconds limit, fs::path folder, std::string command,
                                           Variables variables, std::optional<std::string> login_path) {
    const auto started = Clock::now();
    CheckResult result;
    result.command = command;
    const auto executor = co_await asio::this_coro::executor;
    auto launched = child::Child::start(executor, check_spec(folder, command, variables, login_path));
    if (!launched) {
        result.ms = millis_since(started);
        result.tail = "Couldn't start sh: ";
        result.tail += start_failure(launched.error());
        co_return result;
    }
    child::Child& running = *launched;
    TailRead read;
    asio::steady_timer grace(executor);
    const Ending ending =
        co_await (read_tail(running, read, grace) && supervise_then_grace(running, limit, read, grace));
    result.ms = millis_since(started);
    result.code = ending.code;
    result.timedOut = ending.timed_out;
    result.tail = read.abandoned ? std::string() : std::move(read.text);
    if (ending.timed_out) append_stop_line(result.tail, limit);
    co_return result;
}

asio::awaitable<CheckResult> run_check(std::chrono::seconds limit, fs::path folder, std::string command,
                                       std::optional<std::string> login_path) {
    co_return co_await run_check_env(limit, std::move(folder), std::move(command), {}, std::move(login_path));
}

asio::awaitable<std::optional<std::string>> read_login_path(std::string shell) {
    child::Spec spec;
    spec.argv = {std::move(shell), "-l", "-i", "-c", R"(printf '\n__tarvo_path__=%s\n' "$PATH")"};
    spec.errors = false;
    spec.own_group = true;
    spec.unset = withheld_variables();
    const auto finished = co_await child::run(std::move(spec), kLoginShellLimit);
    if (!finished) co_return std::nullopt;
    co_return path_after_marker(finished->out);
}

asio::awaitable<std::optional<std::string>> login_path() {
    co_return co_await runtime::blocking([] { return cached_login_path(); });
}

std::string last_lines(const fs::path& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string decoded = text::valid_utf8(bytes);
    const auto lines = text::lines(decoded);
    const auto first = lines.size() > n ? lines.size() - n : 0;
    std::string joined;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i != first) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

}  // namespace proof
