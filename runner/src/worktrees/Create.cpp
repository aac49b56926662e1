#include "worktrees/Create.h"

#include "folder/Git.h"
#include "fs_browse/FsBrowse.h"
#include "sessions/Sessions.h"
#include "worktrees/Git.h"
#include "worktrees/Names.h"
#include "worktrees/Repos.h"

#include <fmt/format.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

namespace {

using errors::Error;
using errors::Result;

// Whether anything, a dangling link included, is at the path; a path that can't be examined counts as free
// and is left to git to refuse.
bool occupied(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// The arguments after "worktree add": the existing branch checked out, or a new one from the base (when one
// is given) or from the current commit. Names and bases never start with "-", so git reads none as an option.
asio::awaitable<Result<std::vector<std::string>>> add_arguments(fs::path root, fs::path path, std::string branch,
                                                                std::optional<std::string> base) {
    std::vector<std::string> args = folder::words("worktree", "add");
    if (co_await has_branch(root, branch)) {
        args.push_back(path.native());
        args.push_back(branch);
        co_return args;
    }
    args.push_back("-b");
    args.push_back(branch);
    args.push_back(path.native());
    const std::string from(base ? fs_browse::trim(*base) : std::string_view());
    if (from.empty()) co_return args;
    if (from.starts_with('-')) co_return Error(fmt::format("`{}` isn't a branch or commit.", from));
    auto commit = co_await git(root, folder::words("rev-parse", "--verify", "--quiet", from + "^{commit}"));
    if (!commit) co_return Error(fmt::format("There's no branch or commit called `{}`.", from));
    args.push_back(from);
    co_return args;
}

}  // namespace

asio::awaitable<Result<std::string>> create(std::string cwd, Request request) {
    if (auto name = valid_name(request.name); !name) co_return name.error();
    const fs::path dir = sessions::expand_home(cwd);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) co_return Error(fmt::format("{} is not a directory", cwd));

    auto root = co_await main_root(dir);
    if (!root) co_return Error(fmt::format("{} isn't in a git repository, so there's no worktree to make.", cwd));
    auto path = worktree_path(*root, request.name);
    if (!path) co_return path.error();
    const std::string branch = "agent/" + request.name;
    if (!co_await git(*root, folder::words("check-ref-format", "--branch", branch)))
        co_return Error(fmt::format("`{}` isn't a valid branch name.", branch));
    REPOS.add(*root);

    if (occupied(*path)) {
        auto entries = co_await list(*root);
        if (!entries) co_return entries.error();
        const fs::path wanted = fs_browse::canonical_or_given(*path);
        for (const auto& entry : *entries)
            if (entry.branch == branch && fs_browse::canonical_or_given(entry.path) == wanted) co_return abbreviate(*path);
        co_return Error(fmt::format("{} already exists. Pick another name.", abbreviate(*path)));
    }

    auto args = co_await add_arguments(*root, *path, branch, request.base);
    if (!args) co_return args.error();
    fs::create_directories(path->parent_path(), ec);
    if (ec) co_return errors::os_error(ec.value());
    // In the folder the factory named: git finds the same repository from there as from its root.
    if (auto added = co_await git(dir, std::move(*args)); !added)
        co_return Error("Couldn't create the worktree: " + added.error().message());
    co_return abbreviate(*path);
}

}  // namespace worktrees
