#include "proof_run/Prove.h"

#include "base/Text.h"
#include "proof/Head.h"
#include "runtime/Blocking.h"
#include "sessions/Sessions.h"
#include "worktree_scripts/Checks.h"
#include "zezuzoz/SettingsAt.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace proof {

namespace {

protocol::outbound::TaskProved failed_run(const std::string& task, std::string error) {
    protocol::outbound::TaskProved answer;
    answer.taskId = task;
    answer.error = std::move(error);
    return answer;
}

std::vector<std::string> check_lines_of(const std::optional<zezuzoz::Settings>& settings) {
    if (!settings || !settings->test) return {};
    return worktree_scripts::check_commands(*settings->test);
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Holds a task's place in the runs under way until the run ends, however it ends.
class Claimed {
public:
    Claimed(Proving& proving, std::string task) : m_proving(proving), m_task(std::move(task)) {}
    Claimed(const Claimed&) = delete;
    Claimed& operator=(const Claimed&) = delete;
    ~Claimed() { m_proving.remove(m_task); }

private:
    Proving& m_proving;
    std::string m_task;
};

}  // namespace

bool Proving::add(const std::string& task) {
    const std::lock_guard lock(m_mutex);
    return m_tasks.insert(task).second;
}

void Proving::remove(const std::string& task) {
    const std::lock_guard lock(m_mutex);
    m_tasks.erase(task);
}

bool passed(const CheckResult& result) { return result.code == 0 && !result.timedOut; }

bool ChecksOutcome::passed() const {
    const bool ran_well = std::all_of(results.begin(), results.end(), [](const auto& r) { return proof::passed(r); });
    const bool skipped_for_tags = std::all_of(not_run.begin(), not_run.end(), [](const Wire::NotRunCheck& entry) {
        return entry.kind == Wire::NotRunKind::requirement;
    });
    return ran_well && skipped_for_tags;
}

asio::awaitable<ChecksOutcome> run_checks(std::vector<std::string> lines, ChecksPlace place, Progress progress) {
    ChecksOutcome outcome;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto skip = worktree_scripts::requirement_skip(lines[i], place.capabilities)) {
            outcome.not_run.push_back(std::move(*skip));
            continue;
        }
        const auto command = worktree_scripts::tagged(lines[i]).command;
        progress(command, i + 1, lines.size());
        auto result = co_await run_check(place.limit, place.worktree, command, place.login_path);
        const bool ok = passed(result);
        const bool timed_out = result.timedOut;
        outcome.results.push_back(std::move(result));
        if (ok) continue;
        const std::vector<std::string> remaining(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
        for (auto& entry : worktree_scripts::not_reached(remaining, timed_out)) outcome.not_run.push_back(std::move(entry));
        break;
    }
    co_return outcome;
}

asio::awaitable<protocol::outbound::TaskProved> prove_task(Prove prove, ProveSetup setup) {
    const fs::path worktree = sessions::expand_home(prove.cwd);
    const auto look = [worktree] { return is_folder(worktree); };
    const bool there = co_await runtime::blocking(look);
    if (!there)
        co_return failed_run(prove.taskId, fmt::format("The task's worktree {} is gone.", prove.cwd));
    const auto base = co_await setup.fetch_base(worktree, prove.taskId, prove.base);
    if (!base) co_return failed_run(prove.taskId, base.error().chain());
    std::string reference = "origin/";
    reference += *base;
    const auto settings = co_await zezuzoz::settings_at(worktree, reference, prove.projects);
    const auto login = co_await setup.login_path();

    const auto& task = prove.taskId;
    auto progress = [&task, &setup](const std::string& command, std::size_t n, std::size_t of) {
        spdlog::info("task {}: check {} of {}: {}", task, n, of, command);
        setup.emit(protocol::outbound::TaskCheck{task, command, n, of});
    };
    ChecksPlace place{worktree, setup.capabilities, login, setup.check_limit};
    auto outcome = co_await run_checks(check_lines_of(settings), std::move(place), progress);

    protocol::outbound::TaskProved answer;
    answer.taskId = task;
    if (outcome.passed() && setup.capture)
        answer.screens = co_await setup.capture(
            ScreensRequest{worktree, task, settings.value_or(zezuzoz::Settings{}), reference, login});
    answer.results = std::move(outcome.results);
    answer.notRun = std::move(outcome.not_run);
    const auto read_head = [worktree] { return head(worktree); };
    answer.head = co_await runtime::blocking(read_head);
    co_return answer;
}

asio::awaitable<void> run_prove(Proving& proving, Prove prove, ProveSetup setup) {
    if (!proving.add(prove.taskId)) {
        spdlog::info("task {}: its checks are already running", prove.taskId);
        co_return;
    }
    auto emit = setup.emit;
    std::optional<protocol::outbound::TaskProved> answer;
    {
        const Claimed claimed(proving, prove.taskId);
        answer = co_await prove_task(std::move(prove), std::move(setup));
    }
    emit(std::move(*answer));
}

}  // namespace proof
