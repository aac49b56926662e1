#include "worktrees/Names.h"

#include "fs_browse/FsBrowse.h"
#include "base/Text.h"

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace worktrees {

namespace {

bool allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '/';
}

// Why the name is refused, or nothing. The first rule broken decides.
std::optional<std::string_view> broken_rule(std::string_view name) {
    if (name.empty()) return "it's empty";
    if (name.size() > 100) return "it's longer than 100 characters";
    for (char c : name)
        if (!allowed(c)) return "use letters, digits, `-`, `_`, `.` and `/`";
    if (name.front() == '/' || name.back() == '/') return "it can't start or end with `/`";
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos)
        return "it can't contain `..` or `//`";
    for (std::size_t start = 0; start <= name.size();) {
        const auto end = std::min(name.find('/', start), name.size());
        const auto part = name.substr(start, end - start);
        if (part.starts_with('.') || part.starts_with('-') || part.ends_with('.') ||
            (part.size() >= 5 && part.ends_with(".lock")))
            return "no part can start with `.` or `-`, or end with `.` or `.lock`";
        start = end + 1;
    }
    return std::nullopt;
}

std::string_view after(std::string_view line, std::string_view prefix) { return line.substr(prefix.size()); }

bool has_metadata(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

// One line of a record of `git worktree list --porcelain`, without its line end.
void read_line(Listed& entry, std::string_view line) {
    if (line.starts_with("worktree ")) entry.path = after(line, "worktree ");
    else if (line.starts_with("HEAD ")) entry.head = after(line, "HEAD ");
    else if (line.starts_with("branch ")) {
        auto branch = after(line, "branch ");
        if (branch.starts_with("refs/heads/")) branch.remove_prefix(11);
        entry.branch = std::string(branch);
    } else if (line == "locked") entry.locked = std::string();
    else if (line == "bare") entry.bare = true;
    else if (line.starts_with("locked ")) entry.locked = std::string(after(line, "locked "));
}

}  // namespace

errors::Status valid_name(std::string_view name) {
    if (auto rule = broken_rule(name)) return errors::Error(fmt::format("`{}` can't be a worktree name: {}.", name, *rule));
    return {};
}

errors::Result<fs::path> worktree_path(const fs::path& repo, std::string_view name) {
    // "/src/app/" and "/src/app/." name the folder app, as "/src/app" does.
    const fs::path folder = fs_browse::normalise(repo);
    const fs::path last = folder.filename();
    if (last.empty() || last == "..")
        return errors::Error(fmt::format("{} has no parent folder to put worktrees in", text::valid_utf8(repo.native())));
    return folder.parent_path() / ".worktrees" / last / fs::path(std::string(name));
}

std::vector<Listed> parse_list(std::string_view porcelain) {
    std::vector<Listed> out;
    Listed entry;
    const auto close_record = [&] {
        if (!entry.path.empty()) out.push_back(std::move(entry));
        entry = Listed{};
    };
    // Line by line, so that a line ending in "\r\n" reads as one ending in "\n" wherever it is, the last
    // of a record and of the listing included; a blank line ends a record.
    for (auto line : text::lines(porcelain)) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) close_record();
        else read_line(entry, line);
    }
    close_record();
    return out;
}

std::string abbreviate(const fs::path& path) {
    auto home = fs_browse::home();
    if (!home) return text::valid_utf8(path.native());
    // A home folder reached through a link: git prints the resolved side of it.
    std::error_code ec;
    const fs::path real = fs::canonical(*home, ec);
    if (!ec && fs_browse::inside(path, real) && !fs_browse::inside(path, *home)) return fs_browse::abbreviate(path, real);
    return fs_browse::abbreviate(path, *home);
}

}  // namespace worktrees

namespace worktrees {

fs::path canonical(const fs::path& path) { return fs_browse::canonical_or_given(path); }

fs::path canonical_missing(const fs::path& path) {
    std::vector<fs::path> missing;
    fs::path existing = path;
    while (!has_metadata(existing)) {
        const fs::path name = existing.filename();
        if (name.empty() || name == "." || name == ".." || !existing.has_parent_path()) return path;
        missing.push_back(name);
        existing = existing.parent_path();
    }
    fs::path out = worktrees::canonical(existing);
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) out /= *name;
    return out;
}

std::vector<fs::path> checkouts_under(const fs::path& folder, std::uint32_t depth) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return found;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) break;
        const fs::path dir = entries->path();
        std::error_code kind;
        if (!fs::is_directory(dir, kind)) continue;
        std::error_code git;
        if (fs::symlink_status(dir / ".git", git).type() != fs::file_type::not_found && !git) {
            found.push_back(dir);
            continue;
        }
        if (depth <= 1) continue;
        auto below = checkouts_under(dir, depth - 1);
        found.insert(found.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return found;
}

std::string_view short_id(std::string_view commit) { return commit.substr(0, std::min<std::size_t>(commit.size(), 7)); }

}  // namespace worktrees
