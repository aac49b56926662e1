#include "tasks/Push.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "tasks/Git.h"
#include "tasks/Github.h"

#include <cstdlib>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace tasks {

namespace {

struct Target {
    std::optional<std::pair<std::string, std::string>> github;
    // Why there is no GitHub target.
    std::string reason;
};

boost::asio::awaitable<Target> target_of(const std::filesystem::path& worktree) {
    auto origin = co_await git(worktree, folder::words("config", "--get", "remote.origin.url"));
    if (!origin) co_return Target{std::nullopt, "this repository has no origin remote"};
    const std::string url(text::trim(*origin));
    if (auto github = parse_github(url)) co_return Target{std::move(github), {}};
    co_return Target{std::nullopt, fmt::format("origin ({}) isn't on GitHub", redact_url(url))};
}

std::optional<std::string> push_template() {
    const char* value = std::getenv("TARVO_TASK_PUSH_URL");
    if (!value || !text::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::string refspec(const std::string& branch) {
    std::string spec = "HEAD:refs/heads/";
    spec += branch;
    return spec;
}

std::string without_trailing_dots(std::string text) {
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

boost::asio::awaitable<errors::Result<Pushed>> push_as_app(const std::string& task_id, const std::filesystem::path& worktree,
                                                            const std::string& branch, const std::string& owner,
                                                            const std::string& repo, const Granted& grant) {
    const auto address = push_url(owner, repo, grant.token, push_template());
    auto pushed = co_await git(worktree, folder::words("-c", "credential.helper=", "push", "--quiet", address, refspec(branch)),
                               grant.token);
    if (!pushed)
        co_return errors::Error(app_push_error(branch, owner, repo, pushed.error().chain(), grant.settings_url));
    spdlog::info("task {}: pushed {} to {}/{}", task_id, branch, owner, repo);
    co_return Pushed{"app", owner, repo, std::nullopt};
}

boost::asio::awaitable<errors::Result<Pushed>> push_as_machine(const std::string& task_id,
                                                                const std::filesystem::path& worktree,
                                                                const std::string& branch, std::string reason, bool fallback) {
    if (!fallback)
        co_return errors::Error(fmt::format(
            "Can't push with the GitHub App: {}. To push such branches with this machine's own git credentials "
            "(without a pull request), turn that on in Settings → Tasks.",
            reason));
    auto pushed = co_await git(worktree, folder::words("push", "--quiet", "origin", refspec(branch)));
    if (!pushed) co_return errors::Error(fmt::format("Couldn't push {} to origin: {}", branch, pushed.error().message()));
    spdlog::info("task {}: pushed {} to origin with this machine's credentials", task_id, branch);
    co_return Pushed{"fallback", std::nullopt, std::nullopt, std::move(reason)};
}

}  // namespace

boost::asio::awaitable<errors::Result<Pushed>> push(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                                    std::string task_id, std::filesystem::path worktree,
                                                    std::string branch, bool fallback) {
    auto target = co_await target_of(worktree);
    if (!target.github) co_return co_await push_as_machine(task_id, worktree, branch, std::move(target.reason), fallback);
    const auto& [owner, repo] = *target.github;
    auto outcome = co_await tokens.request(std::move(purpose), std::move(emit), task_id, owner, repo);
    if (auto* grant = std::get_if<Granted>(&outcome))
        co_return co_await push_as_app(task_id, worktree, branch, owner, repo, *grant);
    if (auto* absent = std::get_if<NotInstalled>(&outcome))
        co_return co_await push_as_machine(task_id, worktree, branch, without_trailing_dots(absent->message), fallback);
    co_return std::get<errors::Error>(std::move(outcome));
}

}  // namespace tasks
