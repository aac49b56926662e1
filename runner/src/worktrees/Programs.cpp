#include "worktrees/Programs.h"

#include "agent_config/AgentConfig.h"
#include "base/ProcFiles.h"
#include "base/Text.h"
#include "child/Child.h"
#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "ports/Ancestry.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <charconv>
#include <csignal>
#include <fmt/format.h>
#include <sstream>
#include <spdlog/spdlog.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace worktrees {

namespace {

constexpr std::chrono::seconds LSOF_LIMIT{30};
constexpr std::chrono::milliseconds POLL{100};

std::optional<std::int32_t> pid_in(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return pid;
}

bool ended(std::int32_t pid) {
    const auto text = proc_files::read(pid, "stat");
    if (!text) return false;
    const auto close = text->rfind(')');
    return close != std::string::npos && close + 2 < text->size() && (*text)[close + 2] == 'Z';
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
bool works_in(std::int32_t pid, const fs::path& folder) {
    std::error_code ec;
    const auto cwd = fs::read_symlink(fmt::format("/proc/{}/cwd", pid), ec);
    return !ec && fs_browse::inside(worktrees::canonical(cwd), worktrees::canonical(folder));
}

// Takes hold of each program that still exists; with a folder, only those that still work in it once held.
std::vector<Held> hold(const std::vector<Program>& programs, const std::optional<fs::path>& folder) {
    std::vector<Held> held;
    for (const auto& program : programs) {
        if (program.pid <= 1) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, program.pid, 0));
        if (fd < 0) continue;
        Held one(program, fd);
        if (folder && !works_in(program.pid, *folder)) continue;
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

// lsof's output, or why there is none.
struct Listing {
    std::optional<std::string> output;
    std::string failure;
    bool timed_out = false;
};

asio::awaitable<Listing> run_lsof() {
    child::Spec spec;
    spec.argv = {"lsof", "-a", "-d", "cwd", "-Fpcn"};
    spec.errors = false;
    const auto executor = co_await asio::this_coro::executor;
    auto started = child::Child::start(executor, spec);
    if (!started) co_return Listing{std::nullopt, started.error().chain()};
    auto& lsof = *started;
    asio::steady_timer timer(executor, LSOF_LIMIT);
    auto read = [&lsof]() -> asio::awaitable<std::string> {
        auto out = co_await child::read_all(lsof.output());
        (void)co_await lsof.wait();
        co_return out;
    };
    auto raced = co_await (read() || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (raced.index() == 1) {
        lsof.kill();
        co_return Listing{std::nullopt, {}, true};
    }
    co_return Listing{std::get<0>(std::move(raced)), {}};
}

}  // namespace

std::vector<Program> parse_lsof(std::string_view output, const fs::path& dir) {
    std::vector<Program> found;
    std::optional<std::int32_t> pid;
    std::string command;
    for (const auto line : text::lines(output)) {
        if (line.empty()) continue;
        if (line.size() > 1 && (static_cast<unsigned char>(line[1]) & 0xC0) == 0x80) continue;
        const auto value = line.substr(1);
        if (line.front() == 'p') {
            pid = pid_in(value);
            command.clear();
        } else if (line.front() == 'c') {
            command = std::string(value);
        } else if (line.front() == 'n' && pid) {
            const fs::path folder{std::string(value)};
            if (!fs_browse::inside(folder, dir) && !fs_browse::inside(worktrees::canonical(folder), dir)) continue;
            const bool seen = std::any_of(found.begin(), found.end(), [&](const Program& p) { return p.pid == *pid; });
            if (!seen) found.push_back(Program{command, *pid});
        }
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

asio::awaitable<std::vector<Program>> programs_in(Registry& registry, fs::path dir) {
    const auto turn = co_await registry.lsof_runs.lock(fs::path());
    const auto listing = co_await run_lsof();
    if (listing.timed_out) {
        spdlog::warn("couldn't look for programs running in {} (lsof timed out)", dir.string());
        co_return std::vector<Program>{};
    }
    if (!listing.output) {
        spdlog::warn("couldn't look for programs running in {} (lsof: {})", dir.string(), listing.failure);
        co_return std::vector<Program>{};
    }
    auto found = parse_lsof(text::valid_utf8(*listing.output), dir);
    const std::int32_t own = ::getpid();
    const std::int32_t parent = ::getppid();
    std::erase_if(found, [&](const Program& p) { return p.pid == own || p.pid == parent || p.name == "tmux"; });
    co_return found;
}

asio::awaitable<void> stop(std::vector<Program> programs, std::chrono::milliseconds grace) {
    co_await end_held(hold(programs, std::nullopt), grace);
}

asio::awaitable<std::vector<Program>> stop_leftovers(Registry& registry, fs::path folder) {
    auto programs = co_await programs_in(registry, folder);
    if (programs.empty()) co_return programs;
    const ports::Pids own{static_cast<std::uint32_t>(::getpid())};
    const auto parents = co_await ports::parents();
    std::erase_if(programs, [&](const Program& p) {
        return p.pid <= 1 || ports::descends_in(static_cast<std::uint32_t>(p.pid), own, parents);
    });
    co_await end_held(hold(programs, folder), std::chrono::duration_cast<std::chrono::milliseconds>(LEFTOVER_GRACE));
    co_return programs;
}

std::vector<Program> pane_programs(std::uint32_t pane_pid, const fs::path& folder) {
    std::vector<Program> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const auto pid = pid_in(entry.path().filename().string());
        if (!pid || *pid == ::getpid()) continue;
        // Any process of the machine can end while the folder is listed.
        const auto stat = proc_files::read(*pid, "stat");
        if (!stat) continue;
        const std::string& text = *stat;
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        // The fields after the name: state, parent, process group, terminal session.
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        long parent = 0, group = 0, session = 0;
        if (!(rest >> state >> parent >> group >> session)) continue;
        if (session != static_cast<long>(pane_pid) || state == "Z" || !works_in(*pid, folder)) continue;
        found.push_back(Program{text.substr(open + 1, close - open - 1), *pid});
    }
    return found;
}

namespace {

// The linked worktree the ended session worked in; none for a main checkout, a folder that is gone, or a
// worktree another live session still works in.
asio::awaitable<std::optional<fs::path>> own_worktree(const Leftover& leftover) {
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

asio::awaitable<std::vector<Program>> stop_after_session(Leftover leftover, std::chrono::milliseconds grace) {
    const auto top = co_await own_worktree(leftover);
    if (!top) co_return std::vector<Program>{};
    // /proc is read on the blocking pool.
    const auto read = [pane = leftover.pane_pid, folder = *top] { return pane_programs(pane, folder); };
    auto programs = co_await runtime::blocking(read);
    for (const auto& program : programs)
        spdlog::info("task {}: stopping {} (pid {}) left running in {}", leftover.task, program.name, program.pid,
                     abbreviate(*top));
    co_await end_held(hold(programs, *top), grace);
    co_return programs;
}

}  // namespace worktrees
