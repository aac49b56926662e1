#include "PullRequestRules.h"

#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/TaskPageLinks.h>

#include <algorithm>

namespace PullRequestRules {

namespace {

bool anyFailed(const PullRequest& pr)
{
    return std::ranges::any_of(pr.checks, [](const CICheck& check) { return check.status == CICheck::Status::failed; });
}

// Addresses of pull requests and CI runs come from the factory; only https ones open, since another
// scheme could start a local program.
std::optional<QUrl> httpsPage(const std::optional<std::string>& address)
{
    if (!address || !HandOff::isWebAddress(*address))
        return std::nullopt;
    QUrl page(QString::fromStdString(*address), QUrl::StrictMode);
    if (page.scheme() != QLatin1String("https"))
        return std::nullopt;
    return page;
}

} // namespace

bool canRerun(const CICheck& check, const PullRequest& pr)
{
    const bool finished = check.status == CICheck::Status::passed || check.status == CICheck::Status::failed;
    const bool open = pr.state == PullRequest::State::draft || pr.state == PullRequest::State::open;
    return finished && open && !pr.isLocal();
}

bool isFinished(const ZezuzozTask& task)
{
    return task.state == TaskState::merged || task.state == TaskState::cancelled || task.state == TaskState::closed;
}

std::string statusText(const CICheck& check)
{
    switch (check.status) {
    case CICheck::Status::queued: return "Queued";
    case CICheck::Status::running: return "Running…";
    case CICheck::Status::passed: return check.duration;
    case CICheck::Status::failed: return "Failed · " + check.duration;
    }
    return check.duration;
}

std::string noChecksNote(const ZezuzozTask& task, const PullRequest& pr)
{
    if (pr.isLocal())
        return "No CI: a local repo's change is checked by its proofs and review.";
    if (isFinished(task))
        return "No checks ran on this pull request.";
    return "No checks reported yet.";
}

bool offersRecheckWithoutChecks(const ZezuzozTask& task, const PullRequest& pr)
{
    return !pr.isLocal() && !isFinished(task);
}

bool showsDetail(const std::vector<CICheck>& checks)
{
    return checks.empty() || !std::ranges::all_of(checks, [](const CICheck& check) { return check.status == CICheck::Status::passed; });
}

std::vector<BulkAction> bulkActions(const ZezuzozTask& task, const PullRequest& pr)
{
    const bool failed = anyFailed(pr);
    if (pr.state == PullRequest::State::merged || (!failed && pr.isLocal()))
        return {};
    std::vector<BulkAction> actions;
    if (failed)
        actions.push_back(BulkAction::rerunFailed);
    if (failed && task.state == TaskState::reviewing)
        actions.push_back(BulkAction::fixWithBuilder);
    if (!pr.isLocal())
        actions.push_back(BulkAction::recheck);
    return actions;
}

CheckActions checkActions(const ZezuzozTask& task, const PullRequest& pr, const CICheck& check)
{
    CheckActions actions;
    actions.viewLog = !pr.isLocal() && check.status != CICheck::Status::queued;
    actions.rerun = canRerun(check, pr);
    actions.fix = check.status == CICheck::Status::failed && pr.state != PullRequest::State::merged && task.state == TaskState::reviewing;
    actions.page = checkPage(pr, check);
    return actions;
}

bool opensLog(const PullRequest& pr)
{
    return !pr.isLocal();
}

std::optional<QUrl> pullRequestPage(const PullRequest& pr)
{
    return httpsPage(pr.url());
}

std::optional<QUrl> checksPage(const PullRequest& pr)
{
    const std::optional<QUrl> page = pullRequestPage(pr);
    return page ? TaskPageLinks::webAddress(*page, {"checks"}) : std::nullopt;
}

std::optional<QUrl> checkPage(const PullRequest& pr, const CICheck& check)
{
    if (auto own = httpsPage(check.url))
        return own;
    return checksPage(pr);
}

std::string headBranch(const ZezuzozTask& task, const PullRequest& pr)
{
    return pr.branch.value_or(task.mockBranch());
}

std::string baseBranch(const PullRequest& pr)
{
    return pr.base.value_or("main");
}

} // namespace PullRequestRules
