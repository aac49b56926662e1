#include "base/ProcFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace proc_files {

std::optional<std::string> read_rest(int fd) {
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::optional<std::string> read(std::int32_t pid, std::string_view name) {
    const int fd = ::open(fmt::format("/proc/{}/{}", pid, name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto text = read_rest(fd);
    ::close(fd);
    return text;
}

std::vector<std::string> words(std::int32_t pid, std::string_view name) {
    std::vector<std::string> out;
    const auto text = read(pid, name);
    if (!text) return out;
    for (std::size_t at = 0; at < text->size();) {
        const auto end = std::min(text->find('\0', at), text->size());
        out.emplace_back(*text, at, end - at);
        at = end + 1;
    }
    return out;
}

}  // namespace proc_files
