#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>

#include <algorithm>

namespace {

bool isProven(const DoneCriterion& criterion)
{
    return criterion.status == DoneCriterion::Status::proven;
}

// A required check that has not passed keeps the task from merging.
bool holdsBack(const CICheck& check)
{
    return check.required && check.status != CICheck::Status::passed;
}

void gateProofs(MergeGate& gate, const ZezuzozTask& task)
{
    for (const auto& criterion : task.doneWhen) {
        if (criterion.status == DoneCriterion::Status::failed)
            ++gate.failedProofs;
        if (!isProven(criterion))
            ++gate.unproven;
    }
    gate.proofsReady = gate.unproven == 0;
}

void gateChecks(MergeGate& gate, const ZezuzozTask& task)
{
    if (!task.pr)
        return;
    for (const auto& check : task.pr->checks) {
        if (holdsBack(check))
            gate.checksReady = false;
        if (check.required && check.status == CICheck::Status::failed)
            ++gate.failedChecks;
    }
}

std::string verdictDetail(const ReviewRound& round)
{
    switch (round.verdict) {
    case ReviewRound::Verdict::passed:
        return "Passed";
    case ReviewRound::Verdict::changesRequested:
        return "Changes requested";
    case ReviewRound::Verdict::escalated:
        return "Escalated";
    case ReviewRound::Verdict::inProgress:
        break;
    }
    return "Round " + std::to_string(round.number) + " in progress";
}

bool autoReviewReady(const ZezuzozTask& task)
{
    return !task.autoReview || (!task.autoReview->rounds.empty() && task.autoReview->rounds.back().verdict == ReviewRound::Verdict::passed);
}

void gateAutoReview(MergeGate& gate, const ZezuzozTask& task)
{
    gate.autoReviewReady = autoReviewReady(task);
    if (!task.autoReview)
        return;
    if (task.autoReview->rounds.empty()) {
        gate.autoReviewDetail = "Waiting for the reviewer";
        return;
    }
    const ReviewRound& last = task.autoReview->rounds.back();
    if (last.verdict == ReviewRound::Verdict::inProgress)
        gate.autoReviewRound = last.number;
    gate.autoReviewDetail = verdictDetail(last);
}

} // namespace

// Stops at the first criterion or check that holds the task back.
bool readyBesidesRisk(const ZezuzozTask& task)
{
    return std::ranges::all_of(task.doneWhen, isProven) && (!task.pr || std::ranges::none_of(task.pr->checks, holdsBack)) &&
           autoReviewReady(task);
}

MergeGate mergeGate(const ZezuzozTask& task, const std::optional<RiskAssessment>& assessment)
{
    MergeGate gate;
    gateProofs(gate, task);
    gateChecks(gate, task);
    gate.reviewsNeeded = assessment ? assessment->reviews : 1;
    gate.reviewsReady = static_cast<long long>(task.reviews.size()) >= gate.reviewsNeeded;
    gate.autoMerge = assessment && assessment->autoMerge;
    gateAutoReview(gate, task);
    return gate;
}
