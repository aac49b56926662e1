#include "worktree_scripts/Scripts.h"

#include "base/SecretValues.h"
#include "proof/Check.h"
#include "base/Text.h"

#include <algorithm>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace worktree_scripts {

namespace {

constexpr std::uint32_t kDefaultTimeout = 600;
constexpr std::size_t kShortestScrubbed = 4;
constexpr std::size_t kFailureLines = 40;

std::string replace_all(std::string text, std::string_view value, std::string_view with) {
    for (auto at = text.find(value); at != std::string::npos; at = text.find(value, at + with.size()))
        text.replace(at, value.size(), with);
    return text;
}

bool has_climb(std::string_view path) {
    while (true) {
        const auto end = path.find_first_of("/\\");
        if (path.substr(0, end) == "..") return true;
        if (end == std::string_view::npos) return false;
        path.remove_prefix(end + 1);
    }
}

const std::optional<std::string>& field_of(const Wire::WorktreeScripts& scripts, Phase phase) {
    switch (phase) {
        case Phase::create: return scripts.create;
        case Phase::preflight: return scripts.preflight;
        case Phase::setup: return scripts.setup;
        case Phase::teardown: return scripts.teardown;
        case Phase::archive: return scripts.archive;
        case Phase::checks: break;
    }
    return scripts.checks;
}

std::string failure_of(const proof::CheckResult& result, std::uint32_t limit) {
    if (result.timedOut) return fmt::format("was stopped after {}s", limit);
    if (result.code) return fmt::format("failed with exit code {}", *result.code);
    return "was killed";
}

void remember_all(const Secrets& secrets) {
    for (const auto& secret : secrets) secrets::remember(secret.second);
}

}  // namespace

std::string_view name(Phase phase) {
    switch (phase) {
        case Phase::create: return "create";
        case Phase::preflight: return "preflight";
        case Phase::setup: return "setup";
        case Phase::checks: return "checks";
        case Phase::teardown: return "teardown";
        case Phase::archive: return "archive";
    }
    return "create";
}

void ForTask::tell(std::string text) const {
    if (progress) progress(protocol::outbound::TaskProgress{task_id, std::move(text)});
}

std::string Ran::line() const {
    std::string text = fmt::format("ran the {} script (`{}`) in {:.1f}s", name(phase), command,
                                   static_cast<double>(ms) / 1000.0);
    if (reason) {
        text += " (";
        text += *reason;
        text += ')';
    }
    return text;
}

std::uint32_t timeout(const Wire::WorktreeScripts& scripts) {
    return scripts.timeoutSecs && *scripts.timeoutSecs > 0 ? *scripts.timeoutSecs : kDefaultTimeout;
}

std::uint32_t timeout(const std::optional<Wire::WorktreeScripts>& scripts) {
    return scripts ? timeout(*scripts) : kDefaultTimeout;
}

std::vector<std::string> watched(const Wire::WorktreeScripts& scripts) {
    std::vector<std::string> paths;
    const auto watch = scripts.preflightWatch.value_or("");
    for (const auto raw : text::lines(watch)) {
        const auto line = text::trim(raw);
        if (line.empty() || line.front() == '/' || line.front() == '~' || has_climb(line)) continue;
        paths.emplace_back(line);
    }
    if (paths.empty())
        paths = {".ruby-version", ".tool-versions", ".node-version", ".nvmrc", ".python-version", "Brewfile",
                 "mise.toml"};
    return paths;
}

Secrets environment(Phase phase, const ForTask& task) {
    Secrets pairs{
        {"TARVO_REPO", task.repo.value_or("")},
        {"TARVO_REPO_ROOT", text::valid_utf8(task.root.native())},
        {"TARVO_WORKTREE", text::valid_utf8(task.worktree.native())},
        {"TARVO_BRANCH", task.branch},
        {"TARVO_BASE", task.base.value_or("")},
        {"TARVO_TASK_ID", task.task_id},
        {"TARVO_PHASE", std::string(name(phase))},
    };
    for (const auto& secret : task.secrets)
        if (!text::starts_with(secret.first, "TARVO_")) pairs.push_back(secret);
    return pairs;
}

std::string scrub(std::string_view text, const Secrets& secrets) {
    std::vector<std::string_view> values;
    for (const auto& secret : secrets)
        if (secret.second.size() >= kShortestScrubbed) values.push_back(secret.second);
    std::stable_sort(values.begin(), values.end(), [](auto a, auto b) { return a.size() > b.size(); });
    std::string result(text);
    for (const auto value : values) result = replace_all(std::move(result), value, "***");
    return secrets::scrub(result);
}

std::string last_lines(std::string_view text, std::size_t count) {
    const auto all = text::lines(text);
    const auto first = all.size() > count ? all.size() - count : 0;
    std::string joined;
    for (auto i = first; i < all.size(); ++i) {
        if (i > first) joined += '\n';
        joined += all[i];
    }
    return joined;
}

boost::asio::awaitable<errors::Result<std::optional<Ran>>> run(std::optional<Wire::WorktreeScripts> scripts,
                                                                const ForTask& task, Phase phase) {
    if (!scripts || phase == Phase::checks) co_return std::optional<Ran>{};
    const auto& field = field_of(*scripts, phase);
    const std::string script(text::trim(field ? std::string_view(*field) : std::string_view()));
    if (script.empty()) co_return std::optional<Ran>{};
    auto ran = co_await run_in(std::nullopt, task.root, script, task, scripts, phase);
    if (!ran) co_return ran.error();
    co_return std::optional<Ran>(std::move(*ran));
}

boost::asio::awaitable<errors::Result<Ran>> run_in(std::optional<std::string> reason, std::filesystem::path dir,
                                                   std::string script, const ForTask& task,
                                                   std::optional<Wire::WorktreeScripts> scripts, Phase phase) {
    remember_all(task.secrets);
    spdlog::info("task {}: running its {} script: {}", task.task_id, name(phase), script);
    const auto limit = timeout(scripts);
    auto result = co_await proof::run_check_env(std::chrono::seconds(limit), dir, script, environment(phase, task), task.path);
    auto output = scrub(result.tail, task.secrets);
    if (!result.timedOut && result.code && *result.code == 0) {
        Ran ran{script, std::move(output), std::move(reason), result.ms, phase};
        spdlog::info("task {}: {}", task.task_id, ran.line());
        task.tell(ran.line());
        co_return ran;
    }
    const auto failure = failure_of(result, limit);
    const auto tail = last_lines(output, kFailureLines);
    spdlog::warn("task {}: its {} script {}: {}", task.task_id, name(phase), failure, tail);
    task.tell(fmt::format("the {} script (`{}`) {}", name(phase), script, failure));
    if (text::trim(tail).empty())
        co_return errors::Error(fmt::format("The repo's {} script (`{}`) {}, with no output.", name(phase), script, failure));
    co_return errors::Error(fmt::format("The repo's {} script (`{}`) {}:\n{}", name(phase), script, failure, tail));
}

}  // namespace worktree_scripts
