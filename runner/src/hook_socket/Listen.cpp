#include "hook_socket/Listen.h"

#include "hook_socket/HookOrder.h"
#include "hook_socket/Lock.h"
#include "hooks/Describe.h"
#include "locks/Overrides.h"
#include "runtime/TaskGroup.h"
#include "sessions/Sessions.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace json = boost::json;
using Socket = asio::local::stream_protocol::socket;
using Acceptor = asio::local::stream_protocol::acceptor;

namespace hooks {

namespace {

constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);
// How long the listener's stop waits for the connections still being served.
constexpr std::chrono::milliseconds kConnectionsGrace{500};

// The socket's folder must be the runner's own and closed to everyone else: whoever can reach the socket
// can ask for repository secrets and act for the agents.
errors::Status private_folder(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return errors::os_error(errno).context(fmt::format("checking {}", folder.string()));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return errors::Error(fmt::format("{} is not a folder of this user's own", folder.string()));
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return errors::os_error(errno).context(fmt::format("making {} private", folder.string()));
    return {};
}

sockaddr_un address_of(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    return address;
}

// Whether a runner answers at `path` now; a file nobody listens on is a leftover of an earlier run.
bool someone_listens(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_un address = address_of(path);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Bound while the process's file-creation mask lets nobody else in, so the socket file is never open to
// others, not even for the moment before its mode is set.
errors::Result<int> bound_socket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errors::os_error(errno);
    const sockaddr_un address = address_of(path);
    const mode_t mask = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bind_error = errno;
    ::umask(mask);
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int code = bound != 0 ? bind_error : errno;
        ::close(fd);
        return errors::os_error(code);
    }
    return fd;
}

errors::Result<int> open_socket(const fs::path& path) {
    if (path.native().size() >= sizeof(sockaddr_un::sun_path))
        return errors::Error("the path is too long for a socket");
    if (auto folder = private_folder(path.parent_path()); !folder) return folder.error();
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(path, ignored))) {
        if (someone_listens(path)) return errors::Error("another runner is listening there");
        fs::remove(path, ignored);
    }
    return bound_socket(path);
}

// The peer's credentials: its process id, and whether it runs as this user.
struct Credentials {
    Peer peer;
    bool same_user = false;
};

Credentials credentials_of(Socket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return {};
    Credentials out;
    out.same_user = credentials.uid == ::geteuid();
    if (credentials.pid > 0) out.peer.pid = static_cast<std::uint32_t>(credentials.pid);
    return out;
}

// The client's bytes up to its first line feed, the end of its stream, the size limit or the time
// limit, whichever comes first; none when the time ran out.
asio::awaitable<std::optional<std::string>> read_line(Socket& socket, std::chrono::milliseconds time) {
    using namespace asio::experimental::awaitable_operators;
    std::string bytes;
    auto read = [&socket, &bytes]() -> asio::awaitable<void> {
        char chunk[8192];
        while (bytes.size() < kRequestLimit) {
            const std::size_t room = std::min(sizeof chunk, kRequestLimit - bytes.size());
            const auto [failed, n] = co_await socket.async_read_some(asio::buffer(chunk, room), kTuple);
            bytes.append(chunk, n);
            if (failed || std::string_view(chunk, n).find('\n') != std::string_view::npos) co_return;
        }
    };
    asio::steady_timer limit(co_await asio::this_coro::executor, time);
    const auto first = co_await (read() || limit.async_wait(kTuple));
    if (first.index() == 1) co_return std::nullopt;
    co_return bytes;
}

asio::awaitable<void> answer(Socket& socket, const json::value& value) {
    const std::string line = wire::tree_text(value) + "\n";
    co_await asio::async_write(socket, asio::buffer(line), kTuple);
}

json::value unavailable(std::string_view key) {
    return json::object{
        {"error", fmt::format("This tarvo-runner can't serve \"{}\" requests yet; update it and try again.", key)}};
}

asio::awaitable<void> serve_kind(Socket& socket, const RequestKind& kind, json::value request, Peer peer,
                                 const Served& served) {
    const auto found = served.kinds.find(kind.key);
    if (found == served.kinds.end()) {
        if (kind.answered) co_await answer(socket, unavailable(kind.key));
        co_return;
    }
    json::value value = std::move(request.as_object()[kind.key]);
    const auto reply = co_await found->second(std::move(value), peer);
    if (reply) co_await answer(socket, *reply);
}

