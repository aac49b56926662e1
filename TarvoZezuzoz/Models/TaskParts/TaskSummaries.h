#pragma once

// The short texts that stand for a block of the task page while it is folded or squeezed into a
// peek: the first sentence of a brief, the count of a plan, what is missing before a decision, how
// a pull request's checks stand, and the one web address of a pull request that may be opened.

#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PullRequest;
struct ZezuzozTask;

// The first sentence of the task's `spec` field, or of its brief when that field is absent or empty.
std::string briefSummary(const ZezuzozTask& task);
// The first sentence of the first line that keeps text once its Markdown marks are trimmed off
// its ends; empty when no line does. Never holds a line break.
std::string firstSentence(std::string_view text);

// «v3 · 5 steps, 2 done»: the number of steps, how many are done and the plan's version from 2 on.
std::string planSummary(const ZezuzozTask& task);
std::string planSummary(const std::vector<PlanStep>& plan, int planVersion);

// What a pending sign-off row says: «Needs one more reviewer», «Needs 2 more reviewers»; the count
// is always the real number missing. Empty when nothing is missing.
std::string pendingSignOffText(int done, int needed, std::string_view role);

// «3 of 5 checks»: passed checks out of all; absent when the pull request has none.
std::optional<std::string> checkSummary(const PullRequest& pr);

// The pull request's page when it is a well-formed http or https address; any other link (another
// scheme, a relative or broken address) and a missing one give none, so nothing opens.
std::optional<QUrl> pullRequestWebAddress(const PullRequest& pr);
// Whether a link may leave the app for the browser: an absolute http or https address with a host.
bool isWebAddress(const QUrl& url);
