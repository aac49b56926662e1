#include "base/InstanceLock.h"

#include "base/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace instance {

namespace {

std::optional<std::uint32_t> read_pid(int fd) {
    char buffer[32] = {};
    const auto got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (got <= 0) return std::nullopt;
    unsigned pid = 0;
    if (!text::parse_u32(text::trim(std::string_view(buffer, static_cast<std::size_t>(got))), pid) || pid == 0)
        return std::nullopt;
    return pid;
}

errors::Status write_pid(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return errors::os_error(errno);
    if (::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) return errors::os_error(errno);
    return {};
}

}  // namespace

Lock::~Lock() {
    if (m_fd >= 0) ::close(m_fd);
}

errors::Result<std::variant<Lock, HeldElsewhere>> take(const std::filesystem::path& path) {
    // Close-on-exec: a program the runner starts (tmux's server above all) must not hold the lock after it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errors::os_error(errno).context("opening " + path.string());
    Lock lock(fd);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::variant<Lock, HeldElsewhere>(HeldElsewhere{read_pid(fd)});
        return errors::os_error(errno).context("locking " + path.string());
    }
    if (auto written = write_pid(fd); !written) return written.error().context("writing " + path.string());
    return std::variant<Lock, HeldElsewhere>(std::move(lock));
}

}  // namespace instance
