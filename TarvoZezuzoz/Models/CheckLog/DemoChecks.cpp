#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>

#include <TarvoZezuzoz/Models/ListText.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace DemoChecks {
namespace {

// A passed check's run time from its place in the list: re-runs and rechecks take visibly
// different, steadily growing times. Seconds are not carried into minutes: the demo only needs
// distinct texts.
std::string duration(std::string_view minutes, int base, std::size_t position)
{
    std::string text(minutes);
    text += std::to_string(7 * static_cast<long long>(position) + base);
    return text;
}

void passRunning(PullRequest& pr, std::string_view minutes, int base, bool includeQueued)
{
    for (std::size_t i = 0; i < pr.checks.size(); ++i) {
        CICheck& each = pr.checks[i];
        const bool waiting = each.status == CICheck::Status::running ||
                             (includeQueued && each.status == CICheck::Status::queued);
        if (!waiting)
            continue;
        each.status = CICheck::Status::passed;
        each.duration = duration(minutes, base, i);
    }
}

bool anyFailed(const PullRequest& pr)
{
    return std::ranges::any_of(pr.checks, [](const CICheck& each) { return each.status == CICheck::Status::failed; });
}

} // namespace

const CICheck* check(const ZezuzozTask& task, const std::string& name)
{
    if (!task.pr)
        return nullptr;
    const auto found = std::ranges::find(task.pr->checks, name, &CICheck::name);
    return found == task.pr->checks.end() ? nullptr : &*found;
}

std::vector<std::string> failedChecks(const ZezuzozTask& task)
{
    std::vector<std::string> names;
    if (!task.pr)
        return names;
    for (const CICheck& each : task.pr->checks)
        if (each.status == CICheck::Status::failed)
            names.push_back(each.name);
    return names;
}

int prNumber(const ZezuzozTask& task)
{
    return task.pr ? task.pr->number : 0;
}

bool startRerun(ZezuzozTask& task, const std::string& name)
{
    if (!check(task, name))
        return false;
    const auto found = std::ranges::find(task.pr->checks, name, &CICheck::name);
    found->status = CICheck::Status::running;
    found->duration.clear();
    return true;
}

void finishRerun(ZezuzozTask& task, const std::string& name)
{
    const CICheck* rerun = check(task, name);
    if (!rerun || rerun->status != CICheck::Status::running)
        return;
    const auto position = static_cast<std::size_t>(rerun - task.pr->checks.data());
    CICheck& passed = task.pr->checks[position];
    passed.status = CICheck::Status::passed;
    passed.duration = duration("2:", 10, position);
    task.checksFailing = anyFailed(*task.pr);
}

bool startFailedReruns(ZezuzozTask& task)
{
    if (!task.pr)
        return false;
    for (CICheck& each : task.pr->checks) {
        if (each.status != CICheck::Status::failed)
            continue;
        each.status = CICheck::Status::running;
        each.duration.clear();
    }
    return true;
}

void finishFailedReruns(ZezuzozTask& task)
{
    if (!task.pr)
        return;
    passRunning(*task.pr, "2:", 10, false);
    task.checksFailing = false;
    if (task.state == TaskState::reviewing)
        task.detail = "All checks passed";
}

bool recheck(ZezuzozTask& task)
{
    if (!task.pr)
        return false;
    if (task.pr->checks.empty())
        task.pr->checks.push_back(CICheck{"test", CICheck::Status::passed, "1:12", true, std::nullopt});
    passRunning(*task.pr, "1:", 20, true);
    return true;
}

std::string fixRequest(const std::vector<std::string>& failed)
{
    std::string text = "CI failed on the pull request: ";
    text += commaJoined(failed);
    text += ". Reproduce each failure locally, fix it, keep the tests passing and push.";
    return text;
}

CheckLog sampleLog(const std::string& check, bool failed)
{
    static constexpr std::string_view exitFailure = "Process completed with exit code 1.";
    std::vector<std::string> lines{
        "##[group]Run actions/checkout@v4",
        "Syncing repository: acme/web",
        "Determining the checkout info",
        "##[endgroup]",
        "##[group]Run actions/setup-node@v4",
        "Found in cache @ /opt/hostedtoolcache/node/20.11.1/x64",
        "##[endgroup]",
        "##[group]Run npm ci",
        "added 1287 packages, and audited 1288 packages in 21s",
        "found 0 vulnerabilities",
        "##[endgroup]",
        "##[group]Run npm run " + check,
        "> acme-web@2.14.0 " + check,
    };
    for (int i = 1; i <= 14; ++i) {
        const std::string kept = i == 1 ? std::string("alive") : "warm after " + std::to_string(5 * i) + "m";
        lines.push_back("  \u2713 auth/session.spec.ts \u203A keeps the session " + kept + " (" + std::to_string(13 * i + 80) + "ms)");
    }
    if (failed) {
        lines.insert(lines.end(), {
            "  \u2717 auth/sign-out.spec.ts \u203A signs out every other device (5012ms)",
            "",
            "    Error: Timed out 5000ms waiting for expect(locator).toBeHidden()",
            "    Locator: getByTestId('device-list').getByRole('listitem')",
            "      at auth/sign-out.spec.ts:41:57",
            "",
            "  1 failed, 14 passed (38.2s)",
            "##[error]" + std::string(exitFailure),
        });
    } else {
        lines.emplace_back("  15 passed (36.9s)");
    }
    lines.emplace_back("##[endgroup]");
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return CheckLog{std::move(text), false, failed ? std::optional<std::string>(exitFailure) : std::nullopt, std::nullopt};
}

} // namespace DemoChecks
