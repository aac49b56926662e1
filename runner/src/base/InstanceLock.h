#pragma once
// One runner per home and tmux socket, and per home and runner id: a lock file that the running runner holds locked (flock) for its
// whole life, with its pid written in it. The kernel lets go of the lock when the process ends, however it
// ends, so a runner killed outright never keeps the next one out.
#include "base/Errors.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>

namespace instance {

// The lock, held until this is destroyed or the process ends.
class Lock {
public:
    explicit Lock(int fd) : m_fd(fd) {}
    Lock(Lock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Lock& operator=(Lock&&) = delete;
    Lock(const Lock&) = delete;
    ~Lock();

private:
    int m_fd = -1;
};

// Another process holds the lock: its pid, as it wrote it, when it could be read.
struct HeldElsewhere {
    std::optional<std::uint32_t> pid;
};

// Takes the lock at `path` (made 0600 when missing) and writes this process's pid in it, or tells who holds
// it; fails when the file cannot be opened or locked for another reason.
errors::Result<std::variant<Lock, HeldElsewhere>> take(const std::filesystem::path& path);

}  // namespace instance
