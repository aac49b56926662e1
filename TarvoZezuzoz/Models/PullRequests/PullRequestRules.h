#pragma once

// What the pull request card offers for a task's pull request and its checks: the notes, the
// status text of each check, which bulk buttons and check actions apply, and where links lead.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace PullRequestRules {

// A single check may run again once it finished, on a pull request still open, with a CI.
bool canRerun(const CICheck& check, const PullRequest& pr);
// Merged, cancelled or closed.
bool isFinished(const ZezuzozTask& task);

// "Queued", "Running…", the duration, or "Failed · <duration>".
std::string statusText(const CICheck& check);
// The note shown when the pull request reports no checks.
std::string noChecksNote(const ZezuzozTask& task, const PullRequest& pr);
// "Recheck" under the no-checks note.
bool offersRecheckWithoutChecks(const ZezuzozTask& task, const PullRequest& pr);
// The detail line is left out when every check passed.
bool showsDetail(const std::vector<CICheck>& checks);

enum class BulkAction { rerunFailed, fixWithBuilder, recheck };
// The bulk row's buttons in order; empty leaves the row out.
std::vector<BulkAction> bulkActions(const ZezuzozTask& task, const PullRequest& pr);

struct CheckActions {
    bool viewLog = false;
    bool rerun = false;
    // "Fix with Builder" is offered at all.
    bool fix = false;
    // Where "Open on GitHub" leads; none without a real address.
    std::optional<QUrl> page;
};
CheckActions checkActions(const ZezuzozTask& task, const PullRequest& pr, const CICheck& check);
// Opening a check's log from its row: never for a local branch.
bool opensLog(const PullRequest& pr);

// The pull request's page, only when the factory gave an https address.
std::optional<QUrl> pullRequestPage(const PullRequest& pr);
// Its Checks tab.
std::optional<QUrl> checksPage(const PullRequest& pr);
// A check's own run page, else the pull request's Checks tab.
std::optional<QUrl> checkPage(const PullRequest& pr, const CICheck& check);
// The head and base branches shown, and the row's tooltip.
std::string headBranch(const ZezuzozTask& task, const PullRequest& pr);
std::string baseBranch(const PullRequest& pr);

} // namespace PullRequestRules
