#include "connection/KeptResults.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace connection {

errors::Status keep_results(const fs::path& path, const std::vector<std::string>& texts) {
    std::error_code ignored;
    fs::remove(path, ignored);
    if (texts.empty()) return {};
    std::string contents;
    for (const auto& text : texts) contents += text + "\n";
    // Made afresh, without following a link planted at the path, and never open to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno).context("writing " + path.string());
    for (std::size_t written = 0; written < contents.size();) {
        const auto n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            fs::remove(path, ignored);
            return errors::os_error(code).context("writing " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

std::vector<std::string> take_kept_results(const fs::path& path) {
    std::vector<std::string> texts;
    std::ifstream file(path, std::ios::binary);
    if (!file) return texts;
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) texts.push_back(std::move(line));
    std::error_code ignored;
    fs::remove(path, ignored);
    return texts;
}

}  // namespace connection
