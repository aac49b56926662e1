#include "images/WritePrivate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace images {

namespace fs = std::filesystem;

namespace {

errors::Status make_folders(const fs::path& folder) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) == 0) return {};
    if (auto parent = make_folders(folder.parent_path()); !parent) return parent;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errors::os_error(errno);
    return {};
}

}  // namespace

errors::Status write_private(const fs::path& folder, const fs::path& target, std::string_view bytes) {
    if (auto made = make_folders(folder); !made) return made;
    // A fresh temporary name for every write, so that two fetches of one file at the same moment never
    // write into each other's temporary file.
    std::string part = target.string();
    part += ".part-XXXXXX";
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0) return errors::os_error(errno);
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(part.c_str());
        return errors::Status(errors::os_error(code));
    };
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(part.c_str());
        return errors::os_error(code);
    }
    if (::rename(part.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(part.c_str());
        return errors::os_error(code);
    }
    return {};
}

}  // namespace images
