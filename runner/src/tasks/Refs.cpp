#include "tasks/Refs.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "tasks/Git.h"

#include <fmt/format.h>

namespace tasks {

namespace {

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
    std::error_code failed;
    auto canonical = std::filesystem::canonical(path, failed);
    return failed ? path : canonical;
}

struct Layout {
    std::filesystem::path top;
    std::filesystem::path git_dir;
    std::filesystem::path common_dir;
};

boost::asio::awaitable<errors::Result<Layout>> layout_of(const std::filesystem::path& dir) {
    auto answer = co_await git(dir, folder::words("rev-parse", "--path-format=absolute", "--show-toplevel",
                                                  "--git-dir", "--git-common-dir"));
    if (!answer) co_return answer.error();
    const auto lines = text::lines(*answer);
    if (lines.size() < 3) co_return errors::Error("git rev-parse gave too few lines");
    co_return Layout{canonical_or_same(std::string(lines[0])), canonical_or_same(std::string(lines[1])),
                     canonical_or_same(std::string(lines[2]))};
}

// Where an address's authority ends: its path, or the text around it.
bool ends_authority(char c) { return c == '/' || c == '\'' || c == '"' || c == '<' || c == '>' || text::is_space(c); }

}  // namespace

std::string redact_addresses(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    for (auto scheme = text.find("://"); scheme != std::string_view::npos; scheme = text.find("://", at)) {
        const auto start = scheme + 3;
        auto end = start;
        while (end < text.size() && !ends_authority(text[end])) ++end;
        const auto user = text.substr(start, end - start).rfind('@');
        out.append(text.substr(at, start - at));
        if (user != std::string_view::npos) {
            out += "***";
            out.append(text.substr(start + user, end - start - user));
        } else {
            out.append(text.substr(start, end - start));
        }
        at = end;
    }
    out.append(text.substr(at));
    return out;
}

boost::asio::awaitable<errors::Status> check_branch_name(std::string name) {
    const errors::Error refused(fmt::format("{} isn't a branch name.", name));
    if (name.empty() || name.starts_with('-')) co_return refused;
    std::string ref = "refs/heads/";
    ref += name;
    auto args = folder::words("check-ref-format", std::move(ref));
    // The check needs no repository: it runs from the file system's root, wherever the task's folder is.
    if (!co_await git("/", std::move(args))) co_return refused;
    co_return errors::Status{};
}

boost::asio::awaitable<errors::Status> check_linked_worktree(std::filesystem::path dir, std::string cwd) {
    const auto refused = fmt::format("{} isn't a task's worktree, so it was left alone.", cwd);
    auto layout = co_await layout_of(dir);
    if (!layout) co_return layout.error().context(refused);
    if (layout->top != canonical_or_same(dir) || layout->git_dir == layout->common_dir) co_return errors::Error(refused);
    co_return errors::Status{};
}

boost::asio::awaitable<errors::Status> check_task_worktree(std::filesystem::path dir, std::string cwd,
                                                           std::string branch) {
    if (auto linked = co_await check_linked_worktree(dir, cwd); !linked) co_return linked;
    auto head = co_await git(dir, folder::words("symbolic-ref", "--quiet", "--short", "HEAD"));
    const std::string on = head ? std::string(text::trim(*head)) : std::string("a detached HEAD");
    if (on != branch)
        co_return errors::Error(fmt::format("{} has {} checked out, not {}, so it was left alone.", cwd, on, branch));
    co_return errors::Status{};
}

}  // namespace tasks
