#pragma once

// Whether a task may merge: its proofs, its required CI checks, its human reviews, its automatic
// review and what its risk allows. One rule for the merge area, the board, the palette, approving
// changes and the automatic merge.

#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>

struct MergeGate {
    // Every done-when criterion is proven (true without criteria).
    bool proofsReady = true;
    int failedProofs = 0;
    // Criteria not proven: pending, proving or failed.
    int unproven = 0;
    // Every required check of the pull request passed (true without a pull request or required check).
    bool checksReady = true;
    int failedChecks = 0;
    // Human reviews the risk asks for; 1 without an assessment.
    int reviewsNeeded = 1;
    bool reviewsReady = false;
    bool autoMerge = false;
    bool autoReviewReady = true;
    // The last automatic review round in a line; none without an automatic review.
    std::optional<std::string> autoReviewDetail;
    // The round under way, while one is.
    std::optional<int> autoReviewRound;

    // Proofs, checks, reviews and the automatic review all allow the merge.
    bool ready() const { return proofsReady && checksReady && reviewsReady && autoReviewReady; }
    // Ready, and the risk lets the factory merge on its own.
    bool mergesItself() const { return ready() && autoMerge; }

    friend bool operator==(const MergeGate&, const MergeGate&) = default;
};

MergeGate mergeGate(const ZezuzozTask& task, const std::optional<RiskAssessment>& assessment);
// The proofs, the required checks and the automatic review allow a merge: what the gate asks that
// does not depend on the risk. A task without it merges neither by hand nor on its own, whatever
// its risk, so its risk need not be assessed to tell.
bool readyBesidesRisk(const ZezuzozTask& task);
