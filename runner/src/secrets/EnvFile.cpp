// The session's secrets file for the agent's shell and the values kept for scrubbing after a restart.
#include "secrets/Scrubber.h"

#include "config/Config.h"

#include <boost/json.hpp>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace secrets {

namespace {

errors::Result<fs::path> secrets_dir() {
    auto dir = config::dir();
    if (!dir) return dir.error();
    return *dir / "secrets";
}

}  // namespace

namespace {

// The folder a private file goes into: made 0700 when missing; an existing one must be a real folder
// (not a link) of this user, and is narrowed to 0700.
errors::Status private_folder(const fs::path& folder) {
    std::error_code ec;
    const auto parent = folder.parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return errors::Error(ec.message()).context("creating " + parent.string());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errors::os_error(errno).context("creating " + folder.string());
    struct stat seen {};
    if (::lstat(folder.c_str(), &seen) != 0) return errors::os_error(errno).context("checking " + folder.string());
    if (!S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid())
        return errors::Error("it isn't a folder of this user").context("checking " + folder.string());
    if ((seen.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return errors::os_error(errno).context("checking " + folder.string());
    return {};
}

}  // namespace

errors::Status write_private(const fs::path& path, std::string_view contents) {
    if (auto folder = private_folder(path.parent_path()); !folder) return folder.error();
    // A fresh file every time: whatever stood at the path (a file of an earlier run, a link planted there)
    // is removed, and the new one is created exclusively without following links.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errors::os_error(errno).context("writing " + path.string());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno).context("writing " + path.string());
    std::size_t written = 0;
    while (written < contents.size()) {
        const auto n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = errno;
            ::close(fd);
            return errors::os_error(code).context("writing " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

bool usable_name(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name)
        if (!(c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

errors::Result<fs::path> env_path(const wire::Uuid& id) {
    auto dir = secrets_dir();
    if (!dir) return dir.error();
    return *dir / (id.text() + ".env");
}

errors::Result<fs::path> env_file(const wire::Uuid& id, const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto path = env_path(id);
    if (!path) return path.error();
    std::string contents;
    for (const auto& [name, value] : pairs) {
        if (!usable_name(name)) continue;
        contents += name + "='";
        for (const char c : value) {
            if (c == '\'') contents += "'\\''";
            else contents.push_back(c);
        }
        contents += "'\n";
    }
    if (auto written = write_private(*path, contents); !written) return written.error();
    return *path;
}

std::vector<std::string> source_first(std::vector<std::string> argv) {
    static constexpr std::string_view snippet =
        "if [ -n \"${TARVO_SECRETS_FILE:-}\" ]; then set -a; . \"$TARVO_SECRETS_FILE\"; set +a; "
        "rm -f -- \"$TARVO_SECRETS_FILE\"; fi; unset TARVO_SECRETS_FILE; ";
    // An agent's command line: the login shell's script comes fifth, after -c.
    if (argv.size() >= 5 && argv[3] == "-c") {
        argv[4] = std::string(snippet) + argv[4];
        return argv;
    }
    if (argv.empty()) return argv;
    // Anything else runs under its own first program, which loads the file and then becomes the command.
    std::vector<std::string> wrapped{argv.front(), "-c", std::string(snippet) + "exec \"$0\" \"$@\""};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

errors::Status keep_values(const wire::Uuid& id, const std::vector<std::string>& values) {
    auto dir = secrets_dir();
    if (!dir) return dir.error();
    boost::json::array list;
    for (const auto& v : values) list.emplace_back(v);
    return write_private(*dir / (id.text() + ".scrub"), boost::json::serialize(list));
}

std::vector<std::string> kept_values(const wire::Uuid& id) {
    auto dir = secrets_dir();
    if (!dir) return {};
    std::ifstream file(*dir / (id.text() + ".scrub"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    boost::system::error_code ec;
    const auto parsed = boost::json::parse(text, ec);
    std::vector<std::string> values;
    if (ec || !parsed.is_array()) return values;
    for (const auto& item : parsed.get_array())
        if (item.is_string()) values.emplace_back(item.get_string());
    return values;
}

void forget_values(const wire::Uuid& id) {
    auto dir = secrets_dir();
    if (!dir) return;
    std::error_code ec;
    fs::remove(*dir / (id.text() + ".scrub"), ec);
}

}  // namespace secrets
