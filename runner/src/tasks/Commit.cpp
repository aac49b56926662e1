#include "tasks/Commit.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "child/Child.h"
#include "folder/Git.h"
#include "tasks/Git.h"
#include "worktree_scripts/Scripts.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <fmt/format.h>

namespace tasks {

namespace {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

// Shorter registered values (a port, a flag) would refuse ordinary work; git's own masking draws the same line.
constexpr std::size_t kShortestSecret = 8;

bool adds_secret(std::string_view diff, const std::vector<std::string>& values) {
    for (const auto line : text::lines(diff)) {
        if (line.empty() || line.front() != '+') continue;
        for (const auto& value : values)
            if (line.find(value) != std::string_view::npos) return true;
    }
    return false;
}

std::vector<std::string> guarded_values() {
    std::vector<std::string> values;
    for (auto& value : secrets::known())
        if (value.size() >= kShortestSecret) values.push_back(std::move(value));
    return values;
}

bool holds_secret(std::string_view text, const std::vector<std::string>& values) {
    return std::ranges::any_of(values, [&](const std::string& value) { return text.find(value) != std::string_view::npos; });
}

std::vector<std::string> staged_diff() {
    return folder::words("diff", "--no-color", "--no-ext-diff", "--text", "-U0", "--cached");
}

// The commits a push of HEAD can add: those no remote-tracking branch of origin has.
std::vector<std::string> outgoing(std::vector<std::string> log) {
    for (auto& word : folder::words("HEAD", "--not", "--remotes=origin", "--")) log.push_back(std::move(word));
    return log;
}

std::vector<std::string> outgoing_patches() {
    return outgoing(folder::words("log", "--no-color", "--no-ext-diff", "--text", "-U0", "--patch", "--remerge-diff",
                                  "--format="));
}

std::vector<std::string> outgoing_messages() { return outgoing(folder::words("log", "--format=%B")); }

errors::Error unreadable_commits(const errors::Error& why) {
    return errors::Error(fmt::format("Couldn't read the commits to push to check them for secrets' values ({}), "
                                     "so nothing was pushed.",
                                     why.message()));
}

constexpr std::string_view kSecretInCommits =
    "The task's commits hold the value of a secret, so nothing was pushed. Take it out and try again.";

// Refuses staged changes that hold a secret's value; fails with git's error when they cannot be read, so that
// nothing unread is committed.
asio::awaitable<errors::Status> staged_without_secrets(const std::filesystem::path& worktree) {
    const auto values = guarded_values();
    if (values.empty()) co_return errors::Status{};
    auto staged = co_await git(worktree, staged_diff());
    if (!staged) co_return staged.error();
    if (adds_secret(*staged, values))
        co_return errors::Error("The task's changes hold the value of a secret, so nothing was committed or pushed. "
                                "Take it out and try again.");
    co_return errors::Status{};
}

// The base as given, then origin's copy of it.
std::vector<std::string> base_candidates(const std::string& base) {
    std::string remote = "origin/";
    remote += base;
    return {base, std::move(remote)};
}

std::string range_to_head(const std::string& base, std::string_view dots) {
    std::string range = base;
    range += dots;
    range += "HEAD";
    return range;
}

// Both outputs to their ends, then the exit.
asio::awaitable<child::Finished> collect(child::Child& process) {
    auto [out, err] = co_await (child::read_all(process.output()) && child::read_all(process.errors()));
    const int status = co_await process.wait();
    co_return child::Finished{status, std::move(out), std::move(err)};
}

// The program's end, or nothing when the limit passed first (it is then killed).
asio::awaitable<std::optional<child::Finished>> within_limit(child::Child& process, std::chrono::seconds limit) {
    asio::steady_timer timer(co_await asio::this_coro::executor, limit);
    auto raced = co_await (collect(process) || timer.async_wait(asio::as_tuple(asio::use_awaitable)));
    if (raced.index() == 0) co_return std::get<0>(std::move(raced));
    process.kill();
    co_return std::nullopt;
}

// `git commit` with the hooks, run directly so that its exit code and both outputs are kept.
asio::awaitable<errors::Result<child::Finished>> run_commit(const std::filesystem::path& worktree, const std::string& title) {
    child::Spec spec;
    spec.argv = folder::words("git", "-C", worktree.string(), "commit", "--quiet", "-m", title);
    spec.set.emplace_back("GIT_TERMINAL_PROMPT", "0");
    auto process = child::Child::start(co_await asio::this_coro::executor, spec);
    if (!process) co_return process.error();
    auto commit = co_await within_limit(*process, kCommitLimit);
    if (!commit) co_return errors::Error("git commit timed out");
    co_return std::move(*commit);
}

// A refusing hook makes git exit 1; git's own fatal errors exit 128, and a dry run passes some of them (a
// missing identity), so they are never taken for a hook.
constexpr int kGitFatal = 128;

// The commit failed without a hook being the cause, or a hook refused it: the dry run without hooks tells.
asio::awaitable<CommitOutcome> refused_commit(const std::filesystem::path& worktree, const std::string& title,
                                              const child::Finished& commit, Clock::time_point started) {
    auto output = text::valid_utf8(commit.out);
    output += text::valid_utf8(commit.err);
    errors::Result<std::string> dry = errors::Error("git failed by itself");
    if (commit.status != kGitFatal)
        dry = co_await git(worktree, folder::words("commit", "--quiet", "--dry-run", "--no-verify", "-m", title));
    if (!dry)
        co_return errors::Error(fmt::format("Couldn't commit: {}", commit_failure_message(output)));
    (void)co_await git(worktree, folder::words("reset", "--quiet"));
    Wire::CheckRun hook;
    hook.command = std::string(kHookCommand);
    if (commit.status >= 0) hook.code = commit.status;
    hook.ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
    hook.output = worktree_scripts::last_lines(secrets::scrub(output), kHookLines);
    co_return hook;
}

}  // namespace

boost::asio::awaitable<errors::Result<bool>> has_changes(std::filesystem::path worktree) {
    auto status = co_await git(worktree, folder::words("status", "--porcelain"));
    if (!status) co_return status.error();
    co_return !text::trim(*status).empty();
}

boost::asio::awaitable<errors::Status> stage_all(std::filesystem::path worktree) {
    if (auto added = co_await git(worktree, folder::words("add", "-A")); !added) co_return added.error();
    auto clean = co_await staged_without_secrets(worktree);
    if (clean) co_return clean;
    (void)co_await git(worktree, folder::words("reset", "--quiet"));
    co_return clean;
}

boost::asio::awaitable<CommitOutcome> commit_with_hooks(std::filesystem::path worktree, std::string title) {
    const auto started = Clock::now();
    auto commit = co_await run_commit(worktree, title);
    if (!commit) co_return commit.error();
    if (commit->success()) co_return Committed{};
    co_return co_await refused_commit(worktree, title, *commit, started);
}

boost::asio::awaitable<std::optional<std::uint32_t>> ahead_of(std::filesystem::path worktree, std::string base) {
    for (const auto& candidate : base_candidates(base)) {
        auto counted = co_await git(worktree, folder::words("rev-list", "--count", range_to_head(candidate, "..")));
        if (!counted) continue;
        unsigned count = 0;
        if (!text::parse_u32(text::trim(*counted), count)) co_return std::nullopt;
        co_return count;
    }
    co_return std::nullopt;
}

boost::asio::awaitable<errors::Status> no_known_secrets(std::filesystem::path worktree) {
    const auto values = guarded_values();
    if (values.empty()) co_return errors::Status{};
    auto patches = co_await git(worktree, outgoing_patches());
    if (!patches) co_return unreadable_commits(patches.error());
    if (adds_secret(*patches, values)) co_return errors::Error(std::string(kSecretInCommits));
    auto messages = co_await git(worktree, outgoing_messages());
    if (!messages) co_return unreadable_commits(messages.error());
    if (holds_secret(*messages, values)) co_return errors::Error(std::string(kSecretInCommits));
    co_return errors::Status{};
}

}  // namespace tasks
