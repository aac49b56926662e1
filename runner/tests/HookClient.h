#pragma once
// A client of the runner's hook socket, as the runner's own local commands are: one connection, one
// request written, then everything the runner sends read until it closes.
#include "Eventually.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace runner_test {

class HookClient {
public:
    explicit HookClient(const std::filesystem::path& path) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval limit{static_cast<time_t>(kPatience.count() / 1000), 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~HookClient() { ::close(m_fd); }
    HookClient(const HookClient&) = delete;
    HookClient& operator=(const HookClient&) = delete;

    bool connected() const { return m_connected; }
    // Says it has sent everything, as the hook command does by closing.
    void finish() { ::shutdown(m_fd, SHUT_WR); }
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const auto n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // The next line the server sends, without its line feed; none when it closes or stays silent for the
    // patience first.
    std::optional<std::string> line() {
        for (;;) {
            if (const auto end = m_pending.find('\n'); end != std::string::npos) {
                std::string out = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return out;
            }
            char chunk[4096];
            const auto n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            m_pending.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // What the server sent before closing; none when it did not close within the patience. A server that
    // closes with input unread resets the connection: that is closing too.
    std::optional<std::string> rest() {
        std::string out = std::move(m_pending);
        m_pending.clear();
        char chunk[4096];
        for (;;) {
            const auto n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) return out;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            out.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_pending;
};

}  // namespace runner_test
