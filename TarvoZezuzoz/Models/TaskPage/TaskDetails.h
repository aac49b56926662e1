#pragma once

// The rows of a task's details card, which of them show, and the texts they hold: the plan line,
// the proofs, the change counts, the schedule and the branch, and which form the "Runs on" row takes.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QDate>
#include <QLocale>

#include <optional>
#include <string>
#include <vector>

enum class DetailRow {
    goal, effort, repo, buildsOn, waiting, blocks, otherRepos, owner, reviewers, agentModel, needs, runsOn, shareable,
    schedule, plan, proofs, changes, branch
};

// The row's label as shown; empty for the agent and model block, which labels its own rows.
std::string detailLabel(DetailRow row);

// Which form the "Runs on" row takes, if any.
enum class RunsOnForm { none, workerMachine, liveLog, localMachine, queued };

struct RunsOnFacts {
    bool signedIn = false;
    // Demo mode: the machines model runs a session of the task.
    bool hasLocalSession = false;
    // Demo mode: the task waits in the queue.
    bool queued = false;
};
RunsOnForm runsOnForm(const ZezuzozTask& task, const RunsOnFacts& facts);

// What decides the rows beyond the task itself.
struct DetailFacts {
    bool afterEditable = false;
    bool hasWaitingText = false;
    // Some task builds after this one.
    bool blocksOthers = false;
    RunsOnForm runsOn = RunsOnForm::none;
};
std::vector<DetailRow> detailRows(const ZezuzozTask& task, const DetailFacts& facts);

// "Drafting…" while planning, else "v2 · 3 steps".
std::string planLine(const ZezuzozTask& task);
// "2 of 3 proven".
std::string proofsLine(const ZezuzozTask& task);
// "+12" and "−3", the minus a true minus sign.
std::string linesAddedText(const LineCounts& diff);
std::string linesRemovedText(const LineCounts& diff);
// The task's own branch, else its lower-cased id, "-" and the title's first three words.
std::string branchLine(const ZezuzozTask& task);
// The abbreviated month and day `days` after `start`, in the locale's order ("Oct 13", "13. Okt.").
std::string dateLabel(int days, const QDate& start, const QLocale& locale = QLocale());
// "Oct 13 → Oct 20".
std::string scheduleLine(const DayRange& span, const QDate& start, const QLocale& locale = QLocale());
// "Only a machine tagged gpu runs it".
std::string tagHelp(const std::string& tag);
// "T-9 · Title · builds once T-7 merges".
std::string blockedChipHelp(const std::string& chipID, const std::string& chipTitle, const std::string& taskID);
