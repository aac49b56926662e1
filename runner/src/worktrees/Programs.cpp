#include "worktrees/Programs.h"

#include "agent_config/AgentConfig.h"
#include "base/Text.h"
#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "ports/Ancestry.h"
#include "ports/Proc.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <csignal>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

namespace {

constexpr std::chrono::milliseconds POLL{100};

// The held process itself as the kernel shows it now, whatever source found it.
bool ended(std::int32_t pid) {
    const auto stat = ports::proc::stat(static_cast<std::uint32_t>(pid));
    return stat && stat->state == 'Z';
}

// One program held by its pidfd: signals reach that process and no other, even once its id is reused.
class Held {
public:
    Held(Program program, int fd) : m_program(std::move(program)), m_fd(fd) {}
    Held(Held&& other) noexcept : m_program(std::move(other.m_program)), m_fd(std::exchange(other.m_fd, -1)) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held& operator=(Held&&) = delete;
    ~Held() {
        if (m_fd >= 0) ::close(m_fd);
    }

    const Program& program() const { return m_program; }
    bool signal(int number) const { return ::syscall(SYS_pidfd_send_signal, m_fd, number, nullptr, 0) == 0; }
    // Still there and not just waiting to be reaped: an ended process whose parent has not collected it yet
    // keeps its id (so the check reads this very process), but has nothing left to stop.
    bool alive() const { return signal(0) && !ended(m_program.pid); }

private:
    Program m_program;
    int m_fd;
};

// Whether the process's working folder, as the system sees it now, lies in the folder.
bool works_in(std::int32_t pid, const fs::path& folder, const ports::proc::Source& source) {
    const auto cwd = ports::proc::working_folder(static_cast<std::uint32_t>(pid), source);
    return cwd && fs_browse::inside(worktrees::canonical(*cwd), worktrees::canonical(folder));
}

// Takes hold of each program that still exists and is the source's user's once held (its id may have
// gone to another user's process since it was found); with a folder, only those that still work in it.
std::vector<Held> hold(const std::vector<Program>& programs, const std::optional<fs::path>& folder,
                       const ports::proc::Source& source) {
    std::vector<Held> held;
    for (const auto& program : programs) {
        if (program.pid <= 1) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, program.pid, 0));
        if (fd < 0) continue;
        Held one(program, fd);
        if (!ports::proc::owned(static_cast<std::uint32_t>(program.pid), source)) continue;
        if (folder && !works_in(program.pid, *folder, source)) continue;
        held.push_back(std::move(one));
    }
    return held;
}

bool any_alive(const std::vector<Held>& held) {
    return std::any_of(held.begin(), held.end(), [](const Held& one) { return one.alive(); });
}

asio::awaitable<void> end_held(std::vector<Held> held, std::chrono::milliseconds grace) {
    for (const auto& one : held) {
        spdlog::info("stopping {} (pid {})", one.program().name, one.program().pid);
        one.signal(SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + grace;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (std::chrono::steady_clock::now() < deadline && any_alive(held)) {
        timer.expires_after(POLL);
        // Stopped while waiting: the request to end stands, nothing is forced.
        if (const auto [cancelled] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable)); cancelled)
            co_return;
    }
    for (const auto& one : held) {
        if (!one.alive()) continue;
        spdlog::warn("{} (pid {}) didn't stop; killing it", one.program().name, one.program().pid);
        one.signal(SIGKILL);
    }
}

// Every process of the source's user with its command name and working folder. Another user's programs are
// never the runner's to find or stop, also when it runs with the rights to read and signal them.
std::vector<Running> running_processes(const ports::proc::Source& source) {
    std::vector<Running> running;
    for (const auto pid : ports::proc::process_ids(source)) {
        if (!ports::proc::owned(pid, source)) continue;
        auto cwd = ports::proc::working_folder(pid, source);
        if (!cwd) continue;
        const auto stat = ports::proc::stat(pid, source);
        running.push_back(Running{static_cast<std::int32_t>(pid), stat ? stat->name : std::string(), std::move(*cwd)});
    }
    return running;
}

}  // namespace

std::vector<Program> working_in(const std::vector<Running>& running, const fs::path& dir) {
    std::vector<Program> found;
    for (const auto& process : running) {
        if (!fs_browse::inside(process.cwd, dir) && !fs_browse::inside(worktrees::canonical(process.cwd), dir)) continue;
        const bool seen = std::any_of(found.begin(), found.end(), [&](const Program& p) { return p.pid == process.pid; });
        if (!seen) found.push_back(Program{text::valid_utf8(process.name), process.pid});
    }
    return found;
}

