#pragma once
// A stand-in for the runner daemon's hook socket: a real Unix-domain socket whose every connection is
// served on a thread of its own by a script that gets the request line and says what to write back.
// It keeps the lines it got.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mcp_test {

class ScriptedRunner {
public:
    // The answer to write for a request line, or none to close without a word.
    using Script = std::function<std::optional<std::string>(const std::string& line)>;

    ScriptedRunner(std::filesystem::path path, Script script) : m_path(std::move(path)), m_script(std::move(script)) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::filesystem::remove(m_path);
        m_path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 64);
        m_accepting = std::thread([this] { accept_all(); });
    }

    ~ScriptedRunner() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_accepting.join();
        ::close(m_listener);
        for (auto& served : m_served) served.join();
        std::filesystem::remove(m_path);
    }

    std::vector<std::string> lines() const {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    void accept_all() {
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0 || m_stopping) {
                if (fd >= 0) ::close(fd);
                return;
            }
            const std::lock_guard lock(m_mutex);
            m_served.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string line;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
        {
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        }
        if (const auto answer = m_script(line)) {
            std::string_view left = *answer;
            while (!left.empty()) {
                const ssize_t sent = ::send(fd, left.data(), left.size(), MSG_NOSIGNAL);
                if (sent <= 0) break;
                left.remove_prefix(static_cast<std::size_t>(sent));
            }
        }
        ::close(fd);
    }

    std::filesystem::path m_path;
    Script m_script;
    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_accepting;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_served;
    std::vector<std::string> m_lines;
};

}  // namespace mcp_test
