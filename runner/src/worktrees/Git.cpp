#include "worktrees/Git.h"

#include "folder/Git.h"
#include "base/Text.h"

#include <charconv>
#include <fmt/format.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace worktrees {

namespace {

// Far above anything the module's commands print; a run past it is refused rather than read cut short.
constexpr std::size_t OUTPUT_CAP = 16 * 1'048'576;

std::string failure_text(std::string_view stderr_text, const std::vector<std::string>& args) {
    std::vector<std::string> lines;
    for (auto line : text::lines(stderr_text)) {
        while (line.starts_with("fatal: ")) line.remove_prefix(7);
        while (line.starts_with("error: ")) line.remove_prefix(7);
        lines.emplace_back(line);
    }
    std::string message(text::trim(text::join(lines, " ")));
    return message.empty() ? fmt::format("git {} failed", text::join(args, " ")) : message;
}

}  // namespace

asio::awaitable<Ran> git_within(fs::path dir, std::vector<std::string> args, std::chrono::milliseconds limit) {
    const std::string first = args.empty() ? std::string() : args.front();
    auto run = co_await folder::git_run(std::move(dir), args, OUTPUT_CAP, limit);
    if (!run) co_return Ran(run.error());
    if (run->timed_out) co_return Ran(TimedOut{fmt::format("git {} timed out", first)});
    if (run->truncated) co_return Ran(errors::Error(fmt::format("git {} printed more than 16 MiB", first)));
    if (!run->succeeded) co_return Ran(errors::Error(failure_text(run->stderr, args)));
    co_return Ran(text::valid_utf8(run->stdout));
}

asio::awaitable<errors::Result<std::string>> git(fs::path dir, std::vector<std::string> args) {
    co_return co_await git_within(std::move(dir), std::move(args), GIT_LIMIT);
}

asio::awaitable<bool> has_branch(fs::path dir, std::string branch) {
    auto found = co_await git(std::move(dir), folder::words("show-ref", "--verify", "--quiet", "refs/heads/" + branch));
    co_return found.ok();
}

asio::awaitable<errors::Result<std::vector<Listed>>> list(fs::path dir) {
    auto out = co_await git(std::move(dir), folder::words("worktree", "list", "--porcelain"));
    if (!out) co_return out.error();
    co_return parse_list(*out);
}

asio::awaitable<errors::Result<fs::path>> main_root(fs::path dir) {
    auto entries = co_await list(std::move(dir));
    if (!entries) co_return entries.error();
    if (entries->empty()) co_return errors::Error("no worktrees");
    if (entries->front().bare) co_return errors::Error("bare repositories aren't supported");
    co_return fs::path(entries->front().path);
}

}  // namespace worktrees

namespace worktrees {

namespace {

// A count git printed; none when it isn't one.
std::optional<std::uint32_t> count_in(std::string_view printed) {
    auto digits = text::trim(printed);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

asio::awaitable<std::optional<DefaultBranch>> local_default(fs::path root, Listed main) {
    for (const std::string name : {"main", "master"})
        if (co_await has_branch(root, name)) co_return DefaultBranch{name, name};
    if (main.branch) co_return DefaultBranch{*main.branch, *main.branch};
    co_return std::nullopt;
}

}  // namespace

asio::awaitable<std::optional<DefaultBranch>> default_branch(fs::path root, Listed main) {
    auto remote_head = co_await git(root, folder::words("symbolic-ref", "--quiet", "--short", "refs/remotes/origin/HEAD"));
    if (!remote_head) co_return co_await local_default(std::move(root), std::move(main));
    const std::string full(text::trim(*remote_head));
    const std::string name = full.starts_with("origin/") ? full.substr(7) : full;
    if (co_await has_branch(root, name)) co_return DefaultBranch{name, name};
    co_return DefaultBranch{name, full};
}

asio::awaitable<Worktree> inspect_with(std::optional<git::GitState> status, fs::path root, Listed entry,
                                       std::optional<std::string> base, bool main) {
    Worktree out{abbreviate(entry.path), entry.branch, entry.head, status ? status->changed : 0, 0, true, main};
    if (main) {
        out.ahead = status ? status->ahead : 0;
        co_return out;
    }
    auto unpushed = folder::words("rev-list", "--count", entry.head, "--not", "--remotes");
    if (base) unpushed.push_back(*base);
    const auto counted = co_await git(root, std::move(unpushed));
    out.ahead = counted ? count_in(*counted).value_or(0) : 0;
    out.merged = base && (co_await git(root, folder::words("merge-base", "--is-ancestor", entry.head, *base))).ok();
    co_return out;
}

}  // namespace worktrees