std::optional<std::string> stopped_line(const std::vector<Program>& programs) {
    if (programs.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& program : programs)
        if (std::find(names.begin(), names.end(), program.name) == names.end()) names.push_back(program.name);
    return fmt::format("stopped {} leftover program{} ({})", programs.size(), programs.size() == 1 ? "" : "s",
                       text::join(names, ", "));
}

std::string session_label(const sessions::SessionInfo& session) {
    const auto agent = agent_config::find(session.agent);
    return fmt::format("{} ({})", agent ? agent->label : session.agent, session.id.simple().substr(0, 8));
}

std::string and_list(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    if (texts.size() == 1) return texts.front();
    std::string out = text::join(std::vector<std::string>(texts.begin(), texts.end() - 1), ", ");
    out += " and ";
    out += texts.back();
    return out;
}

asio::awaitable<std::vector<Program>> programs_in(Registry& registry, fs::path dir, ports::proc::Source source) {
    const auto turn = co_await registry.process_scans.lock(fs::path());
    // /proc is read on the blocking pool.
    const auto read = [dir, source] { return working_in(running_processes(source), dir); };
    auto found = co_await runtime::blocking(read);
    const std::int32_t own = ::getpid();
    const std::int32_t parent = ::getppid();
    std::erase_if(found, [&](const Program& p) { return p.pid == own || p.pid == parent || p.name == "tmux"; });
    co_return found;
}

asio::awaitable<void> stop(std::vector<Program> programs, std::chrono::milliseconds grace, ports::proc::Source source) {
    co_await end_held(hold(programs, std::nullopt, source), grace);
}

asio::awaitable<std::vector<Program>> stop_leftovers(Registry& registry, fs::path folder, ports::proc::Source source) {
    auto programs = co_await programs_in(registry, folder, source);
    if (programs.empty()) co_return programs;
    const ports::Pids own{static_cast<std::uint32_t>(::getpid())};
    const auto read_parents = [source] { return ports::proc::parents(source); };
    const auto parents = co_await runtime::blocking(read_parents);
    std::erase_if(programs, [&](const Program& p) {
        return p.pid <= 1 || ports::descends_in(static_cast<std::uint32_t>(p.pid), own, parents);
    });
    co_await end_held(hold(programs, folder, source),
                      std::chrono::duration_cast<std::chrono::milliseconds>(LEFTOVER_GRACE));
    co_return programs;
}

std::vector<Program> pane_programs(std::uint32_t pane_pid, const fs::path& folder, const ports::proc::Source& source) {
    std::vector<Program> found;
    const auto own = static_cast<std::uint32_t>(::getpid());
    for (const auto pid : ports::proc::process_ids(source)) {
        if (pid == own || !ports::proc::owned(pid, source)) continue;
        // Any process of the machine can end while the folder is listed.
        const auto stat = ports::proc::stat(pid, source);
        if (!stat || stat->session != pane_pid || stat->state == 'Z') continue;
        const auto id = static_cast<std::int32_t>(pid);
        if (works_in(id, folder, source)) found.push_back(Program{stat->name, id});
    }
    return found;
}

namespace {

// The linked worktree the ended session worked in; none for a main checkout, a folder that is gone, or a
// worktree another live session still works in.
asio::awaitable<std::optional<fs::path>> own_worktree(const sessions::Leftover& leftover) {
    const fs::path dir = sessions::expand_home(leftover.cwd);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) co_return std::nullopt;
    auto top_text = co_await git(dir, folder::words("rev-parse", "--show-toplevel"));
    if (!top_text) co_return std::nullopt;
    const fs::path top = worktrees::canonical(std::string(text::trim(*top_text)));
    auto root = co_await main_root(dir);
    if (!root || worktrees::canonical(*root) == top) co_return std::nullopt;
    for (const auto& other : leftover.others)
        if (fs_browse::inside(worktrees::canonical(sessions::expand_home(other)), top)) co_return std::nullopt;
    co_return top;
}

}  // namespace

asio::awaitable<std::vector<Program>> stop_after_session(sessions::Leftover leftover, std::chrono::milliseconds grace,
                                                         ports::proc::Source source) {
    const auto top = co_await own_worktree(leftover);
    if (!top) co_return std::vector<Program>{};
    // /proc is read on the blocking pool.
    const auto read = [pane = leftover.pane_pid, folder = *top, source] { return pane_programs(pane, folder, source); };
    const auto programs = co_await runtime::blocking(read);
    auto held = hold(programs, *top, source);
    // What ended before it could be held was not stopped here.
    std::vector<Program> stopped;
    for (const auto& one : held) stopped.push_back(one.program());
    co_await end_held(std::move(held), grace);
    for (const auto& program : stopped)
        spdlog::info("task {}: stopped {} (pid {}) left running in {}", leftover.task, program.name, program.pid,
                     abbreviate(*top));
    co_return stopped;
}

}  // namespace worktrees
