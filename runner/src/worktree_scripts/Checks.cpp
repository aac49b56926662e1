#include "worktree_scripts/Checks.h"

#include "base/SecretValues.h"
#include "base/Text.h"
#include "proof/Check.h"

#include <algorithm>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace worktree_scripts {

namespace {

std::vector<std::string> tags_between(std::string_view inside) {
    std::vector<std::string> tags;
    while (true) {
        const auto comma = inside.find(',');
        const auto tag = text::trim(inside.substr(0, comma));
        if (!tag.empty()) tags.emplace_back(tag);
        if (comma == std::string_view::npos) return tags;
        inside.remove_prefix(comma + 1);
    }
}

constexpr std::size_t kOutputLines = 40;

bool passed(const Wire::CheckRun& run) { return !run.timedOut && run.code && *run.code == 0; }

std::string said_of(const Wire::CheckRun& run, std::uint32_t limit) {
    if (passed(run)) return fmt::format("check `{}` passed in {:.1f}s", run.command, static_cast<double>(run.ms) / 1000.0);
    if (run.timedOut) return fmt::format("check `{}` was stopped after {}s", run.command, limit);
    if (!run.code) return fmt::format("check `{}` was killed", run.command);
    return fmt::format("check `{}` failed with exit code {}", run.command, *run.code);
}

void say(const ForTask& task, const std::string& message) {
    spdlog::info("task {}: {}", task.task_id, message);
    task.tell(message);
}

boost::asio::awaitable<Wire::CheckRun> run_one(const ForTask& task, std::string command, std::uint32_t limit) {
    spdlog::info("task {}: running its check: {}", task.task_id, command);
    auto result = co_await proof::run_check_env(std::chrono::seconds(limit), task.worktree, command,
                                                environment(Phase::checks, task), task.path);
    co_return Wire::CheckRun{std::move(command), result.code, result.timedOut, result.ms,
                             last_lines(scrub(result.tail, task.secrets), kOutputLines)};
}

}  // namespace

std::vector<std::string> check_commands(std::string_view text) {
    std::vector<std::string> commands;
    for (const auto raw : text::lines(text)) {
        const auto line = text::trim(raw);
        if (!line.empty()) commands.emplace_back(line);
    }
    return commands;
}

CheckLine tagged(std::string_view line) {
    line = text::trim(line);
    const auto close = line.find(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) return {{}, std::string(line)};
    auto tags = tags_between(line.substr(1, close - 1));
    const auto command = text::trim(line.substr(close + 1));
    if (tags.empty() || command.empty()) return {{}, std::string(line)};
    return {std::move(tags), std::string(command)};
}

std::vector<CheckLine> check_lines(const Wire::WorktreeScripts& scripts) {
    std::vector<CheckLine> lines;
    for (const auto& command : check_commands(scripts.checks.value_or(""))) lines.push_back(tagged(command));
    return lines;
}

std::optional<Wire::NotRunCheck> requirement_skip(std::string_view line, const std::vector<std::string>& machine_tags) {
    auto check = tagged(line);
    std::vector<std::string> missing;
    for (auto& tag : check.tags)
        if (std::find(machine_tags.begin(), machine_tags.end(), tag) == machine_tags.end()) missing.push_back(tag);
    if (missing.empty()) return std::nullopt;
    std::string reason = "needs ";
    reason += text::join(missing, ", ");
    return Wire::NotRunCheck{std::move(check.command), std::move(reason), Wire::NotRunKind::requirement};
}

std::vector<Wire::NotRunCheck> not_reached(const std::vector<std::string>& lines, bool timed_out) {
    std::vector<Wire::NotRunCheck> skipped;
    for (const auto& line : lines)
        skipped.push_back({tagged(line).command, timed_out ? "timed out budget" : "skipped after an earlier failure",
                           timed_out ? Wire::NotRunKind::timedOut : Wire::NotRunKind::afterFailure});
    return skipped;
}

boost::asio::awaitable<CheckOutcome> checks(const ForTask& task, std::optional<Wire::WorktreeScripts> scripts,
                                            std::vector<std::string> machine_tags) {
    for (const auto& secret : task.secrets) secrets::remember(secret.second);
    const auto limit = timeout(scripts);
    const auto lines = check_commands(scripts ? scripts->checks.value_or("") : std::string());
    CheckOutcome outcome;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto skip = requirement_skip(lines[i], machine_tags)) {
            say(task, fmt::format("check `{}` not run here: {}", skip->command, skip->reason));
            outcome.not_run.push_back(std::move(*skip));
            continue;
        }
        auto run = co_await run_one(task, tagged(lines[i]).command, limit);
        say(task, said_of(run, limit));
        const bool stop = !passed(run);
        const bool timed_out = run.timedOut;
        outcome.runs.push_back(std::move(run));
        if (!stop) continue;
        const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
        for (auto& skipped : not_reached(rest, timed_out)) outcome.not_run.push_back(std::move(skipped));
        break;
    }
    co_return outcome;
}

}  // namespace worktree_scripts
