#include "tasks/RemoteBranch.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "tasks/Git.h"
#include "tasks/Push.h"
#include "worktrees/Git.h"

#include <algorithm>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

namespace asio = boost::asio;

constexpr std::string_view NEVER_THE_MACHINES =
    "and a clean-up never deletes it with this machine's own git credentials";

std::string branch_ref(std::string_view branch) {
    std::string ref = "refs/heads/";
    ref += branch;
    return ref;
}

// The commit ls-remote names first; empty when it names none.
std::string listed_commit(std::string_view listing) {
    listing = text::trim(listing);
    return std::string(listing.substr(0, listing.find_first_of(" \t\r\n")));
}

// A note of a branch left on origin, which the log gets too.
std::string left(const RemoteBranch& request, std::string note) {
    spdlog::warn("task {}: {}", request.task_id, note);
    return note;
}

std::string kept(const RemoteBranch& request, std::string_view why) {
    return left(request, fmt::format("kept branch {} on origin ({})", request.branch, why));
}

asio::awaitable<errors::Result<std::string>> on_origin(const RemoteBranch& request, const PushRoute& route,
                                                       std::vector<std::string> words) {
    co_return co_await git(request.root, route.command(std::move(words)), route.access, REMOTE_LIMIT);
}

// Where the tip on origin was looked for, when it is in none of those places.
asio::awaitable<std::optional<std::string>> missing_from(const RemoteBranch& request, const PushRoute& route,
                                                         const std::string& sha) {
    if (std::find(request.heads.begin(), request.heads.end(), sha) != request.heads.end()) co_return std::nullopt;
    auto named = co_await worktrees::default_branch(request.root, request.main);
    if (!named) co_return std::string("the pull request");
    const auto base = fmt::format("+{}:refs/remotes/origin/{}", branch_ref(named->name), named->name);
    (void)co_await on_origin(request, route,
                             folder::words("fetch", "--quiet", "--no-tags", "--no-write-fetch-head", route.address, base));
    const auto tracking = fmt::format("refs/remotes/origin/{}", named->name);
    if (co_await git(request.root, folder::words("merge-base", "--is-ancestor", sha, tracking))) co_return std::nullopt;
    co_return fmt::format("the pull request or {}", named->name);
}

asio::awaitable<std::string> delete_as_app(const RemoteBranch& request, const PushRoute& route) {
    const auto& branch = request.branch;
    auto found = co_await on_origin(request, route, folder::words("ls-remote", route.address, branch_ref(branch)));
    if (!found) co_return left(request, fmt::format("couldn't look for {} on origin ({})", branch, found.error().chain()));
    const auto sha = listed_commit(*found);
    if (sha.empty()) co_return fmt::format("{} was already gone on origin", branch);
    if (auto where = co_await missing_from(request, route, sha))
        co_return kept(request, fmt::format("its tip {} isn't in {}", worktrees::short_id(sha), *where));
    auto lease = fmt::format("--force-with-lease={}:{}", branch_ref(branch), sha);
    auto pushed =
        co_await on_origin(request, route, folder::words("push", "--quiet", std::move(lease), route.address, "--delete", branch));
    if (!pushed) co_return left(request, fmt::format("couldn't delete branch {} on origin ({})", branch, pushed.error().chain()));
    co_return fmt::format("deleted branch {} on origin", branch);
}

}  // namespace

asio::awaitable<std::string> delete_remote_branch(Emit emit, Tokens& tokens, RemoteBranch request) {
    auto route = co_await app_route(std::string("cleanup"), std::move(emit), tokens, request.task_id, request.root);
    if (auto* absent = std::get_if<NoApp>(&route))
        co_return kept(request, fmt::format("{}, {}", absent->reason, NEVER_THE_MACHINES));
    if (auto* failed = std::get_if<errors::Error>(&route))
        co_return kept(request, fmt::format("no GitHub token: {}", failed->chain()));
    co_return co_await delete_as_app(request, std::get<PushRoute>(route));
}

}  // namespace tasks