// A lock request: the machine's slot counts are read afresh first, so an edited locks.toml counts from the
// next request on.
asio::awaitable<void> serve_lock_request(Socket& socket, json::value request, Peer peer,
                                        const sessions::Sessions& sessions, std::shared_ptr<locks::Locks> table,
                                        std::size_t read) {
    table->set_overrides(locks::load_overrides());
    json::value lock = std::move(request.as_object()["lock"]);
    auto holder = lock_holder(sessions, lock, peer.pid);
    ShowWait show = [](const std::string&, const sessions::LockUpdate&) {};
    if (holder.session)
        show = [sessions, id = *holder.session](const std::string& name, const sessions::LockUpdate& update) {
            sessions.show_lock_wait(id, name, update);
        };
    const std::size_t left = read < kRequestLimit ? kRequestLimit - read : 0;
    co_await serve_lock(socket, std::move(table), std::move(lock), std::move(holder), std::move(show), left);
}

// Works the session's queue of hook events through, in the order they were read; a connection whose
// event joined a queue already being worked through leaves it to that one.
asio::awaitable<void> work_through(HookOrder& order, json::value event, const sessions::Sessions& sessions,
                                   const Served& served) {
    const auto session = string_at(event, "session");
    if (!session) {
        co_await handle_hook_event(sessions, event, served);
        co_return;
    }
    const std::string key(*session);
    if (!order.arrive(key, std::move(event))) co_return;
    try {
        while (auto next = order.next(key)) co_await handle_hook_event(sessions, *next, served);
    } catch (...) {
        order.abandon(key);
        throw;
    }
}

asio::awaitable<void> serve_connection(Socket socket, Peer peer, sessions::Sessions sessions,
                                       std::shared_ptr<const Served> served, std::shared_ptr<HookOrder> order) {
    const auto bytes = co_await read_line(socket, served->request_time);
    if (!bytes) co_return;
    auto request = read_request(*bytes);
    if (!request) co_return;
    if (const auto kind = request_kind(*request); kind && served->locks && kind->key == "lock") {
        co_await serve_lock_request(socket, std::move(*request), peer, sessions, served->locks, bytes->size());
        co_return;
    }
    if (const auto kind = request_kind(*request); kind && served->locks && kind->key == "locks") {
        co_await answer(socket, served->locks->snapshot());
        co_return;
    }
    if (const auto kind = request_kind(*request)) {
        co_await serve_kind(socket, *kind, std::move(*request), peer, *served);
        co_return;
    }
    // A hook event is never answered: the agent's hook is let go before the event is worked through.
    boost::system::error_code ignored;
    socket.close(ignored);
    co_await work_through(*order, std::move(*request), sessions, *served);
}

asio::awaitable<errors::Status> accept_loop(Acceptor& acceptor, runtime::TaskGroup& connections,
                                            const sessions::Sessions& sessions,
                                            const std::shared_ptr<const Served>& served) {
    const auto order = std::make_shared<HookOrder>();
    for (;;) {
        auto [failed, socket] = co_await acceptor.async_accept(kTuple);
        if (failed == asio::error::operation_aborted) co_return errors::Status{};
        if (failed == asio::error::try_again || failed == asio::error::would_block ||
            failed == asio::error::interrupted || failed == asio::error::connection_aborted)
            continue;
        if (failed) co_return errors::Error(failed.message());
        const Credentials credentials = credentials_of(socket);
        if (!credentials.same_user) continue;
        connections.spawn("a hook socket connection",
                          serve_connection(std::move(socket), credentials.peer, sessions, served, order));
    }
}

// Removes the socket file as the listener ends, however it ends: a file left behind would look to the hooks
// like a runner that no longer answers.
struct SocketFile {
    explicit SocketFile(fs::path at) : path(std::move(at)) {}
    fs::path path;
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;
    ~SocketFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

}  // namespace

asio::awaitable<errors::Status> listen(fs::path path, sessions::Sessions sessions, Served served) {
    const auto executor = co_await asio::this_coro::executor;
    auto fd = open_socket(path);
    if (!fd) co_return fd.error().context(fmt::format("listening on {}", path.string()));
    const SocketFile file{path};
    Acceptor acceptor(executor, asio::local::stream_protocol(), *fd);
    spdlog::info("hooks listen on {}", path.string());
    runtime::TaskGroup connections(executor);
    // Shared with each connection: one that a stop gives up on may still be reading it.
    const auto shared = std::make_shared<const Served>(std::move(served));
    auto ended = co_await accept_loop(acceptor, connections, sessions, shared);
    co_await connections.stop(kConnectionsGrace);
    co_return ended;
}

}  // namespace hooks
