#include "child/Child.h"

#include "base/Process.h"
#include "child/Keeper.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace child {

namespace {

// Owns a descriptor until it is handed on.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int value) : fd(value) {}
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

struct Pipe {
    Fd read;
    Fd write;
};

errors::Result<Pipe> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return errors::os_error(errno);
    Pipe pipe;
    pipe.read.fd = ends[0];
    pipe.write.fd = ends[1];
    return pipe;
}

// The runner's environment less the names taken out or replaced, then the replacements.
std::vector<std::string> environment(const Spec& spec) {
    const auto dropped = [&spec](std::string_view entry) {
        const auto name = entry.substr(0, entry.find('='));
        const auto named = [name](const auto& n) { return n == name; };
        return std::any_of(spec.unset.begin(), spec.unset.end(), named) ||
               std::any_of(spec.set.begin(), spec.set.end(), [name](const auto& p) { return p.first == name; });
    };
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!dropped(*entry)) out.emplace_back(*entry);
    for (const auto& [name, value] : spec.set) out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& word : words) out.push_back(word.data());
    out.push_back(nullptr);
    return out;
}

int pidfd_open(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The program's file as posix_spawnp finds it: a name with a slash as it is, else the first executable file
// of that name in the runner's PATH.
std::optional<std::string> find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* given = std::getenv("PATH");
    std::string_view folders = given != nullptr ? given : "/bin:/usr/bin";
    for (;;) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + name;
        struct stat file {};
        if (::stat(candidate.c_str(), &file) == 0 && S_ISREG(file.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

// Starts the program itself, with its pipes in place; the posix_spawnp error, or 0.
int spawn(const Spec& spec, const Pipe& in, const Pipe& out, const Pipe& err, char* const* argv, char* const* envp,
          pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (spec.input)
        posix_spawn_file_actions_adddup2(&actions, in.read.fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.fd, 1);
    if (spec.errors)
        posix_spawn_file_actions_adddup2(&actions, err.write.fd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (spec.cwd) posix_spawn_file_actions_addchdir_np(&actions, spec.cwd->c_str());
    process::close_inherited(actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (spec.own_session) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    } else if (spec.own_group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Starts the program under a keeper of its own (child/Keeper.h): the keeper's pid and the runner's end of
// its control pipe.
errors::Result<std::pair<pid_t, Fd>> spawn_kept(const Spec& spec, const Pipe& in, const Pipe& out, const Pipe& err,
                                                char* const* argv, char* const* envp) {
    const auto found = find_program(spec.argv.front());
    if (!found) return errors::os_error(ENOENT);
    auto control = make_pipe();
    if (!control) return control.error();
    Launch launch;
    launch.path = found->c_str();
    launch.argv = argv;
    launch.envp = envp;
    launch.cwd = spec.cwd ? spec.cwd->c_str() : nullptr;
    launch.input = spec.input ? in.read.fd : -1;
    launch.output = out.write.fd;
    launch.errors = spec.errors ? err.write.fd : -1;
    launch.own_session = spec.own_session;
    launch.own_group = spec.own_group;
    const pid_t keeper = start_kept(launch, control->read.fd, control->write.fd);
    if (keeper < 0) return errors::os_error(errno);
    return std::pair<pid_t, Fd>(keeper, std::move(control->write));
}

}  // namespace

Child::Child(asio::any_io_executor executor, pid_t pid, int pidfd, bool own_group, int keeper_control)
    : m_pid(pid),
      m_own_group(own_group),
      m_keeper_control(keeper_control),
      m_input(executor),
      m_output(executor),
      m_errors(executor),
      m_exited(executor, pidfd) {}

Child::Child(Child&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_own_group(other.m_own_group),
      m_keeper_control(std::exchange(other.m_keeper_control, -1)),
      m_reaped(other.m_reaped),
      m_status(other.m_status),
      m_signal(other.m_signal),
      m_input(std::move(other.m_input)),
      m_output(std::move(other.m_output)),
      m_errors(std::move(other.m_errors)),
      m_exited(std::move(other.m_exited)) {}

Child::~Child() {
    if (m_pid <= 0 || m_reaped) return;
    kill();
    reap_blocking();
}

errors::Result<Child> Child::start(const asio::any_io_executor& executor, const Spec& spec) {
    const std::string program = spec.argv.empty() ? std::string() : spec.argv.front();
    const auto failed = [&program](int code) { return errors::os_error(code).context(fmt::format("running {}", program)); };
    if (spec.argv.empty()) return errors::Error("no program to run");
    auto out = make_pipe();
    auto err = make_pipe();
    auto in = make_pipe();
    if (!out || !err || !in) return failed(errno);

    auto args = spec.argv;
    auto argv = pointers(args);
    auto env = environment(spec);
    auto envp = pointers(env);
    pid_t pid = 0;
    Fd keeper_control;
    if (spec.descendants_end_with_it) {
        auto kept = spawn_kept(spec, *in, *out, *err, argv.data(), envp.data());
        if (!kept) return kept.error().context(fmt::format("running {}", program));
        pid = kept->first;
        keeper_control = std::move(kept->second);
    } else if (const int spawned = spawn(spec, *in, *out, *err, argv.data(), envp.data(), pid); spawned != 0) {
        return failed(spawned);
    }

    const int pidfd = pidfd_open(pid);
    if (pidfd < 0) {
        const int code = errno;
        if (keeper_control.fd >= 0)
            keeper_control = Fd();
        else
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return failed(code);
    }
    const bool own_group = keeper_control.fd < 0 && (spec.own_group || spec.own_session);
    Child child(executor, pid, pidfd, own_group, keeper_control.release());
    if (spec.input) child.m_input.assign(in->write.release());
    child.m_output.assign(out->read.release());
    if (spec.errors) child.m_errors.assign(err->read.release());
    return child;
}

asio::awaitable<int> Child::wait() {
    if (m_reaped) co_return m_status;
    const auto [error] =
        co_await m_exited.async_wait(asio::posix::stream_descriptor::wait_read, asio::as_tuple(asio::use_awaitable));
    // A wait that was cancelled lets go of a program that may still run: end it rather than block on it.
    if (error) kill();
    reap_blocking();
    co_return m_status;
}

void Child::kill() {
    if (m_pid <= 0 || m_reaped) return;
    // A keeper killed would leave what it keeps to run on: it is asked to end it all instead.
    if (m_keeper_control >= 0) {
        ::close(std::exchange(m_keeper_control, -1));
        return;
    }
    if (m_own_group) ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
}

void Child::reap_blocking() {
    if (m_pid <= 0 || m_reaped) return;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_status = done == m_pid ? decode(status) : -1;
    if (done == m_pid && WIFSIGNALED(status)) m_signal = WTERMSIG(status);
    if (m_keeper_control >= 0) ::close(std::exchange(m_keeper_control, -1));
}

asio::awaitable<std::string> read_all(asio::posix::stream_descriptor& pipe, std::size_t most) {
    std::string text;
    if (!pipe.is_open()) co_return text;
    char buffer[8192];
    while (text.size() < most) {
        const auto room = std::min(sizeof buffer, most - text.size());
        const auto [error, got] =
            co_await pipe.async_read_some(asio::buffer(buffer, room), asio::as_tuple(asio::use_awaitable));
        text.append(buffer, got);
        if (error) co_return text;
    }
    co_return text;
}

namespace {

asio::awaitable<Finished> finish(Child& child, std::size_t most) {
    Finished finished;
    std::tie(finished.out, finished.err) = co_await (read_all(child.output(), most) && read_all(child.errors(), most));
    finished.status = co_await child.wait();
    co_return finished;
}

asio::awaitable<Ran> run_keeping(Spec spec, std::chrono::steady_clock::duration limit, std::size_t most) {
    const auto executor = co_await asio::this_coro::executor;
    auto started = Child::start(executor, spec);
    if (!started) co_return Ran{};
    Child& child = *started;
    asio::steady_timer timer(executor, limit);
    auto raced = co_await (finish(child, most) || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    Ran ran{std::nullopt, true};
    if (raced.index() == 0) {
        ran = Ran{std::get<0>(std::move(raced)), false};
    } else {
        child.kill();
        (void)co_await child.wait();
    }
    co_return ran;
}

}  // namespace

asio::awaitable<Ran> run_within(Spec spec, std::chrono::steady_clock::duration limit) {
    co_return co_await run_keeping(std::move(spec), limit, std::string::npos);
}

namespace {

constexpr std::string_view kProbeFolderPrefix = "tarvo-probe-";

// A folder of a probe's own, empty, that only this user can enter; removed with whatever the probe left.
// Its name carries the runner's pid, so that one a killed runner left is known for its own at the next start.
class ProbeFolder {
public:
    ProbeFolder() {
        std::error_code ec;
        const auto name = fmt::format("{}{}-XXXXXX", kProbeFolderPrefix, ::getpid());
        std::string pattern = (std::filesystem::temp_directory_path(ec) / name).string();
        if (!ec && ::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~ProbeFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ProbeFolder(const ProbeFolder&) = delete;
    ProbeFolder& operator=(const ProbeFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

void remove_left_probe_folders() {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kProbeFolderPrefix)) continue;
        const auto digits = std::string_view(name).substr(kProbeFolderPrefix.size());
        const auto dash = digits.find('-');
        pid_t pid = 0;
        if (dash == std::string_view::npos || std::from_chars(digits.data(), digits.data() + dash, pid).ptr != digits.data() + dash || pid <= 0) continue;
        // Another user's folder, or a link, is never this runner's to remove; a live process's probe goes on.
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
        if (::kill(pid, 0) == 0 || errno == EPERM) continue;
        std::error_code removed;
        std::filesystem::remove_all(it->path(), removed);
    }
}

asio::awaitable<Ran> probe(Spec spec, std::chrono::steady_clock::duration limit) {
    std::optional<ProbeFolder> folder;
    if (!spec.cwd) {
        folder.emplace();
        if (folder->path().empty()) co_return Ran{};
        spec.cwd = folder->path();
    }
    spec.input = false;
    spec.own_session = true;
    spec.descendants_end_with_it = true;
    co_return co_await run_keeping(std::move(spec), limit, kProbeAnswerBytes);
}

asio::awaitable<std::optional<Finished>> run(Spec spec, std::chrono::steady_clock::duration limit) {
    co_return (co_await run_within(std::move(spec), limit)).finished;
}

}  // namespace child
