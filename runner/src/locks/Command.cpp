#include "locks/Command.h"

#include "base/Text.h"
#include "config/Config.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/object.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fmt/format.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
namespace json = boost::json;
using errors::Error;
using errors::Result;
using errors::Status;

namespace locks {

std::atomic<pid_t> CHILD{0};
std::atomic<int> PENDING{0};

// The signal is left pending before the child is looked at, and whoever takes it from there passes it
// on: a signal that comes while the command is being started reaches it once it has started.
void forward_signal(int signal) {
    PENDING.store(signal);
    const pid_t child = CHILD.load();
    if (child <= 0) return;
    if (const int pending = PENDING.exchange(0); pending != 0) ::kill(child, pending);
}

namespace {

void started(pid_t child) {
    CHILD.store(child);
    if (const int pending = PENDING.exchange(0); pending != 0) ::kill(child, pending);
}

}  // namespace

namespace {

constexpr std::size_t kReadBuffer = 8192;
const char* const kNotUnderstood = "The runner didn't understand the lock request (is it older than this command?).";

// A connection to the runner that closes when it goes, giving back whatever the runner holds for it.
class Connection {
public:
    Connection() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    Connection(Connection&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Connection& operator=(Connection&&) = delete;
    ~Connection() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

Result<Connection> connect_to(const fs::path& path) {
    Connection connection;
    if (connection.fd() < 0) return errors::os_error(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path) return Error("the socket's path is too long");
    text.copy(address.sun_path, text.size());
    if (::connect(connection.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return errors::os_error(errno);
    return connection;
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errors::os_error(errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

void set_receive_limit(int fd, std::chrono::microseconds limit) {
    timeval time{};
    time.tv_sec = static_cast<time_t>(limit.count() / 1000000);
    time.tv_usec = static_cast<suseconds_t>(limit.count() % 1000000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
}

// One line from the runner: its text, or the end of the stream (empty), or why reading failed.
struct TimedOut {};
using Read = std::variant<std::string, TimedOut, Error>;

class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}

    Read line() {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return checked(std::move(line));
            }
            char chunk[kReadBuffer];
            const auto n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ETIMEDOUT)) return TimedOut{};
            if (n < 0) return errors::os_error(errno);
            if (n == 0) return checked(std::exchange(m_buffer, {}));
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    static Read checked(std::string line) {
        if (!text::is_valid_utf8(line)) return Error("stream did not contain valid UTF-8");
        return line;
    }

    int m_fd;
    std::string m_buffer;
};

std::optional<std::uint64_t> whole(const wire::Node& node) {
    if (node.is(wire::Node::Kind::UInt)) return node.unsigned_integer;
    if (node.is(wire::Node::Kind::Int) && node.integer >= 0) return static_cast<std::uint64_t>(node.integer);
    return std::nullopt;
}

const wire::Node* member(const wire::Node& object, std::string_view key) {
    if (!object.is(wire::Node::Kind::Object)) return nullptr;
    const wire::Node* found = nullptr;
    for (const auto& m : object.members)
        if (m.first == key) found = &m.second;
    return found;
}

// The holders of a "queued" answer; a list that does not read counts as none.
std::vector<Holder> queued_holders(const wire::Node* list) {
    std::vector<Holder> out;
    if (list == nullptr || !list->is(wire::Node::Kind::Array)) return out;
    for (const auto& item : list->items) {
        auto holder = holder_from(item);
        if (!holder) return {};
        out.push_back(std::move(*holder));
    }
    return out;
}

std::string request_line(const LockCommand& request) {
    const char* session = std::getenv("TARVO_SESSION_ID");
    json::value lock = json::object{{"name", request.name},
                                    {"session", session ? json::value(session) : json::value(nullptr)},
                                    {"slots", request.slots}};
    return wire::tree_text(json::object{{"lock", std::move(lock)}}) + "\n";
}

std::string gave_up(const LockCommand& request, std::uint64_t seconds) {
    return fmt::format("Gave up waiting for {} after {}s.", request.name, seconds);
}

// A deadline `seconds` from now; none when it lies past what the clock can count, which no wait reaches.
std::optional<std::chrono::steady_clock::time_point> deadline_after(std::uint64_t seconds) {
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    const auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now).count();
    if (seconds >= static_cast<std::uint64_t>(room)) return std::nullopt;
    return now + std::chrono::seconds(seconds);
}

// One whole line on standard error, written at once so that nothing else lands in its middle.
void say(std::string_view text) {
    std::string line = "tarvo-runner lock: ";
    line += text;
    line += '\n';
    std::cerr << line << std::flush;
}

// What one answer of the runner means while waiting: the grant, an error, or nothing yet.
struct Grant {};
using Answer = std::variant<Grant, Error, std::monostate>;

Answer answer_of(const LockCommand& request, const std::string& line) {
    const auto parsed = wire::parse(line);
    if (!parsed.node) return Error(kNotUnderstood);
    const wire::Node& answer = *parsed.node;
    if (const auto* error = member(answer, "error"); error && error->is(wire::Node::Kind::String))
        return Error(error->string);
    if (member(answer, "granted")) return Grant{};
    if (const auto* queued = member(answer, "queued")) {
        const auto* position = member(*queued, "position");
        const std::uint64_t place = position ? whole(*position).value_or(0) : 0;
        std::string text = waiting_line(request.name, place, queued_holders(member(*queued, "holders")));
        text[0] = 'w';
        say(text);
    }
    return std::monostate{};
}

// Waits in line until the runner grants the slot; the slot is held while `connection` stays open.
Status wait_for_grant(const Connection& connection, const LockCommand& request) {
    const auto deadline = request.timeout ? deadline_after(*request.timeout) : std::nullopt;
    const std::uint64_t seconds = request.timeout.value_or(0);
    LineReader reader(connection.fd());
    for (;;) {
        if (deadline) {
            const auto left = *deadline - std::chrono::steady_clock::now();
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left);
            if (micros.count() <= 0) return Error(gave_up(request, seconds));
            set_receive_limit(connection.fd(), micros);
        }
        auto read = reader.line();
        if (std::holds_alternative<TimedOut>(read)) return Error(gave_up(request, seconds));
        if (auto* failed = std::get_if<Error>(&read)) return *failed;
        const auto& line = std::get<std::string>(read);
        if (line.empty())
            return Error(fmt::format("The runner closed the connection while waiting for {}.", request.name));
        auto answer = answer_of(request, line);
        if (std::holds_alternative<Grant>(answer)) break;
        if (auto* failed = std::get_if<Error>(&answer)) return *failed;
    }
    set_receive_limit(connection.fd(), std::chrono::microseconds(0));
    return {};
}

// SIGINT and SIGTERM go to the command while it runs; the earlier handling comes back afterwards.
class Forwarding {
public:
    Forwarding() {
        PENDING.store(0);
        struct sigaction action {};
        action.sa_handler = forward_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_int);
        ::sigaction(SIGTERM, &action, &m_term);
    }
    Forwarding(const Forwarding&) = delete;
    Forwarding& operator=(const Forwarding&) = delete;
    ~Forwarding() {
        CHILD.store(0);
        ::sigaction(SIGINT, &m_int, nullptr);
        ::sigaction(SIGTERM, &m_term, nullptr);
    }

private:
    struct sigaction m_int {};
    struct sigaction m_term {};
};

int exit_status(int status) {
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Runs the command with the process's own input, output, error, environment and folder.
Result<int> run(const std::vector<std::string>& words) {
    const Forwarding forwarding;
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int failed = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ); failed != 0)
        return Error(fmt::format("couldn't run {}: {}", words.front(), std::strerror(failed)));
    started(child);
    // Waited for without reaping first: until the handler stops forwarding, the id stays the child's.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) return errors::os_error(errno).context(fmt::format("waiting for {}", words.front()));
    }
    CHILD.store(0);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return errors::os_error(errno).context(fmt::format("waiting for {}", words.front()));
    }
    return exit_status(status);
}

