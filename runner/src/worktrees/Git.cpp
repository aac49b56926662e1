#include "worktrees/Git.h"

#include "folder/Git.h"
#include "base/Text.h"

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

asio::awaitable<errors::Result<std::string>> git(fs::path dir, std::vector<std::string> args) {
    const std::string first = args.empty() ? std::string() : args.front();
    auto run = co_await folder::git_run(std::move(dir), args, OUTPUT_CAP);
    if (!run) co_return run.error();
    if (run->timed_out) co_return errors::Error(fmt::format("git {} timed out", first));
    if (run->truncated) co_return errors::Error(fmt::format("git {} printed more than 16 MiB", first));
    if (!run->succeeded) co_return errors::Error(failure_text(run->stderr, args));
    co_return text::valid_utf8(run->stdout);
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
