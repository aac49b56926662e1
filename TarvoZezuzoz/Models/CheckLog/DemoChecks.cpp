#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>

#include <algorithm>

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

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

std::string fixRequest(const std::vector<std::string>& failed)
{
    std::string text = "CI failed on the pull request: ";
    text += joined(failed);
    text += ". Reproduce each failure locally, fix it, keep the tests passing and push.";
    return text;
}

CheckLog sampleLog(const std::string& check, bool failed)
{
    std::string text = "Run ";
    text += check;
    text += "\n$ npm ci\nadded 1287 packages in 21s\n$ npm run ";
    text += check;
    text += '\n';
    if (!failed) {
        text += "All specs passed (212 tests, 0 failures)\nDone in 74s.";
        return CheckLog{std::move(text), false, std::nullopt, std::nullopt};
    }
    text += "FAIL src/auth/session.test.ts\n  \u25CF refresh \u203A keeps the session alive across a token rotation\n\n"
            "    expect(received).toBe(expected)\n\n    Expected: 200\n    Received: 401\n\n"
            "Tests: 1 failed, 211 passed, 212 total\nError: Process completed with exit code 1.";
    std::string step = "Run npm run ";
    step += check;
    return CheckLog{std::move(text), false, std::move(step), std::nullopt};
}

} // namespace DemoChecks
