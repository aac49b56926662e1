#include "mcp/Backends.h"

#include "base/Text.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/json/parse.hpp>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace mcp {

namespace {

using boost::json::object;
using boost::json::value;

constexpr std::string_view kUnreachable = "Couldn't reach the agents runner on this machine: ";
constexpr std::size_t kReadBuffer = 8192;

// Closes the descriptor however the call ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

CallFailed unreachable(std::string_view why) {
    std::string message(kUnreachable);
    message += why;
    return CallFailed{std::move(message)};
}

CallFailed system_failure(int code) { return unreachable(std::strerror(code)); }

std::optional<CallFailed> connect_to(int fd, const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = socket.native();
    if (path.size() >= sizeof address.sun_path) return system_failure(ENAMETOOLONG);
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return system_failure(errno);
    return std::nullopt;
}

std::optional<CallFailed> set_read_limit(int fd, std::chrono::milliseconds limit) {
    timeval time{};
    time.tv_sec = static_cast<time_t>(limit.count() / 1000);
    time.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time) != 0) return system_failure(errno);
    return std::nullopt;
}

std::optional<CallFailed> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return system_failure(errno);
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return std::nullopt;
}

// Up to the first line feed or the end of the stream.
std::variant<std::string, CallFailed> read_line(int fd) {
    std::string line;
    char buffer[kReadBuffer];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return system_failure(errno);
        if (got == 0) break;
        const std::string_view piece(buffer, static_cast<std::size_t>(got));
        const auto end = piece.find('\n');
        line.append(piece.substr(0, end));
        if (end != std::string_view::npos) break;
        if (line.size() > kAnswerLineLimit) return unreachable("its answer is too long");
    }
    if (!text::is_valid_utf8(line)) return unreachable("its answer isn't valid UTF-8");
    return line;
}

}  // namespace

Answer answer_of(std::string_view line) {
    boost::json::parse_options options;
    options.max_depth = 256;
    boost::system::error_code failed;
    value parsed = boost::json::parse(line, failed, {}, options);
    if (failed) return CallFailed{"The runner sent back something unexpected."};
    const auto* fields = parsed.if_object();
    if (!fields) return CallFailed{"The runner sent back an empty answer."};
    if (const auto* error = fields->if_contains("error"); error && error->is_string())
        return CallFailed{std::string(error->get_string())};
    if (const auto* result = fields->if_contains("result")) return *result;
    return CallFailed{"The runner sent back an empty answer."};
}

std::string SocketBackend::call_line(std::string_view tool, const value& args) const {
    std::string line = wire::tree_text(value(object{{"mcp", object{{"session", m_session}, {"tool", tool}, {"args", args}}}}));
    line += '\n';
    return line;
}

Answer SocketBackend::call(std::string_view tool, const value& args) const {
    const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return system_failure(errno);
    if (auto failed = connect_to(fd.get(), m_socket)) return *failed;
    if (auto failed = set_read_limit(fd.get(), m_answer_limit)) return *failed;
    if (auto failed = write_all(fd.get(), call_line(tool, args))) return *failed;
    auto line = read_line(fd.get());
    if (auto* failed = std::get_if<CallFailed>(&line)) return *failed;
    return answer_of(std::get<std::string>(line));
}

void SocketBackend::sleep(std::chrono::seconds duration) const { std::this_thread::sleep_for(duration); }

Answer NoSession::call(std::string_view, const value&) const {
    return CallFailed{"The agents tools only work inside a session your Tarvo Zezuzoz started. This process has no "
                      "TARVO_SESSION_ID / TARVO_HOOK_SOCKET in its environment."};
}

void NoSession::sleep(std::chrono::seconds duration) const { std::this_thread::sleep_for(duration); }

std::shared_ptr<const Backend> choose_backend(const char* hook_socket, const char* session_id) {
    const auto usable = [](const char* text) { return text && *text && text::is_valid_utf8(text); };
    if (usable(hook_socket) && usable(session_id))
        return std::make_shared<SocketBackend>(hook_socket, session_id);
    return std::make_shared<NoSession>();
}

}  // namespace mcp
