#pragma once

// What the merge area of a task in review shows: its gate rows, the sign-off still missing, which of
// its four action forms applies, its primary button, its status line and the automatic merge's
// countdown. The views draw what these rules say and decide nothing themselves.

#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskParts/MergeGate.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Wire/OrgRepos.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The colours the merge area's texts and symbols take; the views map them onto the theme.
enum class GateTone { text, muted, faint, merged, failed, caution, approve };

// Everything the rules read about one task, gathered from the app state at one rendering.
struct MergeGateContext {
    using TimePoint = std::chrono::system_clock::time_point;

    ZezuzozTask task;
    MergeGate gate;
    // The signed-in member (live) or the sample person (demo).
    Agent me;
    std::optional<RiskAssessment> risk;
    // The factory-wide switch of the policy in force.
    bool policyAutoMerges = true;
    // The app merges this task on its own right now.
    bool autoMerging = false;
    bool mergeInFlight = false;
    bool holdInFlight = false;
    bool approveInFlight = false;
    // Merging as the app state sees it (a merge sent, the countdown over, the factory merging).
    bool mergingAsState = false;
    // The hold on merges into the task's repository, whether or not it applies to this rendering.
    std::optional<Wire::MergeHold> repoHold;

    friend bool operator==(const MergeGateContext& one, const MergeGateContext& other);
};

struct GateRow {
    std::string label;
    bool ready = false;
    bool failed = false;
    std::string detail;

    friend bool operator==(const GateRow&, const GateRow&) = default;
};

// The symbol of a gate row: ready, failed or still open.
std::string gateRowSymbol(const GateRow& row);
GateTone gateRowSymbolTone(const GateRow& row);
GateTone gateRowDetailTone(const GateRow& row);

// Proofs, CI, the automatic review (only when it has a detail) and people's reviews, in that order.
std::vector<GateRow> gateRows(const MergeGateContext& context);

struct OverlapLink {
    std::string task;
    // The link's whole label, its trailing comma included.
    std::string label;

    friend bool operator==(const OverlapLink&, const OverlapLink&) = default;
};

// The forecast row: conflicts win over overlaps, which win over a clean merge.
struct MergeRowForm {
    enum class Kind { conflicts, overlaps, clean };

    Kind kind = Kind::clean;
    // For conflicts and a clean merge.
    GateRow row;
    // The conflicting paths, one a line.
    std::string tooltip;
    // The first two overlaps.
    std::vector<OverlapLink> links;
    // "+N" for the overlaps beyond the first two.
    std::optional<std::string> more;

    friend bool operator==(const MergeRowForm&, const MergeRowForm&) = default;
};

MergeRowForm mergeRow(const ZezuzozTask& task);

// Whether one of the task's reviews is the member's own: by login, never by display name.
bool approvedByMe(const ZezuzozTask& task, const Agent& me);
// The factory is merging the task: its live line says so, or the app merges it on its own.
bool isMergingTask(const MergeGateContext& context);
// The repository's hold, shown only while the task is in review and not merging.
std::optional<Wire::MergeHold> shownHold(const MergeGateContext& context);
// The moment of the automatic merge, while every condition for counting down holds.
std::optional<MergeGateContext::TimePoint> mergeCountdown(const MergeGateContext& context);

struct PendingSignOff {
    std::string text;
    bool highlighted = false;

    friend bool operator==(const PendingSignOff&, const PendingSignOff&) = default;
};

// The sign-off block is shown only when people's reviews are asked for.
bool showsSignOffs(const MergeGateContext& context);
// The row for the sign-offs still missing; none once the reviews are complete.
std::optional<PendingSignOff> pendingSignOff(const MergeGateContext& context);

enum class ReviewActionForm { countdown, merging, mergeFailed, decision };
ReviewActionForm reviewActionForm(const MergeGateContext& context);

struct PrimaryButtonForm {
    enum class Kind { merge, approveChanges, approveAfterReview };

    Kind kind = Kind::approveAfterReview;
    std::string title;
    std::string symbol;
    bool enabled = false;
    bool busy = false;
    std::string busyTitle;
    std::string help;

    friend bool operator==(const PrimaryButtonForm&, const PrimaryButtonForm&) = default;
};

PrimaryButtonForm primaryButton(const MergeGateContext& context);
bool requestChangesEnabled(const MergeGateContext& context);
bool showsRequestReview(const MergeGateContext& context);
bool requestReviewEnabled(const MergeGateContext& context);

// The position of the hand's first option with that effect; none when it has none.
std::optional<std::size_t> handOption(const ZezuzozTask& task, HandRaise::Option::Effect effect);

struct StatusLine {
    std::string symbol;
    std::string text;
    GateTone tone = GateTone::muted;

    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

StatusLine statusLine(const MergeGateContext& context);
// "Auto-merging in Ns — Hold to merge it yourself.", the seconds rounded up; "Auto-merging now." at the end.
std::string countdownLine(MergeGateContext::TimePoint mergeAt, MergeGateContext::TimePoint now);
// Nothing under a hold; the countdown line while counting down; otherwise the status line.
std::optional<StatusLine> statusArea(const MergeGateContext& context, MergeGateContext::TimePoint now);

// The whole seconds left, rounded up (7.2 s gives 8); none once `mergeAt` is reached.
std::optional<int> countdownSeconds(MergeGateContext::TimePoint mergeAt, MergeGateContext::TimePoint now);
// The next moment after `now` at which the shown count changes: 1 ms after a whole second before
// `mergeAt`, the last one 1 ms after `mergeAt`; none once `mergeAt` is reached.
std::optional<MergeGateContext::TimePoint> nextCountdownMoment(MergeGateContext::TimePoint mergeAt,
                                                               MergeGateContext::TimePoint now);
// The drain's length in seconds: from `from` (10 s before `mergeAt` without one) to `mergeAt`, at least 1 ms.
double drainTotalSeconds(MergeGateContext::TimePoint mergeAt, std::optional<MergeGateContext::TimePoint> from);
// The share of the bar still filled: remaining over total, between 0 and 1.
double drainFraction(MergeGateContext::TimePoint mergeAt, double totalSeconds, MergeGateContext::TimePoint now);

// "Merges into R are on hold — reason · by, 5m ago"; `age` is the short age, "now" reading "just now".
std::string mergeHoldText(const Wire::MergeHold& hold, const std::string& age);
