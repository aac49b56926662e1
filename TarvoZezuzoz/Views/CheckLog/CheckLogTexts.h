#pragma once

// What the check log sheet says and links to, worked out from the task the request names. An id no
// task has gives no check, so nothing on the sheet acts on another task.

#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QString>
#include <QUrl>

#include <optional>
#include <string>

struct ZezuzozTask;

namespace CheckLogTexts {

// The first check of the task's pull request with exactly this name; none without a task, a pull
// request or such a check.
const CICheck* resolvedCheck(const ZezuzozTask* task, const std::string& name);
// «Queued», «Running», «Passed in 2:38», «Failed after 1:12»; no check reads as queued.
QString statusText(const CICheck* check);
// «T-7 · #42 · Failed after 1:12»: pull request 0 without one.
QString subtitle(const std::string& taskID, const ZezuzozTask* task, const CICheck* check);
// The check's page on GitHub: its own address, else the pull request's checks page. Only https
// addresses: both come from the factory, and another scheme could start a local program.
std::optional<QUrl> checkPage(const PullRequest& pr, const CICheck& check);
// A check runs again once it has finished, on a pull request that is still open and not a local branch.
bool canRerun(const CICheck& check, const PullRequest& pr);
Symbol statusIcon(const CICheck* check);
ThemeColor statusColor(const CICheck* check);
QString copiedToast(const std::string& check);

} // namespace CheckLogTexts
