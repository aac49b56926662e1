#include "worktrees/Folders.h"

#include "base/Text.h"
#include "fs_browse/FsBrowse.h"
#include "worktrees/Names.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace worktrees {

namespace {

// The folder as its last name gives it: "/w/feature/" and "/w/feature/." are the folder feature in /w.
fs::path without_trailing_parts(fs::path folder) {
    while (folder.has_relative_path() && (folder.filename().empty() || folder.filename() == "."))
        folder = folder.parent_path();
    return folder;
}

}  // namespace

errors::Result<fs::path> move_aside(const fs::path& written) {
    const fs::path folder = without_trailing_parts(written);
    const fs::path name = folder.filename();
    if (name.empty() || name == "." || name == "..") return errors::Error("no folder name");
    std::string aside = text::valid_utf8(name.native());
    aside += ASIDE_MARK;
    aside += wire::Uuid::v4().text().substr(0, 4);
    const fs::path moved = folder.parent_path() / aside;
    std::error_code ec;
    fs::rename(folder, moved, ec);
    if (ec) return errors::os_error(ec.value());
    return moved;
}

bool aside_name(std::string_view name) {
    if (!text::is_valid_utf8(name)) return false;
    const auto mark = name.rfind(ASIDE_MARK);
    if (mark == std::string_view::npos || mark == 0) return false;
    const auto digits = name.substr(mark + ASIDE_MARK.size());
    return !digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

void tidy(const fs::path& repo, const fs::path& removed) {
    auto area = worktree_path(repo, "x");
    if (!area) return;
    const fs::path top = area->parent_path();
    for (fs::path folder = removed.parent_path(); fs_browse::inside(folder, top); folder = folder.parent_path()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec) || ec || !fs::remove(folder, ec) || ec) return;
        if (!folder.has_parent_path() || folder.parent_path() == folder) return;
    }
}

}  // namespace worktrees
