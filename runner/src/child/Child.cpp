#include "child/Child.h"

#include "base/ProcFiles.h"
#include "base/Process.h"

#include <algorithm>
#include <atomic>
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
#include <random>
#include <sstream>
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

}  // namespace

Child::Child(asio::any_io_executor executor, pid_t pid, int pidfd, bool own_group)
    : m_pid(pid),
      m_own_group(own_group),
      m_input(executor),
      m_output(executor),
      m_errors(executor),
      m_exited(executor, pidfd) {}

Child::Child(Child&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_own_group(other.m_own_group),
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (spec.input)
        posix_spawn_file_actions_adddup2(&actions, in->read.fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out->write.fd, 1);
    if (spec.errors)
        posix_spawn_file_actions_adddup2(&actions, err->write.fd, 2);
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
    auto args = spec.argv;
    auto argv = pointers(args);
    auto env = environment(spec);
    auto envp = pointers(env);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return failed(spawned);

    const int pidfd = pidfd_open(pid);
    if (pidfd < 0) {
        const int code = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return failed(code);
    }
    Child child(executor, pid, pidfd, spec.own_group || spec.own_session);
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

// The variable a probe's processes carry in their environment, which a process that leaves the probe's
// session (setsid) takes with it.
constexpr std::string_view kProbeMark = "TARVO_PROBE_MARK";

// The session a process is in, from its stat line; none when it is gone.
std::optional<pid_t> session_of(pid_t pid) {
    const std::string stat = proc_files::read(pid, "stat").value_or("");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // After the name: state, parent, process group, session.
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0, group = 0, session = 0;
    if (!(fields >> state >> parent >> group >> session)) return std::nullopt;
    return static_cast<pid_t>(session);
}

// Ends every process of this user's that the probe started: those still in its session, and those that left
// it but carry its mark. A session's id is not given to a new process while any process is in the session.
void end_probe_processes(pid_t session, const std::string& mark) {
    const std::string marked = std::string(kProbeMark) + "=" + mark;
    // Twice: a process may start another while the first pass ends it.
    for (int pass = 0; pass < 2; ++pass) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
            struct stat owner {};
            if (::stat(it->path().c_str(), &owner) != 0 || owner.st_uid != ::geteuid()) continue;
            const pid_t pid = static_cast<pid_t>(std::stol(name));
            if (pid == ::getpid()) continue;
            bool ours = session_of(pid) == session;
            if (!ours) {
                const auto environment = proc_files::words(pid, "environ");
                ours = std::find(environment.begin(), environment.end(), marked) != environment.end();
            }
            if (ours) ::kill(pid, SIGKILL);
        }
    }
}

// A mark no other probe has: a probe's processes are told apart from every other by it.
std::string fresh_mark() {
    static std::atomic<std::uint64_t> count{0};
    return fmt::format("{}-{}-{}", ::getpid(), count.fetch_add(1), std::random_device{}());
}

asio::awaitable<Ran> run_keeping(Spec spec, std::chrono::steady_clock::duration limit, std::size_t most,
                                 std::optional<std::string> mark = std::nullopt) {
    const auto executor = co_await asio::this_coro::executor;
    auto started = Child::start(executor, spec);
    if (!started) co_return Ran{};
    Child& child = *started;
    const pid_t session = child.pid();
    asio::steady_timer timer(executor, limit);
    auto raced = co_await (finish(child, most) || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    Ran ran{std::nullopt, true};
    if (raced.index() == 0) {
        ran = Ran{std::get<0>(std::move(raced)), false};
    } else {
        child.kill();
        (void)co_await child.wait();
    }
    if (mark) end_probe_processes(session, *mark);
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
    auto mark = fresh_mark();
    spec.set.emplace_back(std::string(kProbeMark), mark);
    co_return co_await run_keeping(std::move(spec), limit, kProbeAnswerBytes, std::move(mark));
}

asio::awaitable<std::optional<Finished>> run(Spec spec, std::chrono::steady_clock::duration limit) {
    co_return (co_await run_within(std::move(spec), limit)).finished;
}

}  // namespace child