bool inside_session() {
    const char* session = std::getenv("TARVO_SESSION_ID");
    return session != nullptr && *session != '\0';
}

std::string age_of(std::uint64_t since, std::uint64_t now) { return std::to_string(now > since ? (now - since) / 1000 : 0); }

std::string description(const wire::Node& node, std::uint64_t now) {
    const Holder holder = holder_from(node).value_or(Holder{});
    std::string out = holder.label();
    if (holder.pid) out += fmt::format(" pid {}", *holder.pid);
    out += fmt::format(", {}s", age_of(holder.since, now));
    return out;
}

const std::vector<wire::Node>& items_of(const wire::Node* node) {
    static const std::vector<wire::Node> none;
    return node && node->is(wire::Node::Kind::Array) ? node->items : none;
}

void list_lock(std::string& out, const wire::Node& lock, std::uint64_t now) {
    const auto& holders = items_of(member(lock, "holders"));
    const auto& waiters = items_of(member(lock, "waiters"));
    const auto* name = member(lock, "name");
    const auto* slots = member(lock, "slots");
    out += name && name->is(wire::Node::Kind::String) ? name->string : "?";
    out += fmt::format(" ({} of {} slots held, {} waiting)\n", holders.size(),
                       slots ? wire::tree_text(slots->to_json()) : std::string("null"), waiters.size());
    for (const auto& holder : holders) out += fmt::format("  holds:   {}\n", description(holder, now));
    for (std::size_t i = 0; i < waiters.size(); ++i)
        out += fmt::format("  waits {}: {}\n", i + 1, description(waiters[i], now));
}

}  // namespace

