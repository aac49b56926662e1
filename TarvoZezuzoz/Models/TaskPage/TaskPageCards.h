#pragma once

// Which cards stand in the task page's rail: the ones a person acts on now, in their fixed order,
// and the reference cards under them; and the three facts about a task that those cards and the
// details grid read.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <vector>

enum class DecisionCard { waitingAgent, planApproval, backlog, readyToMerge, pullRequest };
enum class InfoCard { linkedWork, risk, time, details, effort, filesInPlan };

// What the task's worker session is doing while its agent waits on a person.
struct WaitingAgent {
    // The agent asks leave to run a tool.
    bool asksPermission = false;
};

std::vector<DecisionCard> decisionCards(const ZezuzozTask& task, const std::optional<WaitingAgent>& waiting);
std::vector<InfoCard> infoCards(const ZezuzozTask& task, bool hasRisk);

// The distinct non-empty paths the plan's steps name, in plan order.
std::vector<std::string> touchedFiles(const ZezuzozTask& task);
// Whether the tasks this one builds on may still change. `signedIn`: a factory is signed in.
bool afterEditable(const ZezuzozTask& task, bool signedIn);
// "Waiting for A, B and C to merge", naming the tasks it builds on that are still open; none when
// the task has a worker, is past waiting, or waits on nothing open.
std::optional<std::string> waitingOnText(const ZezuzozTask& task, const std::vector<ZezuzozTask>& tasks);
// "A", "A and B", "A, B and C".
std::string joinedAsSentence(const std::vector<std::string>& names);

// The pull request's checks in a few words: "No checks", "2 failing", "Check passed", "All checks
// passed", "1 running", "3 queued".
std::string checksHeadline(const std::vector<CICheck>& checks);
// "Low risk", "Medium risk", "High risk".
std::string riskWords(RiskLevel level);
