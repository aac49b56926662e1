#include "proof_job/Fetch.h"

#include "base/Text.h"
#include "proof_job/Names.h"
#include "tasks/Git.h"

#include <fmt/format.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof_job {

namespace {

template <class... Word>
std::vector<std::string> args(Word... word) {
    return {std::string(word)...};
}

// The branch the origin's HEAD names in `git ls-remote --symref` output.
std::optional<std::string> default_branch(std::string_view listing) {
    constexpr std::string_view kPrefix = "ref: refs/heads/";
    for (const auto line : text::lines(listing)) {
        if (!line.starts_with(kPrefix)) continue;
        const auto rest = line.substr(kPrefix.size());
        return std::string(rest.substr(0, rest.find('\t')));
    }
    return std::nullopt;
}

asio::awaitable<errors::Status> fetch_one(const fs::path& folder, const std::string& branch) {
    const std::string refspec = fmt::format("refs/heads/{0}:refs/remotes/origin/{0}", branch);
    auto fetched = co_await tasks::git(folder, args("-c", "credential.helper=", "fetch", "--quiet", "--no-tags",
                                                    "--no-write-fetch-head", "origin", refspec));
    if (!fetched) co_return fetched.error();
    co_return errors::Status();
}

}  // namespace

asio::awaitable<errors::Result<std::string>> fetch_branches(fs::path folder, std::optional<std::string> base,
                                                           std::optional<std::string> branch) {
    if (!co_await tasks::git(folder, args("remote", "get-url", "origin")))
        co_return errors::Error(fmt::format("{} has no origin remote, so there's nothing to start the task from.",
                                            folder.string()));
    if (!base) {
        const auto listing = co_await tasks::git(folder, args("ls-remote", "--symref", "origin", "HEAD"));
        if (listing) base = default_branch(*listing);
        if (!base)
            co_return errors::Error(fmt::format("{} didn't say which branch is its default. Give the task a base branch.",
                                                folder.string()));
    }
    if (!is_branch_name(*base)) co_return errors::Error(fmt::format("`{}` isn't a branch name.", *base));
    if (branch && !is_branch_name(*branch)) co_return errors::Error(fmt::format("`{}` isn't a branch name.", *branch));
    if (auto fetched = co_await fetch_one(folder, *base); !fetched) co_return fetched.error();
    if (branch && branch->starts_with("agent/") && *branch != *base)
        if (auto fetched = co_await fetch_one(folder, *branch); !fetched) co_return fetched.error();
    co_return *base;
}

}  // namespace proof_job
