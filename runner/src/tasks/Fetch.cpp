#include "tasks/Fetch.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "remotes/Github.h"
#include "repos/Poke.h"
#include "tasks/Git.h"
#include "worktrees/Names.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;
using errors::Error;
using errors::Result;
using folder::words;

namespace tasks {

namespace {

constexpr std::string_view ONLY_FROM_THERE = ". A task starts only from the branch as it is there, never from this "
                                             "machine's copy.";

// Where the fetches go: "origin", or a token address with its token; and how messages name it. An address
// that holds the token itself is named on git's command line only as TOKEN_REMOTE.
struct Remote {
    std::string address = "origin";
    Privately access;
    std::string display;
};

std::string tracking_refspec(std::string_view branch) {
    std::string refspec = "+refs/heads/";
    refspec += branch;
    refspec += ":refs/remotes/origin/";
    refspec += branch;
    return refspec;
}

std::string tracking_ref(std::string_view branch) {
    std::string ref = "refs/remotes/origin/";
    ref += branch;
    return ref;
}

std::vector<std::string> without_stored_credentials(std::vector<std::string> args) {
    std::vector<std::string> full = words("-c", "credential.helper=");
    for (auto& arg : args) full.push_back(std::move(arg));
    return full;
}

asio::awaitable<Result<Remote>> remote_in_use(const fs::path& dir, const FetchRequest& request, std::string origin) {
    Remote remote{.display = redact_url(origin)};
    const auto github = parse_github(origin);
    if (!github) co_return remote;
    const auto& [owner, repo] = *github;
    auto outcome = co_await request.tokens.request(std::string("fetch"), request.emit, request.task_id, owner, repo);
    if (auto* failed = std::get_if<Error>(&outcome)) co_return *failed;
    if (std::holds_alternative<NotInstalled>(outcome)) {
        spdlog::info("task {}: the GitHub App can't serve {}/{}, so {} is fetched through origin", request.task_id,
                     owner, repo, worktrees::abbreviate(dir));
        co_return remote;
    }
    auto& granted = std::get<Granted>(outcome);
    auto address = fetch_url(owner, repo, granted.token, request.fetch_template);
    if (address.find(granted.token) == std::string::npos) {
        remote.address = std::move(address);
    } else {
        remote.address = std::string(TOKEN_REMOTE);
        remote.access.remote_address = std::move(address);
    }
    remote.access.token = std::move(granted.token);
    remote.display = "GitHub";
    co_return remote;
}

// The branch origin's HEAD points at, from "ls-remote --symref".
std::optional<std::string> symbolic_head(std::string_view listing) {
    constexpr std::string_view start = "ref: refs/heads/";
    constexpr std::string_view end = "\tHEAD";
    for (auto line : text::lines(listing))
        if (line.starts_with(start) && line.ends_with(end) && line.size() >= start.size() + end.size())
            return std::string(line.substr(start.size(), line.size() - start.size() - end.size()));
    return std::nullopt;
}

asio::awaitable<Result<std::string>> default_branch(const fs::path& dir, const Remote& remote) {
    auto listing = co_await git(dir, without_stored_credentials(words("ls-remote", "--symref", remote.address, "HEAD")),
                                remote.access);
    if (!listing) {
        std::string message = fmt::format("Couldn't fetch from {}: {}", remote.display, listing.error().message());
        message += ONLY_FROM_THERE;
        co_return Error(std::move(message));
    }
    auto head = symbolic_head(*listing);
    if (!head) co_return Error(fmt::format("{} didn't say which branch is its default. Give the task a base branch.",
                                           remote.display));
    co_return std::move(*head);
}

asio::awaitable<Result<std::string>> fetch_branch(const fs::path& dir, const Remote& remote, const std::string& name) {
    co_return co_await git(dir,
                           without_stored_credentials(words("fetch", "--quiet", "--no-tags", "--no-write-fetch-head",
                                                            remote.address, tracking_refspec(name))),
                           remote.access);
}

// The task's branch carries on from the remote's copy when there is one; a tracking ref left from an earlier
// attempt goes when there is none.
asio::awaitable<void> fetch_task_branch(const fs::path& dir, const FetchRequest& request, const Remote& remote,
                                        const std::string& base) {
    if (!request.branch || !request.branch->starts_with("agent/") || *request.branch == base) co_return;
    if (!co_await valid_branch(dir, *request.branch)) co_return;
    if (co_await fetch_branch(dir, remote, *request.branch)) {
        spdlog::info("task {}: {} has {}, so it carries on from there", request.task_id, remote.display,
                     *request.branch);
        co_return;
    }
    (void)co_await git(dir, words("update-ref", "-d", tracking_ref(*request.branch)));
}

}  // namespace

asio::awaitable<Result<std::string>> fetch_base(fs::path dir, FetchRequest request) {
    auto origin = co_await git(dir, words("config", "--get", "remote.origin.url"));
    if (!origin)
        co_return Error(fmt::format("{} has no origin remote, so there's nothing to start the task from.",
                                    worktrees::abbreviate(dir)));
    auto remote = co_await remote_in_use(dir, request, std::string(text::trim(*origin)));
    if (!remote) co_return remote.error();

    const bool learned = !request.base;
    std::string base;
    if (request.base) {
        base = *request.base;
    } else {
        auto found = co_await default_branch(dir, *remote);
        if (!found) co_return found.error();
        base = std::move(*found);
    }
    if (!co_await valid_branch(dir, base)) co_return Error(fmt::format("`{}` isn't a branch.", base));

    if (auto fetched = co_await fetch_branch(dir, *remote, base); !fetched) {
        std::string message = fmt::format("Couldn't fetch {} from {}: {}", base, remote->display, fetched.error().message());
        message += ONLY_FROM_THERE;
        co_return Error(std::move(message));
    }
    if (learned) (void)co_await git(dir, words("symbolic-ref", "refs/remotes/origin/HEAD", tracking_ref(base)));
    co_await fetch_task_branch(dir, request, *remote, base);
    co_return base;
}

asio::awaitable<errors::Status> refresh_base(fs::path dir, FetchRequest request) {
    if (!request.base) co_return Error("There's no base branch to fetch.");
    const auto& base = *request.base;
    auto origin = co_await git(dir, words("config", "--get", "remote.origin.url"));
    if (!origin) co_return Error(fmt::format("{} has no origin remote.", worktrees::abbreviate(dir)));
    auto remote = co_await remote_in_use(dir, request, std::string(text::trim(*origin)));
    if (!remote) co_return remote.error();
    if (!co_await valid_branch(dir, base)) co_return Error(fmt::format("`{}` isn't a branch.", base));
    if (auto fetched = co_await fetch_branch(dir, *remote, base); !fetched)
        co_return Error(fmt::format("Couldn't fetch {} from {}: {}", base, remote->display, fetched.error().message()));
    co_return errors::Status{};
}

namespace {

std::string github_origin(std::string_view owner, std::string_view repo) {
    return fetch_url(owner, repo, "", std::nullopt);
}

asio::awaitable<Result<std::string>> fill_staging(const fs::path& staging, std::string_view owner,
                                                  std::string_view repo, FetchRequest request) {
    if (auto made = co_await git(staging, words("init", "--quiet")); !made) co_return made.error();
    if (auto added = co_await git(staging, words("remote", "add", "origin", github_origin(owner, repo))); !added)
        co_return added.error();
    co_return co_await fetch_base(staging, std::move(request));
}

}  // namespace

asio::awaitable<Result<Cloned>> clone(fs::path root, std::string owner, std::string repo, FetchRequest request) {
    const fs::path target = root / owner / repo;
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found)
        co_return Error(fmt::format("{} is in the way of a clone of {}/{}.", worktrees::abbreviate(target), owner, repo));
    const fs::path staging = root / ".partial" / wire::Uuid::v4().text();
    if (fs::create_directories(staging, ec); ec) co_return Error(ec.message());

    const std::string task_id = request.task_id;
    auto base = co_await fill_staging(staging, owner, repo, std::move(request));
    if (!base) {
        fs::remove_all(staging, ec);
        co_return base.error();
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) co_return Error(ec.message());
    fs::rename(staging, target, ec);
    if (ec) co_return Error(ec.message());
    spdlog::info("task {}: cloned {}/{} into {}", task_id, owner, repo, worktrees::abbreviate(target));
    co_return Cloned{target, std::move(*base)};
}

asio::awaitable<bool> valid_branch(const fs::path& dir, const std::string& name) {
    if (name.starts_with('-')) co_return false;
    auto checked = co_await git(dir, words("check-ref-format", "--branch", name));
    co_return checked.ok();
}

}  // namespace tasks
