#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>

#include <algorithm>

namespace {

void gateProofs(MergeGate& gate, const ZezuzozTask& task)
{
    for (const auto& criterion : task.doneWhen) {
        if (criterion.status == DoneCriterion::Status::failed)
            ++gate.failedProofs;
        if (criterion.status != DoneCriterion::Status::proven)
            ++gate.unproven;
    }
    gate.proofsReady = gate.unproven == 0;
}

void gateChecks(MergeGate& gate, const ZezuzozTask& task)
{
    if (!task.pr)
        return;
    for (const auto& check : task.pr->checks) {
        if (!check.required)
            continue;
        if (check.status != CICheck::Status::passed)
            gate.checksReady = false;
        if (check.status == CICheck::Status::failed)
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

void gateAutoReview(MergeGate& gate, const ZezuzozTask& task)
{
    if (!task.autoReview)
        return;
    if (task.autoReview->rounds.empty()) {
        gate.autoReviewReady = false;
        gate.autoReviewDetail = "Waiting for the reviewer";
        return;
    }
    const ReviewRound& last = task.autoReview->rounds.back();
    gate.autoReviewReady = last.verdict == ReviewRound::Verdict::passed;
    if (last.verdict == ReviewRound::Verdict::inProgress)
        gate.autoReviewRound = last.number;
    gate.autoReviewDetail = verdictDetail(last);
}

} // namespace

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
