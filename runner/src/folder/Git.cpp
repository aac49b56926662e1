#include "folder/Git.h"

#include "base/Process.h"
#include "base/Text.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace folder {

namespace asio = boost::asio;
using errors::Error;
using errors::Result;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// A started git, leading a process group of its own with the helpers it starts (ssh, credential and
// remote helpers): killed with all of them and reaped when the run is abandoned before it was waited for,
// as when the runner stops, so that none of them outlives the run.
struct Child {
    pid_t pid = -1;
    bool reaped = false;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid <= 0 || reaped) return;
        ::kill(-pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
};

struct Pipe {
    int read = -1;
    int write = -1;
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
};

std::string_view variable_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool set_by(const std::vector<std::string>& extra, std::string_view name) {
    return std::ranges::any_of(extra, [&](const std::string& entry) { return variable_name(entry) == name; });
}

std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view item(*entry);
        const auto name = variable_name(item);
        if (name == "GIT_OPTIONAL_LOCKS" || name == "GIT_TERMINAL_PROMPT" || name == "GIT_LITERAL_PATHSPECS" ||
            name == "GIT_DIR" || name == "GIT_WORK_TREE" || set_by(extra, name))
            continue;
        env.emplace_back(item);
    }
    env.emplace_back("GIT_OPTIONAL_LOCKS=0");
    env.emplace_back("GIT_TERMINAL_PROMPT=0");
    env.emplace_back("GIT_LITERAL_PATHSPECS=1");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Starts git with its standard output and error on the two pipes and standard input from the null device.
Result<pid_t> start(std::vector<std::string> argv, const std::vector<std::string>& extra_env, Pipe& out, Pipe& err) {
    std::vector<std::string> env = environment(extra_env);
    auto args = pointers(argv);
    auto envp = pointers(env);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    process::close_inherited(actions);
    const int rc = ::posix_spawnp(&pid, "git", &actions, &attributes, args.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Error("can't run git", {errors::os_error(rc).message()});
    ::close(out.write);
    ::close(err.write);
    out.write = err.write = -1;
    return pid;
}

}  // namespace

Result<std::string> Output::ok() const {
    if (succeeded) return stdout;
    std::vector<std::string> kept;
    for (auto line : text::lines(stderr)) {
        while (line.starts_with("fatal: ")) line.remove_prefix(7);
        while (line.starts_with("error: ")) line.remove_prefix(7);
        if (!text::trim(line).empty()) kept.emplace_back(line);
    }
    std::string message(text::trim(text::join(kept, " ")));
    return Error(message.empty() ? "git failed" : message);
}

