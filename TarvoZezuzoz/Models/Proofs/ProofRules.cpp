#include "ProofRules.h"

#include <TarvoZezuzoz/Models/HandOff.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QUrl>

#include <algorithm>

namespace ProofRules {

namespace {

bool isOneOf(TaskState state, std::initializer_list<TaskState> states)
{
    return std::ranges::find(states, state) != states.end();
}

std::size_t countStatus(const std::vector<Wire::TaskNotRun>& checks, Wire::NotRunStatusCase status)
{
    return static_cast<std::size_t>(std::ranges::count_if(checks, [&](const Wire::TaskNotRun& check) { return check.status == status; }));
}

std::string coverName(const Wire::TaskNotRun& check)
{
    return check.cover.value_or("its check");
}

} // namespace

CriterionLook criterionLook(const DoneCriterion& criterion)
{
    switch (criterion.status) {
    case DoneCriterion::Status::pending: return {"", "Needs proof", Tone::faint, 1};
    case DoneCriterion::Status::proving: return {"", "Collecting proof…", Tone::building, 0.6};
    case DoneCriterion::Status::proven:
        if (criterion.evidence && std::holds_alternative<DoneCriterion::Attested>(*criterion.evidence))
            return {"person.badge.shield.checkmark.fill", "Attested", Tone::merged, 1};
        return {"checkmark.seal.fill", "Proven", Tone::merged, 1};
    case DoneCriterion::Status::failed: return {"xmark.seal.fill", "Proof failed", Tone::cancelled, 1};
    }
    return {"", "Needs proof", Tone::faint, 1};
}

KindChip kindChip(DoneCriterion::ProofKind kind)
{
    switch (kind) {
    case DoneCriterion::ProofKind::screenshot: return {"photo", "Screenshot"};
    case DoneCriterion::ProofKind::video: return {"play.rectangle", "Video"};
    case DoneCriterion::ProofKind::terminal: return {"terminal", "Terminal output"};
    case DoneCriterion::ProofKind::tests: return {"checklist", "Test results"};
    }
    return {"terminal", "Terminal output"};
}

bool showsProgress(TaskState state)
{
    return isOneOf(state, {TaskState::building, TaskState::reviewing, TaskState::merged});
}

std::string provenCount(const ZezuzozTask& task)
{
    return std::to_string(task.proven()) + " of " + std::to_string(task.doneWhen.size()) + " proven";
}

std::string builderSentence(const ZezuzozTask& task, const Agent& reviewer)
{
    const bool named = task.agent && task.agent->name != reviewer.name;
    return (named ? task.agent->name : std::string("The builder")) + " has to attach proof for each check before this can merge.";
}

bool canAttest(const ZezuzozTask& task, const DoneCriterion& criterion)
{
    return criterion.status != DoneCriterion::Status::proven && isOneOf(task.state, {TaskState::building, TaskState::reviewing});
}

std::string criterionKey(const std::string& taskID, std::size_t index)
{
    return taskID + "#" + std::to_string(index);
}

std::optional<std::string> attestNote(std::string_view reason)
{
    std::string note = Wire::trimWhitespace(reason);
    return note.empty() ? std::nullopt : std::optional(std::move(note));
}

bool criterionStillReads(const ZezuzozTask& task, std::size_t index, std::string_view text)
{
    return index < task.doneWhen.size() && task.doneWhen[index].text == text;
}

std::string attestedAge(std::string_view when)
{
    return when == "now" ? std::string("just now") : std::string(when) + " ago";
}

TestsBar testsBar(std::int64_t passed, std::int64_t failed, double width, double gap)
{
    const double total = static_cast<double>(std::max<std::int64_t>(passed + failed, 1));
    TestsBar bar;
    bar.passed = std::max(0.0, width * static_cast<double>(passed) / total);
    if (failed >= 1)
        bar.failed = std::max(0.0, width - bar.passed - gap);
    return bar;
}

std::string checksSummary(const std::vector<CICheck>& ran, const std::vector<Wire::TaskNotRun>& notRun)
{
    const auto passed = static_cast<std::size_t>(std::ranges::count(ran, CICheck::Status::passed, &CICheck::status));
    const std::size_t covered = countStatus(notRun, Wire::NotRunStatus::covered);
    const std::size_t failed = countStatus(notRun, Wire::NotRunStatus::failed);
    const std::size_t here = notRun.size() - covered - failed;
    std::vector<std::string> parts;
    if (!ran.empty() || covered > 0)
        parts.push_back(std::to_string(passed + covered) + " passed");
    if (failed > 0)
        parts.push_back(std::to_string(failed) + " failed");
    if (here > 0 || (covered == 0 && failed == 0))
        parts.push_back(std::to_string(here) + " not run here");
    std::string summary;
    for (const std::string& part : parts)
        summary += (summary.empty() ? "" : " · ") + part;
    return summary;
}

std::size_t openCount(const std::vector<Wire::TaskNotRun>& notRun)
{
    return countStatus(notRun, Wire::NotRunStatus::open);
}

std::optional<std::string> autoMergeNote(const std::vector<Wire::TaskNotRun>& notRun)
{
    const std::size_t open = openCount(notRun);
    if (open == 0)
        return std::nullopt;
    return std::string("Auto-merge waits until ") + (open == 1 ? "it's" : "they're") + " run on a machine that can, or waived with a note.";
}

CheckLook ranCheckLook(CICheck::Status status)
{
    switch (status) {
    case CICheck::Status::passed: return {"checkmark.circle.fill", Tone::merged, "Passed"};
    case CICheck::Status::failed: return {"xmark.circle.fill", Tone::cancelled, "Failed"};
    case CICheck::Status::queued:
    case CICheck::Status::running: break;
    }
    return {"circle.dotted", Tone::muted, "Running"};
}

CheckLook notRunLook(const Wire::NotRunStatus& status)
{
    if (status == Wire::NotRunStatus::covered)
        return {"checkmark.circle.fill", Tone::merged, ""};
    if (status == Wire::NotRunStatus::failed)
        return {"xmark.circle.fill", Tone::cancelled, ""};
    if (status == Wire::NotRunStatus::waived)
        return {"checkmark.circle", Tone::faint, ""};
    return {"minus.circle", Tone::faint, ""};
}

std::string notRunWhy(const Wire::TaskNotRun& check)
{
    if (check.status == Wire::NotRunStatus::failed)
        return "GitHub Actions " + coverName(check) + " failed";
    if (check.status == Wire::NotRunStatus::covered)
        return "Proved by GitHub Actions: " + coverName(check);
    if (check.status == Wire::NotRunStatus::open && check.cover)
        return "Waiting for gha:" + *check.cover + " on this head";
    std::string why = "Not run here: " + check.reason;
    if (check.machine)
        why += " (on " + *check.machine + ")";
    return why;
}

Tone notRunCommandTone(const Wire::TaskNotRun& check)
{
    const bool settled = check.status == Wire::NotRunStatus::covered || check.status == Wire::NotRunStatus::failed;
    return settled ? Tone::text : Tone::muted;
}

Tone notRunWhyTone(const Wire::TaskNotRun& check)
{
    return check.status == Wire::NotRunStatus::failed ? Tone::cancelled : Tone::muted;
}

std::optional<std::string> waiverLine(const Wire::TaskNotRun& check)
{
    if (!(check.status == Wire::NotRunStatus::waived))
        return std::nullopt;
    return "Waived by " + check.by.value_or("someone") + ": " + check.note.value_or("");
}

std::optional<std::string> runLink(const Wire::TaskNotRun& check)
{
    const bool settled = check.status == Wire::NotRunStatus::covered || check.status == Wire::NotRunStatus::failed;
    if (!settled || !check.url || !HandOff::isWebAddress(*check.url))
        return std::nullopt;
    // A CI run's page is only ever served over https; any other address stays unopened.
    if (QUrl(QString::fromStdString(*check.url)).scheme() != QLatin1String("https"))
        return std::nullopt;
    return check.url;
}

bool canWaive(const Wire::TaskNotRun& check)
{
    return check.status == Wire::NotRunStatus::open;
}

std::optional<std::string> waiverNote(std::string_view note)
{
    return attestNote(note);
}

} // namespace ProofRules
