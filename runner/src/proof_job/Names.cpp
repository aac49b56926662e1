#include "proof_job/Names.h"

#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace proof_job {

namespace {

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_forbidden(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view(" ~^:?*[\\").find(c) != std::string_view::npos;
}

bool is_good_part(std::string_view part) {
    return !part.empty() && !part.starts_with('.') && !part.ends_with(".lock");
}

}  // namespace

std::string sanitize(std::string_view job_id) {
    const std::string valid = text::valid_utf8(job_id);
    std::string name;
    for (std::size_t at = 0; at < valid.size() && name.size() < kJobIdChars;) {
        const auto lead = static_cast<unsigned char>(valid[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        name += length == 1 && (is_ascii_alnum(valid[at]) || valid[at] == '-') ? valid[at] : '_';
        at += length;
    }
    return name;
}

std::string short_id(std::string_view head) { return std::string(head.substr(0, 7)); }

bool is_commit_id(std::string_view head) {
    return (head.size() == 40 || head.size() == 64) && std::all_of(head.begin(), head.end(), is_hex);
}

bool is_branch_name(std::string_view branch) {
    if (branch.empty() || branch.starts_with('-') || branch.ends_with('/') || branch.ends_with('.')) return false;
    if (branch.find("..") != std::string_view::npos || branch.find("@{") != std::string_view::npos) return false;
    if (branch == "@" || std::any_of(branch.begin(), branch.end(), is_forbidden)) return false;
    while (true) {
        const auto slash = branch.find('/');
        if (!is_good_part(branch.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        branch.remove_prefix(slash + 1);
    }
}

fs::path temp_root() {
    const char* set = std::getenv("TMPDIR");
    return set != nullptr && *set != '\0' ? fs::path(set) : fs::path("/tmp");
}

errors::Result<fs::path> private_folder(const fs::path& root) {
    const auto folder = root / fmt::format("tarvo-{}", ::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errors::os_error(errno).context(fmt::format("making {}", folder.string()));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return errors::os_error(errno).context(fmt::format("reading {}", folder.string()));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return errors::Error(fmt::format("{} isn't a private folder of this user", folder.string()));
    return folder;
}

errors::Result<fs::path> job_folder(const fs::path& root, std::string_view job_id) {
    auto folder = private_folder(root);
    if (!folder) return folder.error();
    std::string pattern = (*folder / fmt::format("{}{}-XXXXXX", kFolderPrefix, sanitize(job_id))).native();
    if (::mkdtemp(pattern.data()) == nullptr)
        return errors::os_error(errno).context(fmt::format("making a folder in {}", folder->string()));
    return fs::path(pattern);
}

}  // namespace proof_job