std::optional<fs::path> socket(const std::string& tmux_socket) {
    if (const char* given = std::getenv("TARVO_HOOK_SOCKET")) return fs::path(given);
    const auto folder = config::dir();
    if (!folder) return std::nullopt;
    fs::path path = *folder / fmt::format("runner-{}.sock", tmux_socket);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    return path;
}

Result<int> cli(const LockCommand& request) {
    if (request.command.empty()) return Error("Nothing to run: give a command after `--`.");
    const auto path = socket(request.tmux_socket);
    auto connection = path ? connect_to(*path) : Result<Connection>(Error("no socket"));
    if (!connection) {
        if (inside_session())
            return Error(fmt::format("No runner answers here, so the {} lock can't be taken; inside an agent session "
                                     "the command doesn't run unlocked.",
                                     request.name));
        std::string line = "no runner here, so running without the ";
        line += request.name;
        line += " lock";
        say(line);
        return run(request.command);
    }
    if (auto written = write_all(connection->fd(), request_line(request)); !written) return written.error();
    if (auto granted = wait_for_grant(*connection, request); !granted) return granted.error();
    return run(request.command);
}

std::string listing(const wire::Node& snapshot, std::uint64_t now) {
    const auto& all = items_of(member(snapshot, "locks"));
    if (all.empty()) return "No locks held or waited for.\n";
    std::string out;
    for (const auto& lock : all) list_lock(out, lock, now);
    return out;
}

Status list_cli(const std::string& tmux_socket, std::ostream& out) {
    // No runner is an answer, not a failure: no runner holds no locks. A socket nobody listens on is what a
    // runner that was killed leaves.
    const auto path = socket(tmux_socket);
    auto connection = path ? connect_to(*path) : Result<Connection>(errors::os_error(ECONNREFUSED));
    if (!connection && connection.error().message() == errors::os_error(ECONNREFUSED).message()) {
        out << "The runner isn't running here, so there are no locks.\n" << std::flush;
        return {};
    }
    if (!connection) return connection.error().context("connecting to the runner");
    if (auto written = write_all(connection->fd(), "{\"locks\":{}}\n"); !written) return written.error();
    LineReader reader(connection->fd());
    auto read = reader.line();
    if (std::holds_alternative<TimedOut>(read)) return errors::os_error(EAGAIN);
    if (auto* failed = std::get_if<Error>(&read)) return *failed;
    const auto parsed = wire::parse(std::get<std::string>(read));
    if (!parsed.node) return Error("The runner didn't answer (is it older than this command?).");
    out << listing(*parsed.node, now_ms()) << std::flush;
    return {};
}

}  // namespace locks