asio::awaitable<Result<Output>> git_run(std::filesystem::path folder, std::vector<std::string> args,
                                        std::size_t cap, std::chrono::milliseconds limit,
                                        std::vector<std::string> env) {
    std::vector<std::string> argv = {"git", "-C", folder.native(), "-c", "core.quotePath=false", "-c",
                                     "color.ui=false"};
    argv.insert(argv.end(), args.begin(), args.end());

    Pipe out_pipe, err_pipe;
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) co_return Error("can't run git", {errors::os_error(errno).message()});
    out_pipe.read = fds[0], out_pipe.write = fds[1];
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) co_return Error("can't run git", {errors::os_error(errno).message()});
    err_pipe.read = fds[0], err_pipe.write = fds[1];

    auto started = start(std::move(argv), env, out_pipe, err_pipe);
    if (!started) co_return started.error();
    Child child;
    child.pid = *started;

    auto executor = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor out(executor, std::exchange(out_pipe.read, -1));
    asio::posix::stream_descriptor err(executor, std::exchange(err_pipe.read, -1));
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
    if (pidfd < 0) co_return Error(errors::os_error(errno).message());
    asio::posix::stream_descriptor exited(executor, pidfd);
    asio::steady_timer deadline(executor, limit);

    Output output;
    std::optional<Error> failure;
    std::string raw_err;

    auto read_out = [&]() -> asio::awaitable<void> {
        std::vector<char> piece(65'536);
        for (;;) {
            auto [ec, n] = co_await out.async_read_some(asio::buffer(piece), use_tuple);
            if (ec == asio::error::eof) break;
            if (ec) {
                failure = Error(ec.message());
                break;
            }
            if (output.stdout.size() + n > cap) {
                output.stdout.append(piece.data(), cap - output.stdout.size());
                output.truncated = true;
                break;
            }
            output.stdout.append(piece.data(), n);
        }
        boost::system::error_code ignored;
        out.close(ignored);
        // A listing past its cap is of no use: stop git rather than let it write into a closed pipe.
        if (output.truncated) ::kill(-child.pid, SIGKILL);
    };
    // Errors are kept up to their cap and drained (discarded) after it, so a chatty git never blocks on a
    // full pipe while its output is still being read.
    auto read_err = [&]() -> asio::awaitable<void> {
        std::vector<char> piece(65'536);
        for (;;) {
            auto [ec, n] = co_await err.async_read_some(asio::buffer(piece), use_tuple);
            if (ec) break;
            if (raw_err.size() < STDERR_CAP) raw_err.append(piece.data(), std::min(n, STDERR_CAP - raw_err.size()));
        }
    };
    int status = 0;
    auto wait_exit = [&]() -> asio::awaitable<void> {
        auto [ec] = co_await exited.async_wait(asio::posix::descriptor_base::wait_read, use_tuple);
        // Abandoned at the time limit: git may still be running, and waiting for it here would hold this
        // thread until it ends; it is killed and reaped when the run is left.
        if (ec) {
            if (!failure) failure = Error(ec.message());
            co_return;
        }
        if (::waitpid(child.pid, &status, 0) == child.pid) child.reaped = true;
        else if (!failure) failure = Error(errors::os_error(errno).message());
    };

    using namespace asio::experimental::awaitable_operators;
    auto ended = co_await ((read_out() && read_err() && wait_exit()) ||
                           deadline.async_wait(asio::use_awaitable));
    if (ended.index() == 1) {
        output.timed_out = true;
        co_return output;
    }
    if (failure) co_return *failure;
    output.stderr = text::valid_utf8(raw_err);
    if (WIFEXITED(status)) output.status = WEXITSTATUS(status);
    output.succeeded = output.status == 0;
    co_return output;
}

asio::awaitable<Result<Output>> git_capped(std::filesystem::path folder, std::vector<std::string> args,
                                           std::size_t cap) {
    const std::string first = args.empty() ? std::string() : args.front();
    auto run = co_await git_run(std::move(folder), std::move(args), cap);
    if (run && run->timed_out) co_return Error(fmt::format("git {} took too long", first));
    co_return run;
}

asio::awaitable<std::optional<std::string>> git_ok(std::filesystem::path folder, std::vector<std::string> args) {
    auto run = co_await git_capped(std::move(folder), std::move(args), QUERY_CAP);
    if (!run || !run->succeeded) co_return std::nullopt;
    co_return text::valid_utf8(run->stdout);
}

asio::awaitable<std::optional<std::string>> repo_prefix(std::filesystem::path folder) {
    auto prefix = co_await git_ok(std::move(folder), words("rev-parse", "--show-prefix"));
    if (!prefix) co_return std::nullopt;
    while (prefix->ends_with('\n')) prefix->pop_back();
    co_return prefix;
}

asio::awaitable<Result<std::string>> diff_base(std::filesystem::path folder, bool unborn) {
    if (!unborn) co_return std::string("HEAD");
    auto tree = co_await git_ok(std::move(folder), words("hash-object", "-t", "tree", "/dev/null"));
    if (!tree) co_return Error("git couldn't hash the empty tree");
    co_return std::string(text::trim(*tree));
}

}  // namespace folder
