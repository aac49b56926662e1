#include "tasks/Push.h"

#include "base/Text.h"
#include "folder/Git.h"
#include "remotes/Github.h"
#include "tasks/Commit.h"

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

PushRoute granted_route(const std::string& owner, const std::string& repo, Granted grant) {
    PushRoute route;
    route.address = push_url(owner, repo, grant.token, push_template());
    route.access.token = std::move(grant.token);
    route.settings_url = std::move(grant.settings_url);
    route.pushed = Pushed{"app", owner, repo, std::nullopt};
    return route;
}

errors::Result<PushRoute> machine_route(std::string reason, bool fallback) {
    if (!fallback)
        return errors::Error(fmt::format(
            "Can't push with the GitHub App: {}. To push such branches with this machine's own git credentials "
            "(without a pull request), turn that on in Settings → Tasks.",
            reason));
    PushRoute route;
    route.address = "origin";
    route.pushed = Pushed{"fallback", std::nullopt, std::nullopt, std::move(reason)};
    return route;
}

}  // namespace

std::vector<std::string> PushRoute::command(std::vector<std::string> words) const {
    if (!access.token) return words;
    std::vector<std::string> full = folder::words("-c", "credential.helper=");
    for (auto& word : words) full.push_back(std::move(word));
    return full;
}

std::string PushRoute::refusal(std::string_view what, std::string_view git_error) const {
    if (pushed.owner && pushed.repo) return app_push_error(what, *pushed.owner, *pushed.repo, git_error, settings_url);
    return fmt::format("Couldn't push {} to origin: {}", what, git_error);
}

boost::asio::awaitable<AppRoute> app_route(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                           std::string task_id, std::filesystem::path worktree) {
    auto target = co_await target_of(worktree);
    if (!target.github) co_return NoApp{std::move(target.reason)};
    const auto& [owner, repo] = *target.github;
    auto outcome = co_await tokens.request(std::move(purpose), std::move(emit), task_id, owner, repo);
    if (auto* grant = std::get_if<Granted>(&outcome)) co_return granted_route(owner, repo, std::move(*grant));
    if (auto* absent = std::get_if<NotInstalled>(&outcome)) co_return NoApp{without_trailing_dots(absent->message)};
    co_return std::get<errors::Error>(std::move(outcome));
}

boost::asio::awaitable<errors::Result<PushRoute>> push_route(std::optional<std::string> purpose, Emit emit,
                                                             Tokens& tokens, std::string task_id,
                                                             std::filesystem::path worktree, bool fallback) {
    auto route = co_await app_route(std::move(purpose), std::move(emit), tokens, std::move(task_id), std::move(worktree));
    if (auto* granted = std::get_if<PushRoute>(&route)) co_return std::move(*granted);
    if (auto* absent = std::get_if<NoApp>(&route)) co_return machine_route(std::move(absent->reason), fallback);
    co_return std::get<errors::Error>(std::move(route));
}

boost::asio::awaitable<errors::Result<Pushed>> push(std::optional<std::string> purpose, Emit emit, Tokens& tokens,
                                                    std::string task_id, std::filesystem::path worktree,
                                                    std::string branch, bool fallback) {
    if (auto clean = co_await no_known_secrets(worktree); !clean) co_return clean.error();
    auto route = co_await push_route(std::move(purpose), std::move(emit), tokens, task_id, worktree, fallback);
    if (!route) co_return route.error();
    auto pushed = co_await git(worktree, route->command(folder::words("push", "--quiet", route->address, refspec(branch))),
                               route->access);
    if (!pushed) {
        const auto why = route->access.token ? pushed.error().chain() : pushed.error().message();
        co_return errors::Error(route->refusal(branch, why));
    }
    spdlog::info("task {}: pushed {} to {}", task_id, branch,
                 route->access.token ? fmt::format("{}/{}", *route->pushed.owner, *route->pushed.repo)
                                     : std::string("origin with this machine's credentials"));
    co_return std::move(route->pushed);
}

}  // namespace tasks
