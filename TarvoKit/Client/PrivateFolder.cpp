#include <TarvoKit/Client/PrivateFolder.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// One name inside a folder: a path of several, or one that climbs out, is not one.
bool isSingleName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
           && name.find('\0') == std::string_view::npos;
}

// Why the folder open at `fd` is not this user's alone, once closed to others; empty when it is.
std::string closeToOthers(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return reasonOf(errno);
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    if (info.st_uid != ::geteuid())
        return "it belongs to another user";
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        return "it is open to others and could not be closed: " + reasonOf(errno);
    return {};
}

// Opens the folder `name` inside `at` (or the path itself with AT_FDCWD), never through a link.
int openFolder(int at, const char* name, std::string& error)
{
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int failure = errno;
    // A link to a folder fails as no folder: it is named for what it is.
    struct stat info {};
    if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        error = "it is a link";
    else
        error = failure == ENOTDIR ? "it is not a folder" : reasonOf(failure);
    return -1;
}

std::string temporaryName(std::string_view name)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(12, '0');
    for (char& c : suffix)
        c = digits[random() % (sizeof(digits) - 1)];
    std::string temporary = ".";
    temporary += name.substr(0, 200);
    temporary += '.';
    temporary += suffix;
    return temporary;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

PrivateFolder PrivateFolder::open(const std::string& path, const std::vector<std::string>& below)
{
    PrivateFolder folder;
    folder.m_path = path;
    const std::filesystem::path whole(path);
    std::error_code ignored;
    if (whole.has_parent_path())
        std::filesystem::create_directories(whole.parent_path(), ignored);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        folder.m_error = reasonOf(errno);
        return folder;
    }
    int fd = openFolder(AT_FDCWD, path.c_str(), folder.m_error);
    if (fd < 0)
        return folder;
    if (folder.m_error = closeToOthers(fd); !folder.m_error.empty()) {
        ::close(fd);
        return folder;
    }
    for (const std::string& name : below) {
        folder.m_path = (std::filesystem::path(folder.m_path) / name).string();
        if (!isSingleName(name)) {
            folder.m_error = "it is not a single name";
        } else if (::mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
            folder.m_error = reasonOf(errno);
        } else if (const int inner = openFolder(fd, name.c_str(), folder.m_error); inner >= 0) {
            ::close(fd);
            fd = inner;
            folder.m_error = closeToOthers(fd);
        }
        if (!folder.m_error.empty()) {
            ::close(fd);
            return folder;
        }
    }
    folder.m_fd = fd;
    return folder;
}

bool PrivateFolder::isPrivate(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 0777) == 0700;
}

std::string PrivateFolder::runtimeFolder()
{
    const char* const folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !isPrivate(folder))
        return {};
    return folder;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_error(std::move(other.m_error))
{
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string PrivateFolder::filePath(std::string_view name) const
{
    return (std::filesystem::path(m_path) / name).string();
}

std::optional<std::string> PrivateFolder::write(std::string_view name, std::string_view bytes) const
{
    if (m_fd < 0)
        return m_error;
    if (!isSingleName(name))
        return "\"" + std::string(name) + "\" is not a single name";
    // A name another process took meanwhile is never written through: another one is drawn.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return reasonOf(errno);
    }
    if (fd < 0)
        return "no new name could be made for it";
    // The mode given at creation loses what the umask takes; the copy's own is exactly 0600.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return reasonOf(error);
    }
    if (::renameat(m_fd, temporary.c_str(), m_fd, std::string(name).c_str()) != 0) {
        const int error = errno;
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return reasonOf(error);
    }
    return std::nullopt;
}
